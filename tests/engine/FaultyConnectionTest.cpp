/*
 * Tests a wrapper around the real connection factory that fails one chosen open, execute,
 * statement or commit on request. Each test runs once per dialect, the file dialect and the
 * embedded server dialect. SetUp writes a five-year table into a temporary folder. The tests act
 * through connections from the faulty factory and check the result through a connection from the
 * real factory alone, so a check never passes through a switch. faultsFired counts the switches
 * that have gone off, and the last test checks the file system wrapper's copy switch the same way.
 */
#include "support/FaultyConnectionFactory.h"

#include "make_db/FinancialYearDatabase.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/LocalFileSystem.h"
#include "support/Fakes.h"
#include "support/RegisteredEngines.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace fyear {
namespace {

// The fault switches around the real embedded engine: each fires once, at the
// step it names, and the table afterwards holds what the real engine made of
// the steps before it.

struct Dialect {
    const char* name;
    // Chooses SetUp's branch: a registered server folder with a server connection string, or a
    // file with a file connection string.
    bool server;
    QString insert; // the new year 6, active
    QString update; // every other year inactive
};

// The two dialects write the same rollover differently: the file dialect has dates in # and bare
// True/False, while the server dialect quotes both dates and flags.
const Dialect Dialects[] = {
    {"AccessFile", false,
     QStringLiteral("Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,"
                    "IsFreshCounterStart,IsDatabaseBreak)  values (6, #01/Apr/2027#, #31/Mar/2028#, #01/Apr/2027#, "
                    "'/27-28',True,'C',False,False)"),
     QStringLiteral("Update FinancialYear  Set IsActive=False Where SessionID <>6")},
    {"EmbeddedServer", true,
     QStringLiteral("Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,"
                    "IsFreshCounterStart,IsDatabaseBreak)  values (6, '01/Apr/2027', '31/Mar/2028', '01/Apr/2027', "
                    "'/27-28','True','C','False','False')"),
     QStringLiteral("Update FinancialYear  Set IsActive='False' Where SessionID <>6")},
};

// Lets gtest print the parameter by its name in failure messages rather than as raw bytes.
void PrintTo(const Dialect& dialect, std::ostream* os)
{
    *os << dialect.name;
}

const QString ListAll = QStringLiteral("Select * From FinancialYear Order By SessionID");

class EngineBehindFaultSwitches : public ::testing::TestWithParam<Dialect> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Five years for company C; expectUntouched below holds them as SessionIDs 1 to 5 with
        // only 5 active.
        const auto years = FinancialYearDatabase::generate(5, QDate(2027, 4, 1), QStringLiteral("C"));
        if (GetParam().server) {
            const QString folder = dir.filePath(QStringLiteral("server"));
            // The server name SRV in the connection string is looked up through this entry, so it
            // has to be stored before any connection opens.
            settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                              QStringLiteral("SRV"), folder);
            FinancialYearDatabase::createServer(folder, QStringLiteral("Records"), QStringLiteral("sa"),
                                                QStringLiteral("pw"), years,
                                                FinancialYearDatabase::SessionIdKind::Plain);
            connectionString = QStringLiteral(
                "Provider=SQLOLEDB;Server=SRV;Database=Records ;User Id='sa' ;Password='pw' ");
        } else {
            const QString file = dir.filePath(QStringLiteral("Data.mdb"));
            FinancialYearDatabase::createFile(file, years, FinancialYearDatabase::SessionIdKind::Plain);
            connectionString = QStringLiteral("DBQ=") + file
                               + QStringLiteral(";Driver={Microsoft Access Driver (*.mdb)};PWD=x;UID=admin;");
        }
    }

    // Opens through the faulty factory, so an armed open switch fires here rather than in the test
    // body.
    std::unique_ptr<Connection> connect()
    {
        auto conn = faulty.createConnection();
        conn->open(connectionString);
        return conn;
    }

    // The SessionIDs of the table and of its active rows, read through a
    // connection of the real engine alone.
    std::pair<QStringList, QStringList> table()
    {
        auto conn = real.createConnection();
        conn->open(connectionString);
        QStringList ids, active;
        const RecordSet rows = conn->openRecordSet(ListAll);
        // Column 0 is SessionID and column 5 is IsActive; every cell arrives as text, so activity
        // is a comparison with "True" in both dialects.
        for (const QStringList& row : rows.rows()) {
            ids << row.value(0);
            if (row.value(5) == QStringLiteral("True"))
                active << row.value(0);
        }
        return {ids, active};
    }
    void expectUntouched()
    {
        EXPECT_EQ(table(), std::make_pair(QStringList{"1", "2", "3", "4", "5"}, QStringList{"5"}));
    }
    void expectRolledOver()
    {
        EXPECT_EQ(table(), std::make_pair(QStringList{"1", "2", "3", "4", "5", "6"}, QStringList{"6"}));
    }

    // The rollover's two statements in one transaction; a failure rolls back.
    void rollOver(Connection& conn)
    {
        // Insert and update stand or fall together; the rethrow after rollback lets failureOf
        // still see the injected error.
        conn.beginTransaction();
        try {
            conn.execute(GetParam().insert);
            conn.execute(GetParam().update);
            conn.commit();
        } catch (const RunTimeError&) {
            conn.rollback();
            throw;
        }
    }

    // Turns the outcome of a step into comparable text: "number description" on a RunTimeError,
    // for example the DatabaseError number followed by " Injected failure", and otherwise "no
    // failure".
    static QString failureOf(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const RunTimeError& e) {
            return QString::number(e.number()) + u' ' + e.description();
        }
        return QStringLiteral("no failure");
    }

    QTemporaryDir dir;
    test::MemorySettingsStore settings;
    // Dates are read as dd/MM/yyyy; faulty is declared after real because it wraps it, and members
    // are built in declaration order.
    DatabaseConnectionFactory real{settings, RegionalSettings(QStringLiteral("dd/MM/yyyy")), test::registeredEngines()};
    test::FaultyConnectionFactory faulty{real};
    QString connectionString;
};

TEST_P(EngineBehindFaultSwitches, WithoutASwitchTheRealEngineDoesTheWork)
{
    auto conn = connect();
    rollOver(*conn);
    // No switch is armed, so the count stays at zero and the table shows the rollover.
    EXPECT_EQ(faulty.faultsFired(), 0);
    expectRolledOver();
}

TEST_P(EngineBehindFaultSwitches, OpenSwitchFailsOneOpenAndTheConnectionStaysClosed)
{
    faulty.failNextOpen({ErrorNumber::DatabaseError, QStringLiteral("Server does not exist")});
    auto conn = faulty.createConnection();
    EXPECT_EQ(failureOf([&] { conn->open(connectionString); }),
              QStringLiteral("%1 Server does not exist").arg(ErrorNumber::DatabaseError));
    EXPECT_FALSE(conn->isOpen());
    EXPECT_EQ(faulty.faultsFired(), 1);

    // The open switch fired once, so the same connection object opens this time and sees all five
    // rows.
    conn->open(connectionString);
    EXPECT_TRUE(conn->isOpen());
    EXPECT_EQ(conn->openRecordSet(ListAll).recordCount(), 5);
}

TEST_P(EngineBehindFaultSwitches, StatementSwitchesFailOneStatementAndTheRollbackKeepsTheTable)
{
    struct Case { const char* name; std::function<void(test::FaultyConnectionFactory&)> arm; };
    // Each case arms a single switch inside the same test, so the count is taken before each case.
    // failExecute(2) lets the insert run and fails the update, and the rollback then removes the
    // insert. The prefix "  update " differs from "Update FinancialYear" in case and leading
    // blanks, yet this case expects it to fire.
    const Case cases[] = {
        {"the second execute", [](test::FaultyConnectionFactory& f) { f.failExecute(2); }},
        {"the first execute", [](test::FaultyConnectionFactory& f) { f.failExecute(1); }},
        {"the update by its start",
         [](test::FaultyConnectionFactory& f) { f.failNextStatementStartingWith(QStringLiteral("  update ")); }},
        {"the commit", [](test::FaultyConnectionFactory& f) { f.failNextCommit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int firedBefore = faulty.faultsFired();
        auto conn = connect();
        c.arm(faulty);
        EXPECT_EQ(failureOf([&] { rollOver(*conn); }),
                  QStringLiteral("%1 Injected failure").arg(ErrorNumber::DatabaseError));
        // Exactly one switch fires per case; an earlier switch left on would show up here as an
        // extra count.
        EXPECT_EQ(faulty.faultsFired(), firedBefore + 1);
        expectUntouched();
        // The connection works on as before.
        EXPECT_EQ(conn->openRecordSet(ListAll).recordCount(), 5);
    }
    // Every switch has fired and is off: the same steps now go through.
    auto conn = connect();
    // Every switch is spent, so the same rollover now commits year 6.
    rollOver(*conn);
    expectRolledOver();
}

TEST_P(EngineBehindFaultSwitches, StartSwitchWaitsForItsStatementAndSparesOthers)
{
    // Armed before anything runs: the query and the insert below must pass it by, and only the
    // update trips it.
    faulty.failNextStatementStartingWith(QStringLiteral("Update"));
    auto conn = connect();
    EXPECT_EQ(conn->openRecordSet(ListAll).recordCount(), 5);
    conn->beginTransaction();
    conn->execute(GetParam().insert);
    EXPECT_EQ(faulty.faultsFired(), 0);
    EXPECT_NE(failureOf([&] { conn->execute(GetParam().update); }), QStringLiteral("no failure"));
    // Inside the transaction the insert stands until the caller decides.
    EXPECT_EQ(conn->openRecordSet(ListAll).recordCount(), 6);
    conn->rollback();
    expectUntouched();
}

TEST_P(EngineBehindFaultSwitches, ExecuteCountSpansConnectionsAndIgnoresQueries)
{
    // The count covers executes on every connection from this factory and skips queries, so the
    // second execute overall is second's update.
    faulty.failExecute(2);
    auto first = connect();
    first->openRecordSet(ListAll);
    first->execute(GetParam().insert); // the first execute: it runs, outside any transaction
    auto second = connect();
    EXPECT_NE(failureOf([&] { second->execute(GetParam().update); }), QStringLiteral("no failure"));
    // The insert committed on its own while the update failed, so years 5 and 6 are both active.
    EXPECT_EQ(table(), std::make_pair(QStringList{"1", "2", "3", "4", "5", "6"}, QStringList{"5", "6"}));
}

// Names each instance after its dialect, for example .../AccessFile and .../EmbeddedServer.
INSTANTIATE_TEST_SUITE_P(BothEngines, EngineBehindFaultSwitches, ::testing::ValuesIn(Dialects),
                         [](const ::testing::TestParamInfo<Dialect>& info) { return std::string(info.param.name); });

TEST(FaultyFileSystem, CopySwitchFailsOneCopyAndTheTargetKeepsItsContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalFileSystem local;
    test::FaultyFileSystem files(local);
    const QString source = dir.filePath(QStringLiteral("Data.mdb"));
    const QString target = dir.filePath(QStringLiteral("Data.bak"));
    files.writeText(source, QStringLiteral("new"));
    files.writeText(target, QStringLiteral("old"));

    // The switch fails one copy with PermissionDenied and leaves the target holding "old".
    files.failNextCopy();
    try {
        files.copyFile(source, target);
        FAIL() << "the copy should have failed";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::PermissionDenied);
    }
    EXPECT_EQ(files.faultsFired(), 1);
    EXPECT_EQ(local.readAll(target), QStringLiteral("old"));

    // The switch is spent: this copy goes through and the count stays at one.
    files.copyFile(source, target);
    EXPECT_EQ(local.readAll(target), QStringLiteral("new"));
    EXPECT_EQ(files.faultsFired(), 1);
}

} // namespace
} // namespace fyear
