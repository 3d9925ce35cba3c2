// The rollover's backup of an Access-style file through the built program,
// while another program commits small transactions to the same file, in
// both journal modes: the backup is a database of its own holding one state
// that existed, with every commit made before the program started.

#include "FyearInstallation.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace fyear {
namespace {

using test::RunResult;

// What a backup holds of the writer's tables.
struct Held {
    QString integrity;
    qint64 counter = -1; // the number of commits, as Counter says
    qint64 rows = -1;    // Ledger's rows
    qint64 largest = -1; // Ledger's largest number
};

qint64 number(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    else
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    sqlite3_finalize(statement);
    return value;
}

// Opened on its own: no other file beside it is needed.
Held heldIn(const QString& backup)
{
    Held held;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(backup.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << backup.toStdString();
        sqlite3_close(db);
        return held;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        held.integrity = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    held.counter = number(db, "SELECT n FROM Counter");
    held.rows = number(db, "SELECT count(*) FROM Ledger");
    held.largest = number(db, "SELECT coalesce(max(n), 0) FROM Ledger");
    sqlite3_close(db);
    return held;
}

class FyearBackupWhileWriting : public test::FyearWindowless {
protected:
    // Reads the writer's lines until it has committed at least `atLeast`
    // times; the last number it said it committed.
    static qint64 committed(QProcess& writer, qint64 atLeast)
    {
        qint64 last = 0;
        QByteArray pending;
        while (last < atLeast) {
            if (!writer.waitForReadyRead(20000)) {
                ADD_FAILURE() << "the writer stopped: " << writer.readAllStandardError().toStdString();
                return last;
            }
            pending += writer.readAllStandardOutput();
            const qsizetype end = pending.lastIndexOf('\n');
            if (end < 0)
                continue;
            const QList<QByteArray> lines = pending.left(end).split('\n');
            last = lines.last().toLongLong();
            pending = pending.mid(end + 1);
        }
        return last;
    }
};

TEST_F(FyearBackupWhileWriting, TheBackupIsOneCommittedStateWithEverythingCommittedBeforeTheRunInBothJournalModes)
{
    for (const QString& mode : {QStringLiteral("DELETE"), QStringLiteral("WAL")}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(mode.toStdString() + " round " + std::to_string(round));
            for (const QString& f : QDir(program).entryList({QStringLiteral("*_Data.mdb")}, QDir::Files))
                QFile::remove(program + u'/' + f);
            QFile::remove(accessFile());
            createAccess(FinancialYearDatabase::generate(3, QDate::currentDate(), QStringLiteral("MV01")));
            const QList<QStringList> before = tableOf(accessFile());

            QProcess writer;
            writer.start(QStringLiteral(FYEAR_CONCURRENT_WRITER), {accessFile(), mode, QStringLiteral("64")});
            ASSERT_TRUE(writer.waitForStarted());
            const qint64 committedBefore = committed(writer, 200);

            const RunResult result = run({QStringLiteral("--update")});
            // The writer was never stopped for long: it goes on committing.
            const qint64 committedAfter = committed(writer, committedBefore + 50);
            writer.kill();
            writer.waitForFinished();

            EXPECT_EQ(result.status, 0) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(QStringLiteral("Backup Saved To Disk Location"))) << result.err.toStdString();
            const QStringList backups = QDir(program).entryList({QStringLiteral("*_Data.mdb")}, QDir::Files);
            ASSERT_EQ(backups.size(), 1) << backups.join(u' ').toStdString();
            const QString backup = program + u'/' + backups.first();
            // Nothing beside it: the backup needs no log and left no temporary file.
            EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral("-wal")));
            EXPECT_EQ(QDir(program).entryList({QStringLiteral("*.partial")}, QDir::Files | QDir::Hidden), QStringList());

            const Held held = heldIn(backup);
            EXPECT_EQ(held.integrity, QStringLiteral("ok"));
            EXPECT_EQ(held.rows, held.counter) << "a state that never existed";
            EXPECT_EQ(held.largest, held.counter) << "a state that never existed";
            EXPECT_GE(held.counter, committedBefore) << "commits made before the run are missing";
            EXPECT_LE(held.counter, committedAfter);
            EXPECT_EQ(tableOf(backup), before);
            EXPECT_EQ(tableOf(accessFile()).size(), before.size() + 1);
        }
    }
}

} // namespace
} // namespace fyear
