// fyear --no-window --restore through the built program, on real embedded
// databases: a rollover undone gives back the table as it was, a file that
// is no backup of the installation changes nothing, and a restore that fails
// part-way leaves the data file as it was.

#include "FyearInstallation.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <atomic>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace fyear {
namespace {

using test::RunResult;

enum class Kind { Vel, Server };

class FyearRestore : public test::FyearWindowless {
protected:
    // The installation, whose next year starts today; returns its database file.
    QString install(Kind kind)
    {
        const auto rows = FinancialYearDatabase::generate(3, QDate::currentDate(), QStringLiteral("MV01"));
        if (kind == Kind::Server)
            return createServerInstallation(rows, FinancialYearDatabase::SessionIdKind::Plain);
        createAccess(rows);
        return accessFile();
    }
    // The program folder's files whose names match pattern.
    QStringList filesLike(const QString& pattern) const
    {
        const QRegularExpression name(pattern);
        QStringList found;
        for (const QString& f : QDir(program).entryList(QDir::Files | QDir::Hidden))
            if (name.match(f).hasMatch())
                found << program + u'/' + f;
        return found;
    }
    QStringList programFiles() const { return QDir(program).entryList(QDir::Files | QDir::Hidden); }
    // Rolls the year over; returns the backup it wrote.
    QString rollOver()
    {
        const RunResult rolled = run({QStringLiteral("--update")});
        EXPECT_EQ(rolled.status, 0) << rolled.err.toStdString();
        const QStringList backups = filesLike(QStringLiteral("^\\d{14}_(Data\\.mdb|Records\\.bak)$"));
        EXPECT_EQ(backups.size(), 1);
        return backups.value(0);
    }
};

class FyearRestoreEach : public FyearRestore, public testing::WithParamInterface<Kind> {};

TEST_P(FyearRestoreEach, ARolloverRestoredGivesBackTheTableAsItWas)
{
    const QString database = install(GetParam());
    const QByteArray bytesBefore = bytesOf(database);
    const QList<QStringList> before = tableOf(database);
    const QString backup = rollOver();
    const QByteArray bytesRolled = bytesOf(database);
    ASSERT_EQ(tableOf(database).size(), 4);

    // The dry run says what would be done, and does nothing.
    const QStringList filesRolled = programFiles();
    const RunResult dry = run({QStringLiteral("--restore"), backup, QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    ASSERT_FALSE(dry.out.isEmpty());
    EXPECT_EQ(dry.out[0], QStringLiteral("Restore\t") + backup);
    if (GetParam() == Kind::Vel) {
        EXPECT_EQ(dry.out.value(1), QStringLiteral("Replaces\t") + shown(database));
        EXPECT_TRUE(dry.out.value(2).contains(QRegularExpression(QStringLiteral("^Kept\t.*")
                                                                 + QRegularExpression::escape(QString(QDir::separator()))
                                                                 + QStringLiteral("\\d{14}_(\\d+_)?Data\\.mdb$"))))
            << dry.out.value(2).toStdString();
    } else {
        EXPECT_TRUE(dry.out.value(1).startsWith(QStringLiteral("Connection\t"))) << dry.out.join(u'|').toStdString();
        EXPECT_FALSE(dry.out.value(1).contains(QStringLiteral("qovnd")));
        EXPECT_EQ(dry.out.value(2), QStringLiteral("Statement\tRestore Database [Records] From Disk = '") + backup
                                        + QStringLiteral("' With Replace"));
    }
    EXPECT_TRUE(dry.err.contains(QStringLiteral("would go ahead"))) << dry.err.toStdString();
    EXPECT_EQ(bytesOf(database), bytesRolled);
    EXPECT_EQ(programFiles(), filesRolled);

    const RunResult restored = run({QStringLiteral("--restore"), backup});
    EXPECT_EQ(restored.status, 0) << restored.err.toStdString();
    ASSERT_EQ(restored.out.size(), 1) << restored.out.join(u'|').toStdString();
    EXPECT_TRUE(restored.out[0].startsWith(QStringLiteral("Restored "))) << restored.out[0].toStdString();
    EXPECT_EQ(tableOf(database), before);
    if (GetParam() == Kind::Server) {
        EXPECT_EQ(bytesOf(database), bytesBefore);
    }
    if (GetParam() == Kind::Vel) {
        // The rolled-over file is kept, and the restore can itself be undone.
        QStringList kept = filesLike(QStringLiteral("^\\d{14}_(\\d+_)?Data\\.mdb$"));
        EXPECT_EQ(kept.removeAll(backup), 1);
        ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
        const QString rolledCopy = kept[0];
        EXPECT_EQ(bytesOf(rolledCopy), bytesRolled);
        EXPECT_TRUE(restored.out[0].contains(shown(rolledCopy))) << restored.out[0].toStdString();
        EXPECT_TRUE(filesLike(QStringLiteral("restoring|keeping|-journal|-wal")).isEmpty());
    }
    // Listed again, the next year is the one the rollover wrote.
    const RunResult listed = run({});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.last().endsWith(QStringLiteral("\tnext")));
}

INSTANTIATE_TEST_SUITE_P(Installations, FyearRestoreEach, testing::Values(Kind::Vel, Kind::Server),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param == Kind::Vel ? "Vel" : "Server");
                         });

TEST_F(FyearRestore, AFileThatIsNoBackupOfTheInstallationIsRefusedAndNothingChanges)
{
    const QString database = install(Kind::Vel);
    const QString notes = temp.filePath(QStringLiteral("notes.mdb"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Notes, not a database.\n");
    }
    const QString other = temp.filePath(QStringLiteral("other.mdb"));
    FinancialYearDatabase::createFile(other, {}, FinancialYearDatabase::SessionIdKind::Plain, true);
    {
        EmbeddedConnection connection{RegionalSettings()};
        connection.openFile(other);
        connection.execute(QStringLiteral("Drop Table FinancialYear"));
    }
    const QByteArray bytes = bytesOf(database);
    const QStringList files = programFiles();

    const struct {
        QString file;
        QString says;
    } cases[] = {
        {temp.filePath(QStringLiteral("none.mdb")), QStringLiteral("Not Found")},
        {notes, QStringLiteral("is not a database this installation can open")},
        {other, QStringLiteral("has no FinancialYear table")},
        {database, QStringLiteral("is the data file itself")},
        {program + QStringLiteral("/./Data.mdb"), QStringLiteral("is the data file itself")},
    };
    for (const auto& c : cases) {
        for (const bool dryRun : {false, true}) {
            SCOPED_TRACE(c.file.toStdString() + (dryRun ? " (dry run)" : ""));
            QStringList arguments{QStringLiteral("--restore"), c.file};
            if (dryRun)
                arguments << QStringLiteral("--dry-run");
            const RunResult refused = run(arguments);
            EXPECT_EQ(refused.status, 1) << refused.err.toStdString();
            EXPECT_TRUE(refused.err.contains(c.says)) << refused.err.toStdString();
            EXPECT_EQ(refused.err.count(u'\n'), 1) << refused.err.toStdString();
            EXPECT_EQ(bytesOf(database), bytes);
            EXPECT_EQ(programFiles(), files);
        }
    }
}

// A FILE named relative to the working folder is shown as the platform
// writes a full path (on Windows with its drive and "\\").
TEST_F(FyearRestore, ARelativeFileIsShownAsAFullPathOfThePlatform)
{
    install(Kind::Vel);
    const QString name = QStringLiteral("none.mdb");
    QProcess process;
    process.setWorkingDirectory(temp.path());
    start(process, {QStringLiteral("--restore"), name, QStringLiteral("--dry-run")});
    const RunResult refused = finish(process);
    EXPECT_EQ(refused.status, 1) << refused.err.toStdString();
    const QString shown = QDir::toNativeSeparators(QDir(temp.path()).absoluteFilePath(name));
    EXPECT_TRUE(refused.err.contains(shown)) << refused.err.toStdString();
#ifdef Q_OS_WIN
    EXPECT_FALSE(refused.err.contains(u'/')) << refused.err.toStdString();
#endif
}

TEST_F(FyearRestore, ARestoreThatFailsPartWayLeavesTheDataFileAsItWas)
{
    const QString database = install(Kind::Vel);
    const QString backup = rollOver();
    const QByteArray rolled = bytesOf(database);
    // A folder stands where the backup is to be copied beside the data
    // file: the data file's copy is kept, and then nothing more is done.
    ASSERT_TRUE(QDir(program).mkdir(QStringLiteral("Data.mdb.restoring")));

    const RunResult failed = run({QStringLiteral("--restore"), backup});
    EXPECT_EQ(failed.status, 2) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains(QStringLiteral("the data file was not changed"))) << failed.err.toStdString();
    EXPECT_EQ(failed.err.count(u'\n'), 1) << failed.err.toStdString();
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_EQ(bytesOf(database), rolled);
    EXPECT_TRUE(filesLike(QStringLiteral("restoring|keeping")).isEmpty()) << programFiles().join(u' ').toStdString();
    EXPECT_EQ(filesLike(QStringLiteral("^\\d{14}_(\\d+_)?Data\\.mdb$")).size(), 2);

    // The folder gone, the restore goes through.
    ASSERT_TRUE(QDir(program).rmdir(QStringLiteral("Data.mdb.restoring")));
    const RunResult restored = run({QStringLiteral("--restore"), backup});
    EXPECT_EQ(restored.status, 0) << restored.err.toStdString();
    EXPECT_EQ(tableOf(database), tableOf(backup));
}

// The dry run opens FILE read only, as a file that cannot change: a backup in
// write-ahead mode keeps its bytes, its log and its shared-memory file.
TEST_F(FyearRestore, TheDryRunChangesNoByteOfAWriteAheadBackup)
{
    install(Kind::Vel);
    const QString backup = rollOver();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(backup.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; UPDATE FinancialYear SET "
                               "CompanyCode = CompanyCode;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const QStringList sides{backup, backup + QStringLiteral("-wal"), backup + QStringLiteral("-shm")};
    QList<QByteArray> before;
    for (const QString& f : sides) {
        ASSERT_TRUE(QFileInfo::exists(f)) << f.toStdString();
        before << bytesOf(f);
    }
    const RunResult dry = run({QStringLiteral("--restore"), backup, QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    for (int i = 0; i < sides.size(); ++i)
        EXPECT_EQ(bytesOf(sides[i]), before[i]) << sides[i].toStdString();
}

// Standard output closed: refused at start, nothing done. Standard output on
// a full device: the restore is done and stays done, and standard error says
// so with the line that could not be written.
TEST_F(FyearRestore, OutputThatCannotBeWrittenIsRefusedAtStartOrSaidOnStandardError)
{
    const QString database = install(Kind::Vel);
    const QString backup = rollOver();
    const QList<QStringList> rolled = tableOf(database);
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "/dev/full");
        QProcess process;
#ifdef Q_OS_WIN
        // Started without a standard output handle; under Wine /dev/full is
        // the host's device.
        if (closed)
            process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
                arguments->startupInfo->hStdOutput = INVALID_HANDLE_VALUE;
            });
#else
        if (closed)
            launcher = {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >&-")};
#endif
        if (!closed)
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        start(process, {QStringLiteral("--restore"), backup});
        const RunResult r = finish(process);
        launcher.clear();
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        if (closed) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was done"))) << r.err.toStdString();
            EXPECT_EQ(tableOf(database), rolled);
            EXPECT_EQ(filesLike(QStringLiteral("^\\d{14}_(\\d+_)?Data\\.mdb$")).size(), 1);
        } else {
            EXPECT_TRUE(r.err.contains(QStringLiteral("Restored "))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("could not be written to standard output"))) << r.err.toStdString();
            EXPECT_EQ(tableOf(database), tableOf(backup));
        }
    }
}

#ifdef Q_OS_UNIX
// Names the program has just made swapped for links to a file outside the
// installation, as fast as another process can, while the real program
// restores and rolls over: the file outside is never written, no final name
// is ever a link, and a success names a real copy. Bounded: 6 runs. (On
// Windows QFile::link makes a shortcut, an ordinary file, not a link.)
TEST_F(FyearRestore, NamesSwappedForLinksAsTheyAreMadeNeverWriteOutsideOrBecomeTheBackup)
{
    const QString outside = temp.filePath(QStringLiteral("outside.txt"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside the installation");
    }
    std::atomic<bool> stop{false};
    std::atomic<int> swapped{0};
    const auto swapper = [&] {
        const QRegularExpression ours(QStringLiteral("\\.(keeping|restoring|partial)$"));
        while (!stop) {
            for (const QString& name : QDir(program).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                const QString path = program + u'/' + name;
                if (!ours.match(name).hasMatch() || QFileInfo(path).isSymLink())
                    continue;
                if (QFile::rename(path, path + QStringLiteral(".taken")) && QFile::link(outside, path))
                    ++swapped;
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString database = install(Kind::Vel);
        for (const QString& f : filesLike(QStringLiteral("\\.(taken|keeping|restoring|partial)$|^\\d{14}_")))
            QFile::remove(f);
        const QList<QStringList> original = tableOf(database);
        std::thread racing(swapper);
        const RunResult rolled = run({QStringLiteral("--update")});
        const QStringList backups = filesLike(QStringLiteral("^\\d{14}_Data\\.mdb$"));
        const RunResult restored =
            backups.isEmpty() ? RunResult{} : run({QStringLiteral("--restore"), backups.value(0)});
        stop = true;
        racing.join();
        stop = false;
        // No final name is ever a link; a success names a real copy.
        for (const QString& f : filesLike(QStringLiteral("^\\d{14}_(\\d+_)?Data\\.mdb$|^Data\\.mdb$")))
            EXPECT_FALSE(QFileInfo(f).isSymLink()) << f.toStdString();
        if (rolled.status == 0) {
            ASSERT_EQ(backups.size(), 1);
            EXPECT_EQ(tableOf(backups[0]), original);
        } else {
            EXPECT_TRUE(backups.isEmpty()) << backups.join(u' ').toStdString();
            EXPECT_EQ(tableOf(database), original);
        }
        if (restored.status == 0) {
            EXPECT_EQ(tableOf(database), original);
        } else if (rolled.status == 0) {
            EXPECT_EQ(tableOf(database).size(), 4) << restored.err.toStdString();
        }
    }
    EXPECT_GT(swapped.load(), 0);
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("outside the installation"));
}
#endif

// A program keeps the data file open in write-ahead mode the whole time:
// the restore waits as long as a rollover would, then is refused (status 1)
// with nothing changed.
TEST_F(FyearRestore, ADatabaseThatStaysInUseIsRefusedWithStatusOne)
{
    const QString database = install(Kind::Vel);
    const QString backup = rollOver();
    const QList<QStringList> rolled = tableOf(database);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; SELECT count(*) FROM FinancialYear;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    QProcess process;
    start(process, {QStringLiteral("--restore"), backup});
    // The restore waits 30 s for the lock before it refuses.
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForFinished(90000));
    RunResult refused;
    refused.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    refused.out = test::platformText(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    refused.err = test::platformText(process.readAllStandardError());
    sqlite3_close(other);
    const QStringList files = programFiles();
    EXPECT_EQ(refused.status, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("is in use"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(tableOf(database), rolled);
    EXPECT_EQ(programFiles(), files);
}

} // namespace
} // namespace fyear
