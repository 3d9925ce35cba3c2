// Another program writing to a database while fyear backs it up: it commits
// small transactions in a loop, each one adding a row to Ledger and counting
// it in Counter, and prints the number of every commit once it is committed.
// In any state that ever existed, Counter's number is the number of Ledger's
// rows and the largest of them.
//
// concurrent_writer <database> <journal mode> [<MiB>]
// In write-ahead mode the log is never moved into the file by this program,
// so the file alone lacks every commit it made. With MiB, that much filler
// lies between the counter and the rows, so that a copy of the file's bytes
// takes a while between the two. It runs until it is killed.

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

bool exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "concurrent_writer: %s in %s\n", message ? message : "?", sql.c_str());
    sqlite3_free(message);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: concurrent_writer <database> <journal mode> [<MiB>]\n");
        return 2;
    }
    const std::string filler = argc == 4 ? argv[3] : "0";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    sqlite3_busy_timeout(db, 60000);
    // Commits as fast as the disk's cache takes them: what is copied is the
    // point, not what a power cut would keep.
    if (!exec(db, std::string("PRAGMA journal_mode=") + argv[2]) || !exec(db, "PRAGMA wal_autocheckpoint=0")
        || !exec(db, "PRAGMA synchronous=OFF")
        || !exec(db, "BEGIN IMMEDIATE; CREATE TABLE Counter (n INTEGER); INSERT INTO Counter VALUES (0);"
                     "CREATE TABLE Filler (b BLOB); WITH RECURSIVE m(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM m "
                     "WHERE i < " + filler + ") INSERT INTO Filler SELECT randomblob(1048576) FROM m WHERE "
                     + filler + " > 0;"
                     "CREATE TABLE Ledger (n INTEGER PRIMARY KEY, filler BLOB); COMMIT"))
        return 2;
    for (long n = 1;; ++n) {
        // Each commit touches the counter's page and a new page at the end of
        // the file: a copy that mixes two commits shows it.
        if (!exec(db, "BEGIN IMMEDIATE; UPDATE Counter SET n = n + 1;"
                      "INSERT INTO Ledger SELECT n, randomblob(3000) FROM Counter; COMMIT"))
            return 2;
        std::printf("%ld\n", n);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}
