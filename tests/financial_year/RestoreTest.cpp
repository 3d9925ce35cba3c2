// Putting a rollover's backup back, on real embedded databases and real
// files, with each step broken on purpose through the fault switches: the
// data file is at every moment the old one or the whole backup, and a
// refused backup changes nothing.

#include "engine/EmbeddedConnection.h"
#include "environment/BackupText.h"
#include "environment/Globel.h"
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

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace fyear {
namespace {

const QDateTime Now(QDate(2025, 4, 2), QTime(10, 20, 30));

// The paths the program builds may hold "\"; the file is opened by "/".
QByteArray bytesOf(const QString& path)
{
    QFile file(paths::normalized(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        state.DBType = DBTypes::Access;
        state.DataPath = program + QStringLiteral("/Data.mdb");
        FinancialYearDatabase::createFile(state.DataPath, years(3), FinancialYearDatabase::SessionIdKind::Plain, true);
        FinancialYearDatabase::createFile(backup, years(2), FinancialYearDatabase::SessionIdKind::Plain, true);
        current = bytesOf(state.DataPath);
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
        state.DBType = DBTypes::SqlServer;
        state.DataPath = program;
        state.ServerName = QStringLiteral("EMB");
        state.DatabaseName = QStringLiteral("Records");
        state.UserId = QStringLiteral("sa");
        state.Password = QStringLiteral("qovnd");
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
        Restore restore(globel);
        return restore.run(restore.plan(file, Now));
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
    RunState state;
    Globel globel{services, state};
};

TEST_F(RestoreOnRealFiles, TheBackupReplacesTheDataFileAndTheOldOneIsKeptBesideIt)
{
    installAccess();
    // The run's own connection is open on the data file, as after a load.
    state.Conn = connections.createConnection();
    state.Conn->open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};DBQ=") + state.DataPath);

    Restore restorer(globel);
    const RestorePlan plan = restorer.plan(backup, Now);
    EXPECT_EQ(plan.keptCopy, program + QStringLiteral("\\02042025102030_Data.mdb"));
    EXPECT_EQ(plan.dataFile, state.DataPath);
    const RestoreResult done = restorer.run(plan);

    ASSERT_EQ(done.outcome, RestoreOutcome::Restored) << done.message.toStdString();
    EXPECT_EQ(bytesOf(state.DataPath), bytesOf(backup));
    EXPECT_EQ(bytesOf(done.keptCopy), current);
    EXPECT_EQ(FinancialYearDatabase::readTable(state.DataPath).size(), 2);
    EXPECT_EQ(folder(), (QStringList{QStringLiteral("02042025102030_Data.mdb"), QStringLiteral("Data.mdb")}));
    EXPECT_FALSE(state.Conn) << "the run's connection is closed before the file is replaced";
    EXPECT_TRUE(done.message.contains(QStringLiteral("02042025102030_Data.mdb"))) << done.message.toStdString();
    EXPECT_FALSE(done.message.contains(u'\n'));

    // A second restore in the same second keeps the first copy too.
    EXPECT_EQ(restore(done.keptCopy).outcome, RestoreOutcome::Restored);
    EXPECT_EQ(bytesOf(state.DataPath), current);
    EXPECT_EQ(folder().size(), 3) << folder().join(u' ').toStdString();
}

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
    EXPECT_EQ(bytesOf(state.DataPath), current);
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
                [](RestoreOnRealFiles& t, const QString&) { return t.state.DataPath; },
                QStringLiteral("is the data file itself")}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

struct StepFault {
    const char* name;
    std::function<void(test::FaultyFileSystem&)> arm;
    bool keptCopyStays;   // the copy of the data file is left, whole
    bool dataReplaced;    // the rename went through before the fault
};

class RestoreUnderFault : public RestoreOnRealFiles, public testing::WithParamInterface<StepFault> {};

TEST_P(RestoreUnderFault, TheDataFileIsTheOldOneOrTheWholeBackupAndNothingHalfWrittenStays)
{
    installAccess();
    GetParam().arm(files);

    const RestoreResult done = restore(backup);

    EXPECT_EQ(done.outcome, RestoreOutcome::Failed);
    EXPECT_EQ(files.faultsFired(), 1);
    EXPECT_TRUE(done.message.contains(QStringLiteral("Injected"))) << done.message.toStdString();
    EXPECT_FALSE(done.message.contains(u'\n'));
    EXPECT_EQ(bytesOf(state.DataPath), GetParam().dataReplaced ? bytesOf(backup) : current);
    QStringList expected{QStringLiteral("Data.mdb")};
    if (GetParam().keptCopyStays) {
        expected.prepend(QStringLiteral("02042025102030_Data.mdb"));
        EXPECT_EQ(bytesOf(done.keptCopy), current);
        EXPECT_TRUE(done.message.contains(QStringLiteral("02042025102030_Data.mdb"))) << done.message.toStdString();
    }
    EXPECT_EQ(folder(), expected);

    // Mended, the same restore goes through.
    EXPECT_EQ(restore(backup).outcome, RestoreOutcome::Restored);
    EXPECT_EQ(bytesOf(state.DataPath), bytesOf(backup));
}

// The steps in order: claim the copy's name, copy, flush it; claim the staged
// name, copy the backup there, flush it, rename it over the data file, flush
// that.
INSTANTIATE_TEST_SUITE_P(
    EachStep, RestoreUnderFault,
    testing::Values(
        StepFault{"KeptCopyNotClaimed", [](test::FaultyFileSystem& f) { f.failNextCreate(); }, false, false},
        StepFault{"KeptCopyNotWritten", [](test::FaultyFileSystem& f) { f.failNextCopy(); }, false, false},
        StepFault{"KeptCopyNotOnDisk", [](test::FaultyFileSystem& f) { f.failNextFlush(); }, false, false},
        StepFault{"StagedNotClaimed", [](test::FaultyFileSystem& f) { f.failNextCreate({}, 1); }, true, false},
        StepFault{"BackupNotCopied", [](test::FaultyFileSystem& f) { f.failNextCopy({}, 1); }, true, false},
        StepFault{"StagedNotOnDisk", [](test::FaultyFileSystem& f) { f.failNextFlush({}, 1); }, true, false},
        StepFault{"RenameRefused", [](test::FaultyFileSystem& f) { f.failNextRename(); }, true, false},
        StepFault{"RenameNotOnDisk", [](test::FaultyFileSystem& f) { f.failNextFlush({}, 2); }, true, true}),
    [](const testing::TestParamInfo<StepFault>& info) { return std::string(info.param.name); });

TEST_F(RestoreOnRealFiles, AServerRestoresOnAConnectionOfItsOwnAndIsRefusedWhileTheDatabaseIsInUse)
{
    installServer();
    const QString database = server + QStringLiteral("/Records.sqlite");
    const QString file = temp.filePath(QStringLiteral("it's a backup.bak"));
    ASSERT_TRUE(QFile::rename(backup, file));

    Restore restorer(globel);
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
        const RestoreResult refused = restorer.run(plan);
        EXPECT_EQ(refused.outcome, RestoreOutcome::Refused);
        EXPECT_TRUE(refused.message.contains(QStringLiteral("in use"))) << refused.message.toStdString();
        EXPECT_FALSE(refused.message.contains(u'\n'));
        EXPECT_EQ(FinancialYearDatabase::readTable(database).size(), 3);
    }

    // The run's own connection does not count: it is closed first.
    state.Conn = realConnections.createConnection();
    state.Conn->open(
        backUpConnectionString(QStringLiteral("EMB"), QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("qovnd")));
    const RestoreResult done = restorer.run(plan);
    ASSERT_EQ(done.outcome, RestoreOutcome::Restored) << done.message.toStdString();
    EXPECT_EQ(FinancialYearDatabase::readTable(database), FinancialYearDatabase::readTable(file));

    // A failure that is not "in use" is a failure, with the server's words.
    connections.failNextOpen({ErrorNumber::DatabaseError, QStringLiteral("Login failed for user 'sa'.")});
    const RestoreResult failed = restorer.run(plan);
    EXPECT_EQ(failed.outcome, RestoreOutcome::Failed);
    EXPECT_TRUE(failed.message.contains(QStringLiteral("Login failed"))) << failed.message.toStdString();
}

} // namespace
} // namespace fyear
