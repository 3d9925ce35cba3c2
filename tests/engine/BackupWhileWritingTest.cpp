// The backup of an embedded database copies one consistent state of it while
// another connection keeps writing.
#include "engine/EmbeddedBackup.h"
#include "platform/local/LocalFileSystem.h"

#include "engine/EngineClock.h"
#include "engine/LockWait.h"

#include "support/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace fyear {
namespace {

// Each batch fills some hundred pages, written in one transaction; twenty
// batches make the file large enough that copying it takes a while.
constexpr int BatchRows = 200;

sqlite3* openDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
    return db;
}

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in " << sql;
    sqlite3_free(message);
}

QString scalar(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    else
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    sqlite3_finalize(statement);
    return value;
}

// A writer adds whole batches and moves rows between them, each change one
// transaction; a consistent copy holds only whole batches and an intact file.
void backUpWhileWriting(const char* journalMode)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Records.sqlite"));
    const QString target = dir.filePath(QStringLiteral("Records.bak"));
    sqlite3* setup = openDatabase(source);
    exec(setup, (QByteArray("PRAGMA journal_mode=") + journalMode).constData());
    exec(setup, "CREATE TABLE Entry (Batch INTEGER, Filler BLOB); CREATE INDEX EntryBatch ON Entry (Batch)");
    sqlite3_close(setup);

    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    std::thread writer([&] {
        sqlite3* db = openDatabase(source);
        for (int batch = 1; !stop; ++batch) {
            const QByteArray sql = QStringLiteral("BEGIN IMMEDIATE;"
                                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                  "WHERE i < %1) INSERT INTO Entry SELECT %2, randomblob(4000) FROM n;"
                                                  "DELETE FROM Entry WHERE Batch = %3;"
                                                  "COMMIT;")
                                       .arg(BatchRows)
                                       .arg(batch)
                                       .arg(batch - 20)
                                       .toUtf8();
            exec(db, sql.constData());
            ++batches;
            // A writer that never pauses would keep every reader out.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        sqlite3_close(db);
    });

    LockWait lockWait(EngineClock::steady());
    LocalFileSystem files;
    const EmbeddedBackup backup(lockWait, 0, files);
    for (int copy = 0; copy < 15; ++copy) {
        const int before = batches;
        while (batches < before + 2)
            std::this_thread::yield();
        // A backup never replaces the one before it.
        QFile::remove(target);
        const EmbeddedBackup::Result result = backup.write(source, target);
        ASSERT_EQ(result.outcome, EmbeddedBackup::Outcome::Done) << result.detail.toStdString();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(target.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        EXPECT_EQ(scalar(db, "PRAGMA integrity_check"), QStringLiteral("ok")) << "copy " << copy;
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM (SELECT Batch FROM Entry GROUP BY Batch HAVING count(*) <> 200)"),
                  QStringLiteral("0"))
            << "copy " << copy << " holds part of a batch";
        EXPECT_NE(scalar(db, "SELECT count(*) FROM Entry"), QStringLiteral("0"));
        sqlite3_close(db);
    }
    stop = true;
    writer.join();
}

TEST(BackupWhileWriting, CopiesOneConsistentStateOfARollbackJournalDatabase)
{
    backUpWhileWriting("DELETE");
}

TEST(BackupWhileWriting, CopiesOneConsistentStateOfAWriteAheadLogDatabase)
{
    backUpWhileWriting("WAL");
}

} // namespace
} // namespace fyear
