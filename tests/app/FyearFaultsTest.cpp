// The rollover through the built program under faults only a whole process
// shows: a disk that fills up during the backup, the program killed at any
// moment of its run, and several programs rolling one installation over at
// once. After each the table is exactly as it was or exactly rolled over.

#include "FyearInstallation.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace fyear {
namespace {

using test::RunResult;

enum class Kind { Access, Server };

class FyearFaults : public test::FyearWindowless {
protected:
    QString install(Kind kind)
    {
        const auto rows = FinancialYearDatabase::generate(3, QDate::currentDate(), QStringLiteral("MV01"));
        if (kind == Kind::Access) {
            createAccess(rows);
            return accessFile();
        }
        return createServerInstallation(rows, FinancialYearDatabase::SessionIdKind::Identity);
    }
    // Everything in the program folder that is not the installation's own:
    // backups, and whatever a write left behind.
    QStringList written() const
    {
        QStringList found;
        for (const QString& f : QDir(program).entryList(QDir::Files | QDir::Hidden))
            if (f != QStringLiteral("Data.mdb"))
                found << f;
        return found;
    }
    void removeWritten()
    {
        for (const QString& f : written())
            QFile::remove(program + u'/' + f);
    }
    static int activeRows(const QList<QStringList>& rows)
    {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                              [](const QStringList& r) { return r[5] == QStringLiteral("True"); }));
    }
    // The table as the rollover leaves it: the old years inactive, the new one active.
    static QList<QStringList> rolledOver(const QList<QStringList>& before, const QStringList& next)
    {
        QList<QStringList> rows = before;
        for (QStringList& r : rows)
            r[5] = QStringLiteral("False");
        rows << next;
        return rows;
    }
};

#ifdef Q_OS_UNIX
// The program runs with a file size limit that stands in for a full disk:
// any write past it fails as a full disk's would.
TEST_F(FyearFaults, ADiskThatFillsUpDuringTheBackupLeavesTheTableAndNoPartialBackup)
{
    for (const Kind kind : {Kind::Access, Kind::Server}) {
        SCOPED_TRACE(kind == Kind::Access ? "access" : "server");
        removeWritten();
        const QString database = install(kind);
        {
            // Some bulk, so that the copy is cut off half-way.
            EmbeddedConnection connection{RegionalSettings()};
            connection.openFile(database);
            connection.execute(QStringLiteral("Create Table Bulk (x)"));
            connection.execute(QStringLiteral("Insert Into Bulk With Recursive c(n) As (Select 1 Union All "
                                              "Select n+1 From c Where n < 2000) Select randomblob(200) From c"));
        }
        const QList<QStringList> before = tableOf(database);
        const QByteArray bytesBefore = bytesOf(database);
        ASSERT_GT(bytesBefore.size(), 256 * 1024);

        QProcess process;
        // As a shell's `ulimit -f` leaves it: the signal a write past the
        // limit raises has its default action, which ends a program that
        // does not turn it into a failed write itself.
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{128 * 1024, 128 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        start(process, {QStringLiteral("--update")});
        const RunResult r = finish(process);
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Backup Saved"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Successfully"))) << r.err.toStdString();
        EXPECT_EQ(bytesOf(database), bytesBefore);
        EXPECT_EQ(written(), QStringList()) << r.err.toStdString();
        if (kind == Kind::Server) {
            const QString server = QFileInfo(database).absolutePath();
            EXPECT_EQ(QDir(server).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase),
                      (QStringList{QStringLiteral("logins"), QStringLiteral("Records.sqlite")}));
        }

        // With room again, the same installation rolls over.
        const RunResult again = run({QStringLiteral("--update")});
        EXPECT_EQ(again.status, 0) << again.err.toStdString();
        EXPECT_EQ(tableOf(database).size(), 4);
    }
}
#endif

// Killed after a chosen delay, again and again from the start of the run to
// past its end, the program leaves the table as it was or rolled over, never
// in between; the next run then finishes the job or says it is done.
TEST_F(FyearFaults, KilledAtAnyMomentTheTableIsAsItWasOrRolledOverAndTheNextRunCopes)
{
    for (const Kind kind : {Kind::Access, Kind::Server}) {
        SCOPED_TRACE(kind == Kind::Access ? "access" : "server");
        removeWritten();
        const QString database = install(kind);
        const QByteArray pristine = bytesOf(database);
        const QList<QStringList> before = tableOf(database);

        // One undisturbed run: how long it takes and what it makes.
        QElapsedTimer timer;
        timer.start();
        const RunResult reference = run({QStringLiteral("--update")});
        const qint64 length = timer.elapsed();
        ASSERT_EQ(reference.status, 0) << reference.err.toStdString();
        const QList<QStringList> after = tableOf(database);
        ASSERT_EQ(after, rolledOver(before, after.last()));

        int killedBefore = 0, killedAfter = 0;
        // Up to half as long again as the undisturbed run, for a slower machine.
        const int steps = 16;
        for (int step = 0; step <= steps + steps / 2; ++step) {
            const qint64 delay = length * step / steps;
            SCOPED_TRACE(delay);
            removeWritten();
            {
                QFile f(database);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(pristine);
            }
            QFile::remove(database + QStringLiteral("-journal"));
            QProcess process;
            start(process, {QStringLiteral("--update")});
            ASSERT_TRUE(process.waitForStarted());
            QThread::msleep(static_cast<unsigned long>(delay));
            process.kill();
            process.waitForFinished(10000);

            const QList<QStringList> now = tableOf(database);
            if (now == before) {
                ++killedBefore;
            } else {
                ++killedAfter;
                EXPECT_EQ(now, after);
            }
            // Usable again: the next run rolls over, or finds it done (a year
            // already rolled over, status 2).
            const RunResult next = run({QStringLiteral("--update")});
            EXPECT_EQ(next.status, now == before ? 0 : 2) << next.err.toStdString();
            EXPECT_EQ(tableOf(database), after);
        }
        // The kills did land on both sides of the commit.
        EXPECT_GT(killedBefore, 0);
        EXPECT_GT(killedAfter, 0);
    }
}

// Held inside a chosen statement by a slow trigger and killed there: inside
// the insert, inside the update.
TEST_F(FyearFaults, KilledInsideEachWriteTheTableIsAsItWas)
{
    for (const Kind kind : {Kind::Access, Kind::Server}) {
        for (const char* statement : {"Insert", "Update"}) {
            SCOPED_TRACE(std::string(kind == Kind::Access ? "access " : "server ") + statement);
            removeWritten();
            const QString database = install(kind);
            const QList<QStringList> before = tableOf(database);
            holdInside(database, QString::fromLatin1(statement), 200000000);
            ASSERT_NO_FATAL_FAILURE(killOnceBackupSaved({QStringLiteral("--update")}, 300));
            EXPECT_EQ(tableOf(database), before);
            release(database);
            const RunResult r = run({QStringLiteral("--update")});
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(tableOf(database).size(), 4);
        }
    }
}

// Two, then eight programs rolling one installation over at the same moment,
// a few times over: one wins; every other one says why and writes nothing.
TEST_F(FyearFaults, ManyRunsAtOnceRollTheYearOverExactlyOnce)
{
    const QString refused = QStringLiteral("Financial Year Already Updated!!!");
    const QString dateGuard = QStringLiteral("You Can not Update Financial Year");
    for (const Kind kind : {Kind::Access, Kind::Server}) {
        for (const int count : {2, 8}) {
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(std::string(kind == Kind::Access ? "access " : "server ") + std::to_string(count)
                             + " runs, round " + std::to_string(round));
                removeWritten();
                const QString database = install(kind);
                const QList<QStringList> before = tableOf(database);
                std::vector<std::unique_ptr<QProcess>> processes;
                for (int i = 0; i < count; ++i) {
                    processes.push_back(std::make_unique<QProcess>());
                    start(*processes.back(), {QStringLiteral("--update")});
                }
                int winners = 0;
                for (auto& p : processes) {
                    const RunResult r = finish(*p);
                    if (r.status == 0) {
                        ++winners;
                        continue;
                    }
                    // The loser listed the old table and was refused inside the
                    // transaction, or listed the new one and met the date guard:
                    // a year already rolled over either way, status 2.
                    EXPECT_EQ(r.status, 2) << r.err.toStdString();
                    EXPECT_TRUE(r.err.contains(refused) || r.err.contains(dateGuard)) << r.err.toStdString();
                    EXPECT_FALSE(r.err.contains(QStringLiteral("Successfully"))) << r.err.toStdString();
                }
                EXPECT_EQ(winners, 1);
                const QList<QStringList> after = tableOf(database);
                ASSERT_EQ(after.size(), 4);
                EXPECT_EQ(activeRows(after), 1);
                EXPECT_EQ(after, rolledOver(before, after.last()));
                // The winner's backup, taken before its writes, still holds the
                // table as it was, whatever the losers copied after it. (The
                // embedded server's "Backup Database" replaces a file of the
                // same name, as the backup window needs, where SQL Server
                // would add to it; there a loser of the same second can still
                // replace it.)
                if (kind == Kind::Access) {
                    bool beforeKept = false;
                    for (const QString& f : written())
                        beforeKept = beforeKept || tableOf(program + u'/' + f) == before;
                    EXPECT_TRUE(beforeKept) << written().join(u' ').toStdString();
                }
            }
        }
    }
}

} // namespace
} // namespace fyear
