// The built program on a Ka5 installation whose SQL Server is the TDS test
// server on 127.0.0.1: every statement goes through unixODBC and FreeTDS
// onto the wire, and the server's record says what arrived.

#include "FyearInstallation.h"

#include "platform/Paths.h"
#include "support/TdsTestServer.h"

#include <QRegularExpression>

#include <memory>

namespace fyear {
namespace {

using test::RunResult;
using test::TdsTestServer;
using Kind = FinancialYearDatabase::SessionIdKind;

// The next year of the installation starts on this day.
const QDate NewYear(2027, 4, 1);

// Each rollover transaction opens with this read. The UpdLock and HoldLock hints keep the active
// row locked until the transaction ends, so two runs cannot both add the next year. Both cases of
// the rollover instantiation expect it first.
const QString LockedActive =
    QStringLiteral("Select * From FinancialYear With (UpdLock, HoldLock) Where IsActive='True'");
// generate(3, NewYear, ...) fills sessions 1 to 3, so 4 is the year to be added. The program
// checks that it is not there yet before inserting.
const QString CountOfNext = QStringLiteral("Select Count(*) From FinancialYear Where SessionID=4");
// In the Plain kind the program supplies SessionID 4 itself. The dates run from NewYear to the day
// before the next 1 April, and the tag "/27-28" is built from the two years. The text, double
// space included, must match the server's record exactly because the tests compare whole strings.
const QString PlainInsert = QStringLiteral(
    "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,"
    "IsDatabaseBreak)  values (4, '01/Apr/2027', '31/Mar/2028', '01/Apr/2027', '/27-28','True','MV01','False',"
    "'False')");
// In the Identity kind SessionID is left out and the server assigns it. In that case the insert is
// followed by reading @@IDENTITY and the new row's tag.
const QString IdentityInsert = QStringLiteral(
    "Insert into FinancialYear (SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak)  "
    "values ('01/Apr/2027', '31/Mar/2028', '01/Apr/2027', '/27-28','True','MV01','False','False')");
// Sent after the insert, this leaves session 4 as the only active year, which is what the rollover
// test's row check expects.
const QString Deactivate = QStringLiteral("Update FinancialYear  Set IsActive='False' Where SessionID <>4");

// Each test builds a fresh SQLite file, serves it with TdsTestServer under the settings the
// program reads, runs the program, then checks the server's event record and reads the file
// directly.
class FyearOverTds : public test::FyearWindowless {
protected:
    // Rollover runs need the clock set to NewYear, so every test here stops at once where the date
    // cannot be set.
    void SetUp() override
    {
        FyearWindowless::SetUp();
        ASSERT_TRUE(test::dateCanBeSet()) << "faketime is needed (Debian package faketime)";
        // The file's base name, Records, is the database name the tests expect in logins, in the
        // listing and in backup statements.
        database = temp.filePath(QStringLiteral("Records.sqlite"));
    }

    // The installation: Ka5 on SQL Server, the server and database names in
    // the per-user settings, the built-in login, which the server accepts
    // (with those of extraLogins) and no other; the server holds three years
    // whose successor starts on NewYear.
    void serve(Kind kind, TdsTestServer::Options options = {}, const QStringList& extraLogins = {})
    {
        // Three years whose successor starts on 1 April 2027 gives 2024-25, 2025-26 and 2026-27,
        // with only the last active, as the listing test shows. The kind decides whether SessionID
        // is written by the program or assigned by the server.
        FinancialYearDatabase::createFile(database, FinancialYearDatabase::generate(3, NewYear, QStringLiteral("MV01")),
                                          kind, true);
        // The built-in login is always accepted. Callers add further logins, such as the backup
        // window's own, through extraLogins.
        options.logins << QStringLiteral("sa:qovnd") << extraLogins;
        // A second call in one test replaces the server and destroys the first. From then on,
        // events() reports only what the new server received.
        server = std::make_unique<TdsTestServer>(database, options);
        ASSERT_TRUE(server->started());
        // The server's name goes into the installation's settings; the listing then shows it on
        // its Location line.
        useServer(server->serverName());
        // The test server speaks what FreeTDS sends, on every platform.
        test::userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("Odbc"),
                                              QStringLiteral("SqlServerDriver"), QStringLiteral("FreeTDS"));
    }

    // The rollover happens only once the clock reaches the next year's start. "2027-04-01
    // 09:00:00" is also the minute that rolloverBackup expects in the backup file's name.
    RunResult runOnNewYear(const QStringList& arguments)
    {
        startAt = NewYear.toString(Qt::ISODate) + QStringLiteral(" 09:00:00");
        return run(arguments);
    }

    // The statements of the transaction that wrote (or tried to write), in
    // the order they arrived, with the session and the transaction.
    struct Transaction {
        // The session that sent "begin"; 0 while no transaction has been found.
        int session = 0;
        // The number of that transaction. 0 means no "begin" arrived, which the tests assert
        // against.
        qint64 number = 0;
        // Statements of that transaction, in arrival order, including one whose arrival closed the
        // connection.
        QStringList statements;
    };
    // Only the first "begin" counts, because of the number == 0 guard. After it, batches and
    // dropped statements carrying that transaction's number are collected. Statements outside any
    // transaction, such as the backup with transaction 0, never match, since t.number is nonzero
    // by then.
    Transaction writes() const
    {
        // Left at zero when the run began no transaction.
        Transaction t;
        // Events are walked in the order the server recorded them, so the statements keep that
        // order.
        for (const TdsTestServer::Event& e : server->events()) {
            if (e.event == QStringLiteral("begin") && t.number == 0) {
                t.session = e.session;
                t.number = e.transaction();
            } else if ((e.event == QStringLiteral("batch") || e.event == QStringLiteral("dropped"))
                       && t.number != 0 && e.transaction() == t.number) {
                // "dropped" events are included so that the statement during which the server
                // closed the connection still appears, as the ConnectionDroppedBeforeTheUpdate
                // case expects.
                t.statements << e.text();
            }
        }
        // Returned by value; if nothing was begun the caller sees number 0 and an empty list.
        return t;
    }

    // True if an event of kind how, such as "commit" or "rollback", names this transaction number.
    bool ended(const QString& how, qint64 transaction) const
    {
        // Only events of the asked kind are fetched, so the loop just compares transaction
        // numbers.
        for (const TdsTestServer::Event& e : server->events(how))
            if (e.transaction() == transaction)
                return true;
        // No matching event: the transaction was neither committed nor rolled back in the way
        // asked.
        return false;
    }

    // The prefix test is case-sensitive and counts only batches. A rollover and the backup mode
    // each send one such statement.
    QList<TdsTestServer::Event> backups() const
    {
        // Collected in arrival order, so index 0 is the first backup the server saw.
        QList<TdsTestServer::Event> found;
        // Only batch events are searched; logins and transaction markers never start with this
        // text.
        for (const TdsTestServer::Event& e : server->events(QStringLiteral("batch")))
            if (e.text().startsWith(QStringLiteral("Backup Database")))
                found << e;
        // Empty when no backup reached the server, as after a listing or a dry run.
        return found;
    }

    // The server's backup of the rollover started at 09:00 on NewYear: the
    // program folder as the server is told it, and a stamp to the minute
    // (libfaketime lets the clock run on from its start).
    QRegularExpression rolloverBackup() const
    {
        // The whole statement must match, anchored at both ends. For example, the program folder
        // shown, then a backslash, then "010420270900" (day, month, year, hour and minute of 09:00
        // on NewYear), then two digits of seconds, then "_Records.bak".
        return QRegularExpression(QStringLiteral("^Backup Database \\[Records\\] To Disk ='")
                                  + QRegularExpression::escape(shown(program) + QStringLiteral("\\010420270900"))
                                  + QStringLiteral("\\d\\d_Records\\.bak'$"));
    }

    // The SQLite file the test server serves; tests read it directly to see what was committed.
    QString database;
    // Owned by the fixture. Reassigning it in serve() shuts down the earlier server.
    std::unique_ptr<TdsTestServer> server;
};

// A plain run with no arguments lists the years read over the wire and must write nothing.
TEST_F(FyearOverTds, TheKa5ListingComesOverFreeTds)
{
    // Plain kind: SessionID values come from the rows as stored.
    serve(Kind::Plain);
    // No arguments selects the listing.
    const RunResult r = run({});
    // A failed listing leaves nothing to compare, so the test stops here.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The output must be exact: where the data lives, the database name, the heading, the three
    // stored years, and the planned fourth year marked "next" but not written.
    EXPECT_EQ(r.out, (QStringList{
                         QStringLiteral("Location\t") + server->serverName(),
                         QStringLiteral("FileName\tRecords"),
                         test::Heading,
                         QStringLiteral("1\t01/04/2024\t31/03/2025\t01/04/2024\t/24-25\tFalse\tMV01\tFalse\tFalse"),
                         QStringLiteral("2\t01/04/2025\t31/03/2026\t01/04/2025\t/25-26\tFalse\tMV01\tFalse\tFalse"),
                         QStringLiteral("3\t01/04/2026\t31/03/2027\t01/04/2026\t/26-27\tTrue\tMV01\tFalse\tFalse"),
                         QStringLiteral("4\t01/04/2027\t31/03/2028\t01/04/2027\t/27-28\tTrue\tMV01\tFalse\tFalse\tnext"),
                     }));
    // Every login is checked, not only the last, so no connection may use another user or
    // database.
    const QList<TdsTestServer::Event> logins = server->events(QStringLiteral("login"));
    // At least one login must reach the server for the listing to have come over FreeTDS.
    ASSERT_FALSE(logins.isEmpty());
    // Each connection, whatever it was for, must carry the same user, password and database.
    for (const TdsTestServer::Event& login : logins) {
        EXPECT_EQ(login.fields.value(QStringLiteral("user")).toString(), QStringLiteral("sa"));
        EXPECT_EQ(login.fields.value(QStringLiteral("password")).toString(), QStringLiteral("qovnd"));
        EXPECT_EQ(login.fields.value(QStringLiteral("database")).toString(), QStringLiteral("Records"));
    }
    // The last session's statements are the listing's reads.
    const QStringList statements = server->statements(logins.last().session);
    // Texts are compared whole, so any change to a statement's wording fails here.
    EXPECT_TRUE(statements.contains(QStringLiteral("Select * From FinancialYear Order By SessionID")));
    // The read of the active year is checked alongside the full listing read.
    EXPECT_TRUE(statements.contains(QStringLiteral("Select * From FinancialYear Where IsActive='True'")));
    // A listing writes nothing and opens no transaction.
    EXPECT_TRUE(server->events(QStringLiteral("begin")).isEmpty());
    // A listing also sends no backup statement.
    EXPECT_TRUE(backups().isEmpty());
}

// One rollover variant: its test-name suffix, the kind of SessionID the table uses, and the exact
// statements its transaction must hold.
struct RolloverCase {
    const char* name;
    Kind kind;
    QStringList writes;
};

// GoogleTest calls this overload to print the parameter in failure messages; printing the name
// keeps those messages short.
void PrintTo(const RolloverCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each instantiated case runs the rollover test with its own RolloverCase.
class FyearOverTdsRollover : public FyearOverTds, public testing::WithParamInterface<RolloverCase> {};

// The rollover over the wire: a backup first on a separate connection outside any transaction,
// then one committed transaction holding exactly the case's statements.
TEST_P(FyearOverTdsRollover, BacksUpOnItsOwnConnectionThenWritesInOneTransaction)
{
    // The kind decides whether the insert sends SessionID or lets the server assign it.
    serve(GetParam().kind);
    // Started on NewYear so that the year is due.
    const RunResult r = runOnNewYear({QStringLiteral("--update")});
    // A failed rollover leaves nothing to inspect, so the test stops here.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The success message must be the last thing written to standard error.
    EXPECT_TRUE(r.err.endsWith(QStringLiteral("Financial Year: Financial Year Updated Successfully!!!\n")))
        << r.err.toStdString();

    // Only backup statements that reached the server are counted.
    const QList<TdsTestServer::Event> backup = backups();
    // Exactly one backup per rollover.
    ASSERT_EQ(backup.size(), 1);
    // The backup file's name carries the program folder and the start time.
    EXPECT_TRUE(rolloverBackup().match(backup[0].text()).hasMatch()) << backup[0].text().toStdString();
    // Transaction 0 means the backup was sent outside any transaction.
    EXPECT_EQ(backup[0].transaction(), 0);

    // The first transaction begun is taken as the rollover's writes.
    const Transaction t = writes();
    ASSERT_NE(t.number, 0) << "no transaction was begun";
    EXPECT_NE(t.session, backup[0].session) << "the backup must have a connection of its own";
    // The order matters: lock and count first, then the insert, then the deactivation.
    EXPECT_EQ(t.statements, GetParam().writes);
    // The transaction must end in a commit.
    EXPECT_TRUE(ended(QStringLiteral("commit"), t.number));
    // A commit must not be paired with a rollback.
    EXPECT_FALSE(ended(QStringLiteral("rollback"), t.number));
    // The backup came before the first write.
    const QList<TdsTestServer::Event> all = server->events();
    // The index of the first event that matches, or all.size() if none does. A missing backup
    // would therefore land after the begin and fail the comparison below.
    const auto at = [&](auto matches) {
        return std::find_if(all.begin(), all.end(), matches) - all.begin();
    };
    // The backup must be recorded before the transaction begins.
    EXPECT_LT(at([](const TdsTestServer::Event& e) { return e.text().startsWith(QStringLiteral("Backup")); }),
              at([](const TdsTestServer::Event& e) { return e.event == QStringLiteral("begin"); }));

    // Read straight from the file, so this shows what the server committed, independent of the
    // program's output.
    const QList<QStringList> rows = FinancialYearDatabase::readTable(database);
    // The rollover must add exactly one row to the three stored years.
    ASSERT_EQ(rows.size(), 4);
    // Column 0 is SessionID and column 5 is IsActive; only session 4 may stay active after the
    // deactivating update.
    for (const QStringList& row : rows)
        EXPECT_EQ(row[5], row[0] == QStringLiteral("4") ? QStringLiteral("True") : QStringLiteral("False"))
            << row.join(u' ').toStdString();
    // Column 4 is the tag. The fourth row read must carry the new year's "/27-28".
    EXPECT_EQ(rows[3][4], QStringLiteral("/27-28"));
}

// The Identity case reads back @@IDENTITY and the tag of session 4 between the insert and the
// update. The name generator turns each case's name into the test's suffix, which GoogleTest
// requires to be letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    SessionIds, FyearOverTdsRollover,
    testing::Values(RolloverCase{"Plain", Kind::Plain, {LockedActive, CountOfNext, PlainInsert, Deactivate}},
                    RolloverCase{"Identity",
                                 Kind::Identity,
                                 {LockedActive, CountOfNext, IdentityInsert, QStringLiteral("Select @@IDENTITY"),
                                  QStringLiteral("Select Tag From FinancialYear Where SessionID=4"), Deactivate}}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused login must end the run with the server's own text and without revealing the password.
TEST_F(FyearOverTds, ALoginTheServerRefusesEndsTheRunWithItsMessage)
{
    // Options with only the login refusal set.
    TdsTestServer::Options options;
    // The refusal is given as NUMBER:TEXT; only the text is expected on standard error.
    options.refuseLogin = QStringLiteral("18456:Login failed for user 'sa'.");
    // The server refuses the built-in login with the answer set above.
    serve(Kind::Plain, options);
    // The listing is enough to reach the login.
    const RunResult r = run({});
    // Status 2 is the run's failure status here.
    EXPECT_EQ(r.status, 2);
    // The server's own message must reach standard error.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Login failed for user 'sa'."))) << r.err.toStdString();
    // The password must not appear in what the program prints.
    EXPECT_FALSE(r.err.contains(QStringLiteral("qovnd"))) << r.err.toStdString();
    // The login did reach the server and was refused there.
    EXPECT_FALSE(server->events(QStringLiteral("login")).isEmpty());
    // After the refusal no statement is sent.
    EXPECT_TRUE(server->events(QStringLiteral("batch")).isEmpty());
}

// With encryption demanded in the program's settings, the login goes only
// over an encrypted connection, and a server that cannot encrypt never sees it.
TEST_F(FyearOverTds, AnEncryptionDemandIsHeldToOnEveryConnection)
{
    // Written before serve(), which sets only the driver, so the demand survives both servers
    // below.
    test::userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("Odbc"),
                                      QStringLiteral("SqlServerEncryption"), QStringLiteral("require"));
    // The first server does not offer encryption.
    serve(Kind::Plain);
    // A plain listing is enough to reach the login step.
    const RunResult refused = run({});
    EXPECT_EQ(refused.status, 2);
    // The run must end before the password leaves the program.
    EXPECT_TRUE(refused.err.contains(QStringLiteral("the password was not sent"))) << refused.err.toStdString();
    // The connection got as far as the prelogin exchange, where encryption is negotiated.
    EXPECT_FALSE(server->events(QStringLiteral("prelogin")).isEmpty());
    // The login itself never reached a server that cannot encrypt.
    EXPECT_TRUE(server->events(QStringLiteral("login")).isEmpty());

    // The second server offers encryption.
    TdsTestServer::Options encrypting;
    // With encryption offered, the same demand must now let the run through.
    encrypting.encryption = QStringLiteral("offered");
    // This replaces the first server, so the events below belong to the second only.
    serve(Kind::Plain, encrypting);
    // An update also opens the backup's connection, so every kind of connection gets checked.
    const RunResult r = runOnNewYear({QStringLiteral("--update")});
    // The encrypted run must succeed before its connections are checked.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // All logins recorded by the second server.
    const QList<TdsTestServer::Event> logins = server->events(QStringLiteral("login"));
    ASSERT_GE(logins.size(), 2); // the shared connection's and the backup's
    // Every login, the shared one and the backup's, must have arrived encrypted.
    for (const TdsTestServer::Event& e : logins)
        EXPECT_TRUE(e.fields.value(QStringLiteral("encrypted")).toBool());
    // Every batch must also have travelled encrypted, not just the login.
    for (const TdsTestServer::Event& e : server->events(QStringLiteral("batch")))
        EXPECT_TRUE(e.fields.value(QStringLiteral("encrypted")).toBool()) << e.text().toStdString();
}

// FreeTDS registered under names of the office's own choosing, in a driver
// list of the test's own (ODBCSYSINI): a demand for encryption is told to
// the driver in FreeTDS's words because its library is FreeTDS's, so a
// server that cannot encrypt never sees the login; a name the driver
// manager does not know is refused before anything connects.
struct RegisteredDriverCase {
    // Test-name suffix.
    const char* name;
    // The driver name written into the program's settings.
    QString driver;
    // Whether the test's odbcinst.ini lists that name.
    bool registered;
};

void PrintTo(const RegisteredDriverCase& c, std::ostream* os)
{
    *os << c.name;
}

class FyearOverTdsDriverName : public FyearOverTds, public testing::WithParamInterface<RegisteredDriverCase> {};

// The encryption demand must be honoured under each registered name, and an unknown name must fail
// before any connection is made.
TEST_P(FyearOverTdsDriverName, AnEncryptionDemandGoesToTheDriverInItsOwnWords)
{
    // The case for this run: driver name and whether it is registered.
    const RegisteredDriverCase& c = GetParam();
    // FreeTDS's library as Debian's own registration names it, and by its full path.
    QString fullPath;
    // Every folder under /usr/lib is searched for FreeTDS's ODBC library; if several hold it, the
    // last one listed wins.
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(QStringLiteral("/usr/lib/%1/odbc/libtdsodbc.so").arg(arch)))
            fullPath = QStringLiteral("/usr/lib/%1/odbc/libtdsodbc.so").arg(arch);
    // Without the library there is nothing to register, so the test stops here.
    ASSERT_FALSE(fullPath.isEmpty()) << "FreeTDS's ODBC driver is needed (Debian package tdsodbc)";
    // A driver list of the test's own, inside its temporary folder.
    const QString drivers = temp.filePath(QStringLiteral("odbc"));
    // The folder must exist before odbcinst.ini is written into it.
    ASSERT_TRUE(QDir().mkpath(drivers));
    // This file replaces the system's driver list for these runs.
    QFile list(drivers + QStringLiteral("/odbcinst.ini"));
    // Opened for writing; a failure stops the test before the list is used.
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // "MSSQL" names the library by file name alone, and "Office SQL" by its full path. "Nowhere
    // SQL" is deliberately absent.
    list.write(QStringLiteral("[MSSQL]\nDescription=the office's SQL Server\nDriver=libtdsodbc.so\n\n"
                              "[Office SQL]\nDriver=%1\n")
                   .arg(fullPath)
                   .toUtf8());
    // Closed so the contents are written before the program starts.
    list.close();
    // Added to the environment the program runs with, so its driver manager reads this folder's
    // odbcinst.ini.
    environment.insert(QStringLiteral("ODBCSYSINI"), drivers);
    // Set before serve(), which does not touch the encryption setting.
    test::userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("Odbc"),
                                          QStringLiteral("SqlServerEncryption"), QStringLiteral("require"));

    // The first server does not offer encryption.
    serve(Kind::Plain);
    // Written after serve(), because serve() sets the driver to FreeTDS and would overwrite a name
    // set earlier.
    test::userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("Odbc"),
                                          QStringLiteral("SqlServerDriver"), c.driver);
    // A listing is enough to reach the connection.
    const RunResult refused = run({});
    // Whatever the name, a server that cannot encrypt must end the run with status 2.
    EXPECT_EQ(refused.status, 2) << refused.err.toStdString();
    // The password must not have been sent.
    EXPECT_TRUE(refused.err.contains(QStringLiteral("the password was not sent"))) << refused.err.toStdString();
    // No login arrived at the server for any driver name.
    EXPECT_TRUE(server->events(QStringLiteral("login")).isEmpty()) << "the login never went out in clear";
    // A driver that cannot be told is not even asked to connect.
    EXPECT_EQ(server->events(QStringLiteral("prelogin")).isEmpty(), !c.registered);
    // An unregistered name has no successful connection to check.
    if (!c.registered)
        return;

    // The second server offers encryption.
    TdsTestServer::Options encrypting;
    // With encryption offered, the same driver name must now let the run through.
    encrypting.encryption = QStringLiteral("offered");
    // Replacing the server rewrites the driver setting, hence the repeat below.
    serve(Kind::Plain, encrypting);
    // The case's driver name must be set again after serve().
    test::userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("Odbc"),
                                          QStringLiteral("SqlServerDriver"), c.driver);
    // An update opens both the shared connection and the backup's, so both are checked.
    const RunResult r = runOnNewYear({QStringLiteral("--update")});
    // The encrypted run must succeed before its connections are checked.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // All logins recorded by the second server.
    const QList<TdsTestServer::Event> logins = server->events(QStringLiteral("login"));
    // At least the shared connection's login and the backup's.
    ASSERT_GE(logins.size(), 2);
    // Each login under this driver name must have arrived encrypted.
    for (const TdsTestServer::Event& e : logins)
        EXPECT_TRUE(e.fields.value(QStringLiteral("encrypted")).toBool());
    // Each batch must also have arrived encrypted.
    for (const TdsTestServer::Event& e : server->events(QStringLiteral("batch")))
        EXPECT_TRUE(e.fields.value(QStringLiteral("encrypted")).toBool()) << e.text().toStdString();
}

// Two spellings of a registered FreeTDS driver, plus one name the driver manager does not know.
INSTANTIATE_TEST_SUITE_P(
    Registrations, FyearOverTdsDriverName,
    testing::Values(RegisteredDriverCase{"MSSQL", QStringLiteral("MSSQL"), true},
                    RegisteredDriverCase{"OfficeSqlByFullPath", QStringLiteral("Office SQL"), true},
                    RegisteredDriverCase{"Unregistered", QStringLiteral("Nowhere SQL"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A write that fails leaves the table as it was: refused by the server at
// the insert, or the connection lost between the insert and the update.
struct FailedWriteCase {
    // Test-name suffix.
    const char* name;
    // How the server fails the write.
    TdsTestServer::Options options;
    // Text that must appear on standard error.
    QString message;
    // The statements the transaction's record must hold, the failing or dropped one included.
    QStringList reached;
    // The program asked the server to roll back (a lost connection cannot
    // be asked; the server rolls back what it held).
    bool rollbackAsked;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class FyearOverTdsFailedWrite : public FyearOverTds, public testing::WithParamInterface<FailedWriteCase> {};

// The file's rows before and after must be equal, and the transaction must never be committed.
TEST_P(FyearOverTdsFailedWrite, NothingIsCommittedAndTheMessageIsShown)
{
    // Each case's options make the server fail the write in its own way.
    serve(Kind::Plain, GetParam().options);
    // Read directly from the file before the run, for the final comparison.
    const QList<QStringList> before = FinancialYearDatabase::readTable(database);
    // Started on NewYear so the rollover is attempted.
    const RunResult r = runOnNewYear({QStringLiteral("--update")});
    // A failed write must end the run with status 2.
    EXPECT_EQ(r.status, 2);
    // The case's message must reach standard error.
    EXPECT_TRUE(r.err.contains(GetParam().message)) << r.err.toStdString();
    // The success message must not be printed.
    EXPECT_FALSE(r.err.contains(QStringLiteral("Updated Successfully"))) << r.err.toStdString();
    // The first transaction begun is the one that tried to write.
    const Transaction t = writes();
    // A transaction must have begun, or there was no write to fail.
    ASSERT_NE(t.number, 0);
    // The record must stop at the statement where the write failed.
    EXPECT_EQ(t.statements, GetParam().reached);
    // The failed transaction must never be committed.
    EXPECT_FALSE(ended(QStringLiteral("commit"), t.number));
    // A rollback is expected only where the connection was still open to ask for one.
    EXPECT_EQ(ended(QStringLiteral("rollback"), t.number), GetParam().rollbackAsked);
    // Compared with the snapshot, so any committed change fails the test.
    EXPECT_EQ(FinancialYearDatabase::readTable(database), before);
}

// Builds options whose failOn entry pairs a statement text, before the '=', with the server's
// answer as NUMBER:TEXT after it.
TdsTestServer::Options failing(const QString& failure)
{
    // Every other option keeps its default.
    TdsTestServer::Options options;
    // One failing statement per call.
    options.failOn << failure;
    // Returned ready to pass to serve().
    return options;
}

// Builds options under which the server closes the connection when a statement starting with this
// text arrives.
TdsTestServer::Options dropping(const QString& prefix)
{
    // Every other option keeps its default.
    TdsTestServer::Options options;
    // One drop point per call.
    options.dropAt << prefix;
    // Returned ready to pass to serve().
    return options;
}

// A refused insert leaves the connection open, so the program asks for a rollback. A dropped
// connection records the update as "dropped", and only the driver's own prefix can be expected as
// the message.
INSTANTIATE_TEST_SUITE_P(
    Steps, FyearOverTdsFailedWrite,
    testing::Values(
        FailedWriteCase{"InsertRefused",
                        failing(QStringLiteral("Insert into FinancialYear=547:The INSERT statement conflicted with "
                                               "the CHECK constraint \"CK_FinancialYear\".")),
                        QStringLiteral("The INSERT statement conflicted with the CHECK constraint "
                                       "\"CK_FinancialYear\"."),
                        {LockedActive, CountOfNext, PlainInsert},
                        true},
        // The server's end of the connection closes as the update arrives.
        FailedWriteCase{"ConnectionDroppedBeforeTheUpdate", dropping(QStringLiteral("Update FinancialYear")),
                        QStringLiteral("[FreeTDS][SQL Server]"),
                        {LockedActive, CountOfNext, PlainInsert, Deactivate},
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

// The statements printed by a dry run must be exactly those a real run then sends, the backup
// included.
TEST_F(FyearOverTds, TheDryRunPrintsWhatTheServerThenReceives)
{
    // The Identity kind gives the longest list of statements to compare.
    serve(Kind::Identity);
    // Started on NewYear so the dry run plans a rollover.
    const RunResult dry = runOnNewYear({QStringLiteral("--update"), QStringLiteral("--dry-run")});
    // A failed dry run leaves nothing to compare, so the test stops here.
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    // The dry run reads only.
    EXPECT_TRUE(backups().isEmpty());
    // The dry run must not begin a transaction.
    EXPECT_TRUE(server->events(QStringLiteral("begin")).isEmpty());
    // Statements from every session are checked, since no session is named.
    for (const QString& text : server->statements())
        EXPECT_FALSE(text.startsWith(QStringLiteral("Insert")) || text.startsWith(QStringLiteral("Update")))
            << text.toStdString();

    // The statements the dry run printed, in order.
    QStringList printed;
    // The backup statement the dry run printed; empty if none.
    QString printedBackup;
    // "Statement\t" is 10 characters and "BackupStatement\t" is 16, so mid() keeps only the
    // statement text.
    for (const QString& line : dry.out) {
        if (line.startsWith(QStringLiteral("Statement\t")))
            printed << line.mid(10);
        else if (line.startsWith(QStringLiteral("BackupStatement\t")))
            printedBackup = line.mid(16);
    }
    // Both runs start at 09:00 on NewYear; the regex allows the seconds to differ.
    EXPECT_TRUE(rolloverBackup().match(printedBackup).hasMatch()) << printedBackup.toStdString();

    // The real run follows the dry run against the same server.
    const RunResult real = runOnNewYear({QStringLiteral("--update")});
    // The real run must succeed before its statements are compared.
    ASSERT_EQ(real.status, 0) << real.err.toStdString();
    // The transaction must hold exactly what was printed, in the same order.
    EXPECT_EQ(writes().statements, printed);
    // The dry run sent no backup, so any backup recorded here is the real run's.
    const QList<TdsTestServer::Event> backup = backups();
    // Exactly one backup, from the real run.
    ASSERT_EQ(backup.size(), 1);
    // The real backup matches the same pattern as the printed one.
    EXPECT_TRUE(rolloverBackup().match(backup[0].text()).hasMatch()) << backup[0].text().toStdString();
}

// The data backup window without a window: its own connection, with the
// login of its settings file, and one statement naming the chosen file.
TEST_F(FyearOverTds, TheBackupWindowsBackupReachesTheServer)
{
    // A second login whose password holds a quote and a semicolon; the checks below require it to
    // arrive unchanged.
    serve(Kind::Plain, {}, {QStringLiteral("backup:p'w;1")});
    // The settings line gives user, password, server and database, separated by colons; the
    // password holds no colon.
    writeFile(QStringLiteral("/Layouts/DBBackup.dll"),
              QStringLiteral("backup:p'w;1:%1:Records\r\n").arg(server->serverName()).toUtf8());
    // A destination folder inside the test's temporary folder.
    const QString destination = temp.filePath(QStringLiteral("dest"));
    // The folder must exist before the run writes its answer there.
    ASSERT_TRUE(QDir().mkpath(destination));
    // The second argument supplies the chosen destination file as a line of input to the run.
    const RunResult r = run({QStringLiteral("--backup")}, (destination + QStringLiteral("/weekly.Bak\n")).toUtf8());
    // The backup must end with status 0.
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The message names the destination folder.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Backup Saved Successfuly To Disk: ") + destination))
        << r.err.toStdString();
    // Only backup statements are counted.
    const QList<TdsTestServer::Event> backup = backups();
    // Exactly one backup statement must be sent.
    ASSERT_EQ(backup.size(), 1);
    // The file's name is joined to the folder with a backslash, as the server is told it.
    EXPECT_EQ(backup[0].text(),
              QStringLiteral("Backup Database [Records] To Disk ='") + destination + QStringLiteral("\\weekly.Bak'"));
    // Logins recorded by the server.
    const QList<TdsTestServer::Event> logins = server->events(QStringLiteral("login"));
    // One login only: the backup mode opens no other connection.
    ASSERT_EQ(logins.size(), 1);
    // The user is the settings file's, not the built-in login.
    EXPECT_EQ(logins[0].fields.value(QStringLiteral("user")).toString(), QStringLiteral("backup"));
    // The password arrives exactly as written in the settings file.
    EXPECT_EQ(logins[0].fields.value(QStringLiteral("password")).toString(), QStringLiteral("p'w;1"));
}

// A refused backup must end the run with the server's message and without the success line.
TEST_F(FyearOverTds, ABackupTheServerRefusesEndsWithItsMessage)
{
    // The server answers the backup statement with this error.
    serve(Kind::Plain, failing(QStringLiteral("Backup Database=3201:Cannot open backup device 'X'. Operating "
                                              "system error 3(The system cannot find the path specified.).")));
    // The settings file here uses the built-in login.
    writeFile(QStringLiteral("/Layouts/DBBackup.dll"),
              QStringLiteral("sa:qovnd:%1:Records\r\n").arg(server->serverName()).toUtf8());
    // A destination folder inside the test's temporary folder.
    const QString destination = temp.filePath(QStringLiteral("dest"));
    // The folder must exist before the run uses it.
    ASSERT_TRUE(QDir().mkpath(destination));
    // The destination file is supplied as a line of input, as in the previous test.
    const RunResult r = run({QStringLiteral("--backup")}, (destination + QStringLiteral("/weekly.Bak\n")).toUtf8());
    // A refused backup ends the run with status 2.
    EXPECT_EQ(r.status, 2);
    // The server's message must reach standard error.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot open backup device 'X'."))) << r.err.toStdString();
    // The success line must not be printed.
    EXPECT_FALSE(r.err.contains(QStringLiteral("Backup Saved"))) << r.err.toStdString();
    // The backup is sent once and not tried again.
    EXPECT_EQ(backups().size(), 1);
}

// The rollover's backup refused by the server: no transaction begins.
TEST_F(FyearOverTds, ARolloverWhoseBackupIsRefusedWritesNothing)
{
    // The rollover's backup is refused by the server.
    serve(Kind::Plain, failing(QStringLiteral("Backup Database=3201:Cannot open backup device.")));
    // Read directly from the file before the run, for the final comparison.
    const QList<QStringList> before = FinancialYearDatabase::readTable(database);
    // Started on NewYear so the rollover is attempted.
    const RunResult r = runOnNewYear({QStringLiteral("--update")});
    // A refused backup ends the run with status 2.
    EXPECT_EQ(r.status, 2);
    // The server's message must reach standard error.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot open backup device."))) << r.err.toStdString();
    // The success line must not be printed.
    EXPECT_FALSE(r.err.contains(QStringLiteral("Backup Saved"))) << r.err.toStdString();
    // Since the refusal comes first, the server never sees a "begin".
    EXPECT_TRUE(server->events(QStringLiteral("begin")).isEmpty());
    // The table is unchanged.
    EXPECT_EQ(FinancialYearDatabase::readTable(database), before);
}

// --restore on the server: one statement on a connection of its own to the
// server's own database, and the server's answer decides the exit status.
struct ServerRestoreCase {
    // Test-name suffix.
    const char* name;
    QString file;          // as given on the command line
    // Whether --dry-run is added to the arguments.
    bool dryRun;
    QString failure;       // the server's answer to the restore ("NUMBER:TEXT"; "": done)
    // The exit status expected from the run.
    int status;
    QStringList out;       // standard output exactly (a dry run: the lines it must hold)
    QStringList says;      // on standard error
};

void PrintTo(const ServerRestoreCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds the restore statement around the file exactly as given; the test doubles any quotes
// before comparing.
QString restoreOf(const QString& file)
{
    // The text here must match the program's statement exactly.
    return QStringLiteral("Restore Database [Records] From Disk = '") + file + QStringLiteral("' With Replace");
}

// A server-side path, in the form the server is told.
const QString ServerBackup = QStringLiteral("D:\\Backups\\010420270900_Records.bak");
// The server's answer when the database is in use.
const QString InUse =
    QStringLiteral("Exclusive access could not be obtained because the database is in use.");
// The server's answer when the backup file cannot be opened.
const QString NoDevice = QStringLiteral("Cannot open backup device 'D:\\Backups\\010420270900_Records.bak'. "
                                        "Operating system error 2(The system cannot find the file specified.).");

// Each instantiated case runs the restore test with its own ServerRestoreCase.
class FyearOverTdsRestore : public FyearOverTds, public testing::WithParamInterface<ServerRestoreCase> {};

// The restore runs on its own connection to master, outside any transaction, and the server's
// answer sets the exit status.
TEST_P(FyearOverTdsRestore, SendsOneRestoreOnItsOwnConnectionToMaster)
{
    // The case for this run.
    const ServerRestoreCase& c = GetParam();
    // Options for the server in this case.
    TdsTestServer::Options options;
    // An empty failure means the server accepts the restore.
    if (!c.failure.isEmpty())
        options.failOn << QStringLiteral("Restore Database=") + c.failure;
    // The built-in login with the Plain kind.
    serve(Kind::Plain, options);
    // Read directly from the file before the run, for the final comparison.
    const QList<QStringList> before = FinancialYearDatabase::readTable(database);

    // The file as given on the command line.
    QStringList arguments{QStringLiteral("--restore"), c.file};
    // Added only for the dry-run case.
    if (c.dryRun)
        arguments << QStringLiteral("--dry-run");
    // Run with the case's arguments.
    const RunResult r = run(arguments);
    // The exit status is the case's.
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    // A dry run's output only has to contain the case's lines.
    if (c.dryRun) {
        // Each listed line must appear somewhere in the output.
        for (const QString& line : c.out)
            EXPECT_TRUE(r.out.contains(line)) << line.toStdString() << " in " << r.out.join(u'|').toStdString();
    } else {
        // Otherwise standard output must be exactly the case's lines.
        EXPECT_EQ(r.out, c.out) << r.err.toStdString();
    }
    // Each listed text must appear on standard error.
    for (const QString& text : c.says)
        EXPECT_TRUE(r.err.contains(text)) << r.err.toStdString();
    // One line on standard error when there is something to say; none after a restore.
    EXPECT_EQ(r.err.count(u'\n'), c.says.isEmpty() ? 0 : 1) << r.err.toStdString();
    // The password must never appear on standard error.
    EXPECT_FALSE(r.err.contains(QStringLiteral("qovnd"))) << r.err.toStdString();
    // The test server only records a restore; the table stays as it was.
    EXPECT_EQ(FinancialYearDatabase::readTable(database), before);

    // The case-insensitive match, over every kind of event, catches any restore however it is
    // spelt or sent.
    QList<TdsTestServer::Event> restores;
    for (const TdsTestServer::Event& e : server->events())
        if (e.text().startsWith(QStringLiteral("Restore"), Qt::CaseInsensitive))
            restores << e;
    // A dry run must send no restore at all.
    if (c.dryRun) {
        // The dry run is read-only.
        EXPECT_TRUE(restores.isEmpty());
        // Nothing more is checked for a dry run.
        return;
    }
    // A real run sends exactly one restore.
    ASSERT_EQ(restores.size(), 1);
    // The single restore sent.
    const TdsTestServer::Event& restore = restores[0];
    // It arrived as a batch.
    EXPECT_EQ(restore.event, QStringLiteral("batch"));
    // The apostrophe in the Restored case's path must arrive doubled, as SQL quoting requires.
    EXPECT_EQ(restore.text(), restoreOf(QString(c.file).replace(u'\'', QStringLiteral("''"))));
    // Sent outside any transaction.
    EXPECT_EQ(restore.transaction(), 0);
    // Its session logged in to master, with the installation's login, and
    // sent nothing else but the driver's own setting; no other session
    // logged in to master.
    for (const TdsTestServer::Event& login : server->events(QStringLiteral("login"))) {
        // The database this login asked for.
        const QString onto = login.fields.value(QStringLiteral("database")).toString();
        // Names the session and database in any failure message.
        SCOPED_TRACE("session " + std::to_string(login.session) + " on " + onto.toStdString());
        // A login is onto master exactly when it is the restore's session.
        EXPECT_EQ(onto == QStringLiteral("master"), login.session == restore.session);
        // Every login uses the built-in user.
        EXPECT_EQ(login.fields.value(QStringLiteral("user")).toString(), QStringLiteral("sa"));
    }
    // Everything sent on the restore's session.
    QStringList sent = server->statements(restore.session);
    // The driver's own setting, every copy of it, is dropped, so that only what the program chose
    // to send remains.
    sent.removeAll(QStringLiteral("SET QUOTED_IDENTIFIER ON"));
    // Only the restore itself may be left.
    EXPECT_EQ(sent, QStringList{restore.text()});
}

// A successful restore prints one line and nothing on standard error. The dry run shows the file
// as this platform writes paths but keeps it unchanged in the statement. The in-use answer ends
// with status 1 and advice; the other server error ends with status 2.
INSTANTIATE_TEST_SUITE_P(
    Answers, FyearOverTdsRestore,
    testing::Values(
        ServerRestoreCase{"Restored",
                          QStringLiteral("D:\\Mivra's Backups\\010420270900_Records.bak"),
                          false,
                          {},
                          0,
                          {QStringLiteral("Restored the database Records from D:\\Mivra's "
                                          "Backups\\010420270900_Records.bak.")},
                          {}},
        ServerRestoreCase{"DryRun",
                          ServerBackup,
                          true,
                          {},
                          0,
                          // The file shown as this platform writes paths; sent as given.
                          {QStringLiteral("Restore\t") + paths::shownPath(ServerBackup),
                           QStringLiteral("Statement\t") + restoreOf(ServerBackup)},
                          {QStringLiteral("The restore would go ahead. Nothing was written.")}},
        ServerRestoreCase{"DatabaseInUse",
                          ServerBackup,
                          false,
                          QStringLiteral("3101:") + InUse,
                          1,
                          {},
                          {QStringLiteral("The database Records is in use, so it was not restored: close every "
                                          "program that uses it and try again"),
                           InUse}},
        ServerRestoreCase{"OtherServerError",
                          ServerBackup,
                          false,
                          QStringLiteral("3201:") + NoDevice,
                          2,
                          {},
                          {QStringLiteral("The database Records was not restored: "), NoDevice}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fyear
