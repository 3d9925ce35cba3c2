// Putting a rollover's backup back, on real embedded databases and real
// files, with each step broken on purpose through the fault switches: the
// data file is at every moment the old one or the whole backup, and a
// refused backup changes nothing.

#include "engine/EmbeddedConnection.h"
#include "environment/BackupText.h"
#include "environment/InstallationService.h"
#include "financial_year/PlanExecutor.h"
#include "financial_year/Restore.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/IniSettingsStore.h"
#include "platform/local/LocalFileSystem.h"
#include "support/Fakes.h"
#include "support/FaultyConnectionFactory.h"
#include "support/QStringPrinter.h"
#include "support/RegisteredEngines.h"
#include "views/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <thread>

namespace fyear {
namespace {

const QDateTime Now(QDate(2025, 4, 2), QTime(10, 20, 30));

// The paths the program builds may hold "\"; the file is opened by "/".
QByteArray bytesOf(const QString& path)
{
    QFile file(paths::normalized(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs statements on a database file through SQLite itself, as another
// program would; returns the handle, still open (closed by the caller).
sqlite3* openOther(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(paths::normalized(path).toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    return db;
}

// A database with a FinancialYear table of two years and, after it, a
// table of padding whose last page is overwritten with noise: the
// FinancialYear table still reads, every page does not.
QString damagedOutsideTheTable(const QString& dir)
{
    const QString path = dir + QStringLiteral("/damaged.mdb");
    FinancialYearDatabase::createFile(path, FinancialYearDatabase::generate(2, QDate(2025, 4, 1),
                                                                            QStringLiteral("MV01")),
                                      FinancialYearDatabase::SessionIdKind::Plain, true);
    sqlite3_close(openOther(path, "PRAGMA journal_mode=DELETE; CREATE TABLE Padding(x); "
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                  "INSERT INTO Padding SELECT randomblob(300) FROM n;"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    file.seek(size - 3000);
    file.write(QByteArray(2000, '\x5a'));
    return path;
}

class RestoreOnRealFiles : public testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir().mkpath(program));
    }

    // An Access-style installation whose data file holds three years, and a
    // backup beside it that holds two.
    void installAccess()
    {
        service.installation().setType(DBTypes::Access);
        service.installation().dataPath = program + QStringLiteral("/Data.mdb");
        FinancialYearDatabase::createFile(service.installation().dataPath, years(3), FinancialYearDatabase::SessionIdKind::Plain, true);
        FinancialYearDatabase::createFile(backup, years(2), FinancialYearDatabase::SessionIdKind::Plain, true);
        current = bytesOf(service.installation().dataPath);
        ASSERT_FALSE(current.isEmpty());
        ASSERT_NE(current, bytesOf(backup));
    }

    // The server folder "server" with the database Records (three years) and
    // a server backup of two.
    void installServer()
    {
        server = temp.filePath(QStringLiteral("server"));
        FinancialYearDatabase::createServer(server, QStringLiteral("Records"), QStringLiteral("sa"),
                                            QStringLiteral("qovnd"), years(3),
                                            FinancialYearDatabase::SessionIdKind::Plain, true);
        FinancialYearDatabase::createFile(backup, years(2), FinancialYearDatabase::SessionIdKind::Plain, true);
        settings.setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"), QStringLiteral("EMB"), server);
        service.installation().setType(DBTypes::SqlServer);
        service.installation().dataPath = program;
        service.installation().serverName = QStringLiteral("EMB");
        service.installation().databaseName = QStringLiteral("Records");
        service.installation().login.userId = QStringLiteral("sa");
        service.installation().login.password = QStringLiteral("qovnd");
    }

    static QList<FinancialYearRow> years(int count)
    {
        return FinancialYearDatabase::generate(count, QDate(2025, 4, 1), QStringLiteral("MV01"));
    }

    // Everything in the program folder but the backup.
    QStringList folder() const
    {
        QStringList names = QDir(program).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("backup.mdb"));
        return names;
    }

    RestoreResult restore(const QString& file)
    {
        return PlanExecutor(service).run(Restore(service).plan(file, Now));
    }

    QTemporaryDir temp;
    const QString program = temp.filePath(QStringLiteral("prog"));
    const QString backup = program + QStringLiteral("/backup.mdb");
    QString server;
    QByteArray current;
    LocalFileSystem localFiles;
    test::FaultyFileSystem files{localFiles};
    IniSettingsStore settings{temp.filePath(QStringLiteral("config"))};
    test::FakeClock clock{Now};
    RegionalSettings regional = RegionalSettings::fromStore(settings);
    test::ScriptedDialogs dialogs;
    test::FakeProgram programService{program};
    DatabaseConnectionFactory realConnections{settings, regional, test::registeredEngines()};
    test::FaultyConnectionFactory connections{realConnections};
    Services services{files, settings, clock, regional, dialogs, programService, connections};
    MessageBoxes boxes{services.dialogs, services.regional};
    InstallationService service{services, boxes};
};

TEST_F(RestoreOnRealFiles, TheBackupReplacesTheDataFileAndTheOldOneIsKeptBesideIt)
{
    installAccess();
    // The run's own connection is open on the data file, as after a load.
    service.openConnection(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};DBQ=")
                           + service.installation().dataPath);

    Restore restorer(service);
    const RestorePlan plan = restorer.plan(backup, Now);
    EXPECT_EQ(plan.keptCopy, program + QStringLiteral("\\02042025102030_Data.mdb"));
    EXPECT_EQ(plan.dataFile, service.installation().dataPath);
    const RestoreResult done = PlanExecutor(service).run(plan);

    ASSERT_EQ(done.outcome, RestoreOutcome::Restored) << done.message.toStdString();
    EXPECT_EQ(FinancialYearDatabase::readTable(service.installation().dataPath), FinancialYearDatabase::readTable(backup));
    EXPECT_EQ(bytesOf(done.keptCopy), current);
    EXPECT_EQ(FinancialYearDatabase::readTable(service.installation().dataPath).size(), 2);
    EXPECT_EQ(folder(), (QStringList{QStringLiteral("02042025102030_Data.mdb"), QStringLiteral("Data.mdb")}));
    EXPECT_FALSE(service.heldConnection()) << "the run's connection is closed before the file is replaced";
    EXPECT_TRUE(done.message.contains(QStringLiteral("02042025102030_Data.mdb"))) << done.message.toStdString();
    EXPECT_FALSE(done.message.contains(u'\n'));

    // A second restore in the same second keeps the first copy too.
    const QList<QStringList> before = FinancialYearDatabase::readTable(done.keptCopy);
    EXPECT_EQ(restore(done.keptCopy).outcome, RestoreOutcome::Restored);
    EXPECT_EQ(FinancialYearDatabase::readTable(service.installation().dataPath), before);
    EXPECT_EQ(folder().size(), 3) << folder().join(u' ').toStdString();
}

#ifdef Q_OS_UNIX
// A kept copy is the operator's data as the data file is: another account of
// the installation that may use the data file may put the copy back. The
// data file keeps its own permissions.
TEST_F(RestoreOnRealFiles, TheKeptCopyHasTheDataFilesPermissions)
{
    installAccess();
    const QString data = service.installation().dataPath;
    using P = QFileDevice;
    const P::Permissions readWrite = P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup | P::ReadOther
                                     | P::WriteOther;
    for (const P::Permissions permissions :
         {P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther,
          P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup, P::ReadOwner | P::WriteOwner}) {
        SCOPED_TRACE(int(permissions));
        ASSERT_TRUE(QFile::setPermissions(data, permissions));

        const RestoreResult done = restore(backup);

        ASSERT_EQ(done.outcome, RestoreOutcome::Restored) << done.message.toStdString();
        EXPECT_EQ(QFile::permissions(paths::normalized(done.keptCopy)) & readWrite, permissions);
        EXPECT_EQ(QFile::permissions(data) & readWrite, permissions);
    }
}
#endif

struct Refusal {
    const char* name;
    std::function<QString(RestoreOnRealFiles&, const QString& folder)> make; // the FILE given
    QString says;
};

class RestoreRefused : public RestoreOnRealFiles, public testing::WithParamInterface<Refusal> {};

TEST_P(RestoreRefused, NothingChangesAndTheReasonIsOneLine)
{
    installAccess();
    const QString file = GetParam().make(*this, temp.path());
    const QStringList before = folder();

    const RestoreResult done = restore(file);

    EXPECT_EQ(done.outcome, RestoreOutcome::Refused);
    EXPECT_TRUE(done.message.contains(GetParam().says)) << done.message.toStdString();
    EXPECT_FALSE(done.message.contains(u'\n')) << done.message.toStdString();
    EXPECT_EQ(bytesOf(service.installation().dataPath), current);
    EXPECT_EQ(folder(), before);
    EXPECT_TRUE(done.keptCopy.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    BadBackups, RestoreRefused,
    testing::Values(
        Refusal{"Missing", [](RestoreOnRealFiles&, const QString& dir) { return dir + QStringLiteral("/none.mdb"); },
                QStringLiteral("Not Found")},
        Refusal{"NotADatabase",
                [](RestoreOnRealFiles&, const QString& dir) {
                    const QString path = dir + QStringLiteral("/notes.mdb");
                    QFile f(path);
                    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write("These are notes, not a database.\n");
                    return path;
                },
                QStringLiteral("is not a database this installation can open")},
        Refusal{"NoFinancialYearTable",
                [](RestoreOnRealFiles&, const QString& dir) {
                    const QString path = dir + QStringLiteral("/other.mdb");
                    FinancialYearDatabase::createFile(path, {}, FinancialYearDatabase::SessionIdKind::Plain, true);
                    EmbeddedConnection connection{RegionalSettings()};
                    connection.openFile(path);
                    connection.execute(QStringLiteral("Drop Table FinancialYear"));
                    connection.execute(QStringLiteral("Create Table Patients (Id Integer)"));
                    return path;
                },
                QStringLiteral("has no FinancialYear table")},
        Refusal{"TheDataFileItself",
                [](RestoreOnRealFiles& t, const QString&) { return t.service.installation().dataPath; },
                QStringLiteral("is the data file itself")},
        Refusal{"TheDataFileThroughDotAndDotDot",
                [](RestoreOnRealFiles& t, const QString&) {
                    return t.program + QStringLiteral("/./../prog/Data.mdb");
                },
                QStringLiteral("is the data file itself")},
#ifdef Q_OS_UNIX
        Refusal{"ALinkToTheDataFile",
                [](RestoreOnRealFiles& t, const QString& dir) {
                    const QString path = dir + QStringLiteral("/link.mdb");
                    EXPECT_TRUE(QFile::link(t.service.installation().dataPath, path));
                    return path;
                },
                QStringLiteral("is the data file itself")},
#endif
        Refusal{"AFinancialYearTableOfOtherColumns",
                [](RestoreOnRealFiles&, const QString& dir) {
                    const QString path = dir + QStringLiteral("/other.mdb");
                    sqlite3_close(openOther(path, "CREATE TABLE FinancialYear(x); INSERT INTO FinancialYear "
                                                  "VALUES (1);"));
                    return path;
                },
                QStringLiteral("without the column SessionID, SDOFY")},
        Refusal{"NoYears",
                [](RestoreOnRealFiles&, const QString& dir) {
                    const QString path = dir + QStringLiteral("/empty.mdb");
                    FinancialYearDatabase::createFile(path, {}, FinancialYearDatabase::SessionIdKind::Plain, true);
                    return path;
                },
                QStringLiteral("has no year")},
        Refusal{"DamagedPagesOutsideTheTable",
                [](RestoreOnRealFiles&, const QString& dir) { return damagedOutsideTheTable(dir); },
                QStringLiteral("is damaged")}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

struct StepFault {
    const char* name;
    std::function<void(test::FaultyFileSystem&)> arm;
    bool keptCopyStays; // the copy of the data file is left, whole, under its name
    bool dataReplaced;  // the data file holds the backup's years
};

class RestoreUnderFault : public RestoreOnRealFiles, public testing::WithParamInterface<StepFault> {};

TEST_P(RestoreUnderFault, TheDataFileIsTheOldOneOrTheWholeBackupAndNothingHalfWrittenStays)
{
    installAccess();
    const QList<QStringList> old = FinancialYearDatabase::readTable(service.installation().dataPath);
    GetParam().arm(files);

    const RestoreResult done = restore(backup);

    EXPECT_EQ(done.outcome, RestoreOutcome::Failed);
    EXPECT_EQ(files.faultsFired(), 1);
    EXPECT_TRUE(done.message.contains(QStringLiteral("Injected"))) << done.message.toStdString();
    EXPECT_FALSE(done.message.contains(u'\n'));
    EXPECT_EQ(FinancialYearDatabase::readTable(service.installation().dataPath),
              GetParam().dataReplaced ? FinancialYearDatabase::readTable(backup) : old);
    QStringList expected{QStringLiteral("Data.mdb")};
    if (GetParam().keptCopyStays) {
        expected.prepend(QStringLiteral("02042025102030_Data.mdb"));
        EXPECT_EQ(bytesOf(done.keptCopy), current);
        EXPECT_TRUE(done.message.contains(QStringLiteral("02042025102030_Data.mdb"))) << done.message.toStdString();
    }
    // No partial copy under any name, no journal or log of the data file.
    EXPECT_EQ(folder(), expected);

    // Mended, the same restore goes through.
    EXPECT_EQ(restore(backup).outcome, RestoreOutcome::Restored);
    EXPECT_EQ(FinancialYearDatabase::readTable(service.installation().dataPath), FinancialYearDatabase::readTable(backup));
}

// The durable steps in order: the kept copy made, written, given the data
// file's permissions, synced, named and its folder synced; the staged copy
// made, written, given them too and synced; after the
// data file is written, its folder synced.
using Step = test::FaultyFileSystem::Step;
INSTANTIATE_TEST_SUITE_P(
    EachStep, RestoreUnderFault,
    testing::Values(
        StepFault{"KeptCopyNotMade", [](test::FaultyFileSystem& f) { f.failNext(Step::Create); }, false, false},
        StepFault{"KeptCopyNotWritten", [](test::FaultyFileSystem& f) { f.failNext(Step::Write); }, false, false},
        StepFault{"KeptCopyPermissionsNotSet", [](test::FaultyFileSystem& f) { f.failNext(Step::Permissions); },
                  false, false},
        StepFault{"KeptCopyNotOnDisk", [](test::FaultyFileSystem& f) { f.failNext(Step::Sync); }, false, false},
        StepFault{"KeptCopyNotNamed", [](test::FaultyFileSystem& f) { f.failNext(Step::Place); }, false, false},
        StepFault{"KeptNameNotOnDisk", [](test::FaultyFileSystem& f) { f.failNext(Step::SyncFolder); }, false,
                  false},
        StepFault{"StagedNotMade", [](test::FaultyFileSystem& f) { f.failNext(Step::Create, 1); }, true, false},
        StepFault{"BackupNotCopied", [](test::FaultyFileSystem& f) { f.failNext(Step::Write, 1); }, true, false},
        StepFault{"StagedPermissionsNotSet", [](test::FaultyFileSystem& f) { f.failNext(Step::Permissions, 1); },
                  true, false},
        StepFault{"StagedNotOnDisk", [](test::FaultyFileSystem& f) { f.failNext(Step::Sync, 1); }, true, false},
        StepFault{"RestoredNotConfirmed", [](test::FaultyFileSystem& f) { f.failNext(Step::SyncFolder, 1); }, true,
                  true}),
    [](const testing::TestParamInfo<StepFault>& info) { return std::string(info.param.name); });

// The copy checked is the copy put in place: FILE swapped for a text file
// once its copy is being made is caught in the copy, before anything changes.
TEST_F(RestoreOnRealFiles, AFileSwappedAfterTheCheckIsCaughtInTheCopyMade)
{
    installAccess();
    files.beforeStep = [&](Step step, const QString& path) {
        if (step != Step::Write || !path.endsWith(QStringLiteral(".restoring")))
            return;
        QFile::remove(backup);
        QFile text(backup);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a database any more\n");
    };
    const RestoreResult done = restore(backup);
    EXPECT_EQ(done.outcome, RestoreOutcome::Refused) << done.message.toStdString();
    EXPECT_EQ(bytesOf(service.installation().dataPath), current);
    EXPECT_EQ(folder(), (QStringList{QStringLiteral("02042025102030_Data.mdb"), QStringLiteral("Data.mdb")}));
}

// A killed restore leaves its copies under the restore's own names, never
// under a final one; the next run removes them and goes through.
TEST_F(RestoreOnRealFiles, WhatAKilledRestoreLeftIsRemovedByTheNextRun)
{
    installAccess();
    for (const char* name : {"/Data.mdb.restoring", "/Data.mdb.keeping"}) {
        QFile left(program + QString::fromLatin1(name));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write(current.left(current.size() / 2));
    }
    const RestoreResult done = restore(backup);
    ASSERT_EQ(done.outcome, RestoreOutcome::Restored) << done.message.toStdString();
    EXPECT_EQ(folder(), (QStringList{QStringLiteral("02042025102030_Data.mdb"), QStringLiteral("Data.mdb")}));
    EXPECT_EQ(bytesOf(done.keptCopy), current);
}

// In write-ahead mode the kept copy holds every commit, also those still in
// the log, and after the restore no log of the old file is left beside it.
TEST_F(RestoreOnRealFiles, AWriteAheadDataFileIsKeptWithWhatIsStillInItsLogAndLeavesNoLog)
{
    installAccess();
    sqlite3* writer = openOther(service.installation().dataPath, "PRAGMA journal_mode=WAL;");
    ASSERT_EQ(sqlite3_db_config(writer, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA wal_autocheckpoint=0; INSERT INTO FinancialYear SELECT SessionID + 10, SDOFY, "
                           "EDOFY, ODOFY, Tag, 0, CompanyCode, IsFreshCounterStart, IsDatabaseBreak FROM "
                           "FinancialYear;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(writer);
    ASSERT_TRUE(QFileInfo(service.installation().dataPath + QStringLiteral("-wal")).size() > 0) << "the rows are in the log";

    const RestoreResult done = restore(backup);
    ASSERT_EQ(done.outcome, RestoreOutcome::Restored) << done.message.toStdString();
    EXPECT_EQ(FinancialYearDatabase::readTable(done.keptCopy).size(), 6);
    EXPECT_EQ(FinancialYearDatabase::readTable(service.installation().dataPath), FinancialYearDatabase::readTable(backup));
    EXPECT_FALSE(QFileInfo::exists(service.installation().dataPath + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(service.installation().dataPath + QStringLiteral("-journal")));
}

// A writer holding the data file is waited for, and its commit is in the
// kept copy, not lost in a replaced file; one that keeps it open in
// write-ahead mode refuses the restore with nothing changed (waited for as
// long as a rollover waits: run once here).
TEST_F(RestoreOnRealFiles, ARestoreWaitsForAWriterAndIsRefusedWhileTheDatabaseStaysInUse)
{
    installAccess();
    sqlite3* writer = openOther(service.installation().dataPath, "BEGIN EXCLUSIVE; UPDATE FinancialYear SET CompanyCode = 'W';");
    std::thread commitLater([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    const RestoreResult done = restore(backup);
    commitLater.join();
    sqlite3_close(writer);
    ASSERT_EQ(done.outcome, RestoreOutcome::Restored) << done.message.toStdString();
    for (const QStringList& row : FinancialYearDatabase::readTable(done.keptCopy))
        EXPECT_EQ(row.value(6), QStringLiteral("W")) << "the writer's commit is kept";
    EXPECT_EQ(FinancialYearDatabase::readTable(service.installation().dataPath), FinancialYearDatabase::readTable(backup));

    const QStringList folderBefore = folder();
    sqlite3* reader = openOther(service.installation().dataPath, "PRAGMA journal_mode=WAL; SELECT count(*) FROM FinancialYear;");
    const QList<QStringList> before = FinancialYearDatabase::readTable(service.installation().dataPath);
    const RestoreResult refused = restore(done.keptCopy);
    sqlite3_close(reader);
    EXPECT_EQ(refused.outcome, RestoreOutcome::Refused) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QStringLiteral("is in use"))) << refused.message.toStdString();
    EXPECT_EQ(FinancialYearDatabase::readTable(service.installation().dataPath), before);
    EXPECT_EQ(folder(), folderBefore);
}

#ifdef Q_OS_UNIX
// A data file that is a link to the real file elsewhere: the file it names
// is restored and the link stays.
TEST_F(RestoreOnRealFiles, ADataFileThatIsALinkRestoresTheFileItNamesAndKeepsTheLink)
{
    installAccess();
    const QString real = temp.filePath(QStringLiteral("elsewhere/Data.mdb"));
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::rename(service.installation().dataPath, real));
    ASSERT_TRUE(QFile::link(real, service.installation().dataPath));

    const RestoreResult done = restore(backup);
    ASSERT_EQ(done.outcome, RestoreOutcome::Restored) << done.message.toStdString();
    EXPECT_TRUE(QFileInfo(service.installation().dataPath).isSymLink());
    EXPECT_EQ(FinancialYearDatabase::readTable(real), FinancialYearDatabase::readTable(backup));
    EXPECT_EQ(bytesOf(done.keptCopy), current);
    EXPECT_EQ(QDir(temp.filePath(QStringLiteral("elsewhere"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Data.mdb")});
}
#endif

TEST_F(RestoreOnRealFiles, AServerRestoresOnAConnectionOfItsOwnAndIsRefusedWhileTheDatabaseIsInUse)
{
    installServer();
    const QString database = server + QStringLiteral("/Records.sqlite");
    const QString file = temp.filePath(QStringLiteral("it's a backup.bak"));
    ASSERT_TRUE(QFile::rename(backup, file));

    Restore restorer(service);
    const RestorePlan plan = restorer.plan(file, Now);
    EXPECT_FALSE(plan.access);
    EXPECT_EQ(plan.statement, QStringLiteral("Restore Database [Records] From Disk = '") + temp.path()
                                  + QStringLiteral("/it''s a backup.bak' With Replace"));
    EXPECT_FALSE(plan.connection.contains(QStringLiteral("qovnd"))) << plan.connection.toStdString();
    EXPECT_TRUE(plan.connection.contains(QStringLiteral("Database=master"))) << plan.connection.toStdString();

    // Another connection on the database: the server says it is in use.
    {
        auto other = realConnections.createConnection();
        other->open(backUpConnectionString(QStringLiteral("EMB"), QStringLiteral("Records"), QStringLiteral("sa"),
                                           QStringLiteral("qovnd")));
        const RestoreResult refused = PlanExecutor(service).run(plan);
        EXPECT_EQ(refused.outcome, RestoreOutcome::Refused);
        EXPECT_TRUE(refused.message.contains(QStringLiteral("in use"))) << refused.message.toStdString();
        EXPECT_FALSE(refused.message.contains(u'\n'));
        EXPECT_EQ(FinancialYearDatabase::readTable(database).size(), 3);
    }

    // The run's own connection does not count: it is closed first.
    service.openConnection(backUpConnectionString(QStringLiteral("EMB"), QStringLiteral("Records"), QStringLiteral("sa"),
                                                  QStringLiteral("qovnd")));
    const RestoreResult done = PlanExecutor(service).run(plan);
    ASSERT_EQ(done.outcome, RestoreOutcome::Restored) << done.message.toStdString();
    EXPECT_EQ(FinancialYearDatabase::readTable(database), FinancialYearDatabase::readTable(file));

    // A failure that is not "in use" is a failure, with the server's words.
    connections.failNextOpen({ErrorNumber::DatabaseError, QStringLiteral("Login failed for user 'sa'.")});
    const RestoreResult failed = PlanExecutor(service).run(plan);
    EXPECT_EQ(failed.outcome, RestoreOutcome::Failed);
    EXPECT_TRUE(failed.message.contains(QStringLiteral("Login failed"))) << failed.message.toStdString();
}

} // namespace
} // namespace fyear
