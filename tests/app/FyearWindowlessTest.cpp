// The built program, windowless, on installations in temporary folders with
// the embedded database engine.

#include "FyearInstallation.h"

#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "support/FinancialYearFixture.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace fyear {
namespace {

using test::FinancialYearFixture;
using test::FyearWindowless;
using StoredValue = test::FinancialYearFixture::Value;
using test::Heading;
using test::RunResult;

// With three stored years the listing has seven lines: the location, the data file, the heading,
// one line per stored year, then the year after the active one. Status 0 and an empty standard
// error show that nothing was reported.
TEST_F(FyearWindowless, VelListsTheAccessFileAndTheNextYear)
{
    createAccess(threeYears());
    const RunResult r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    // Out of the seven lines, 0 and 1 are the location and file lines, 2 is the heading, 3 to 5
    // are the stored years and 6 is the proposed next year. The assertion stops the test before
    // any index beyond the end is read.
    ASSERT_EQ(r.out.size(), 7) << r.out.join(u'\n').toStdString();
    EXPECT_EQ(r.out[0], QStringLiteral("Location\tACC"));
    EXPECT_EQ(r.out[1], QStringLiteral("FileName\t") + shown(program + QStringLiteral("/Data.mdb")));
    EXPECT_EQ(r.out[2], Heading);
    EXPECT_TRUE(r.out[3].startsWith(QStringLiteral("1\t01/04/2022\t31/03/2023\t01/04/2022\t/22-23\tFalse\tMV01\t")))
        << r.out[3].toStdString();
    EXPECT_TRUE(r.out[5].startsWith(QStringLiteral("3\t01/04/2024\t31/03/2025\t01/04/2024\t/24-25\tTrue\tMV01\t")))
        << r.out[5].toStdString();
    // The next year is numbered one past the last row (3 to 4), and each date moves on by a year
    // (01/04/2024 becomes 01/04/2025). It is still active. Fields 7 and 8, joined by a tab, are
    // copied from the active row, and the line ends in the marker "next".
    EXPECT_EQ(r.out[6], QStringLiteral("4\t01/04/2025\t31/03/2026\t01/04/2025\t/25-26\tTrue\tMV01\t")
                            + r.out[5].section(u'\t', 7, 8) + QStringLiteral("\tnext"));
}

TEST_F(FyearWindowless, ATypeFileChoosesKa5AndShowsTheAccessFileAsItsDatabase)
{
    createAccess(threeYears());
    // The type file holds "ACC" plus a line break. It picks the Access file in the same way
    // whether or not --ka5 is given.
    writeFile(QStringLiteral("/Layouts/DBType.dll"), "ACC\r\n");
    // Both command lines must produce the same listing, so the loop runs the same checks on each.
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("--ka5")}}) {
        const RunResult r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        ASSERT_EQ(r.out.size(), 7);
        EXPECT_EQ(r.out[0], QStringLiteral("Location\tACC"));
        EXPECT_EQ(r.out[1], QStringLiteral("FileName\t") + shown(program + QStringLiteral("/Data.mdb")));
        EXPECT_TRUE(r.out[6].startsWith(QStringLiteral("4\t01/04/2025\t"))) << r.out[6].toStdString();
        EXPECT_TRUE(r.out[6].endsWith(QStringLiteral("\tnext")));
    }
    // The connection prepared the installation's working folders.
    EXPECT_TRUE(QDir(program + QStringLiteral("/temp/All")).exists());
}

TEST_F(FyearWindowless, Ka5OnAnEmbeddedServerListsTheServersDatabase)
{
    const QString server = temp.filePath(QStringLiteral("server"));
    // The server is created in a temporary folder with database Mivra, login sa and the three
    // years. The settings below point the program at it under the name SRV1.
    FinancialYearDatabase::createServer(server, QStringLiteral("Mivra"), QStringLiteral("sa"),
                                        QStringLiteral("qovnd"), threeYears(),
                                        FinancialYearDatabase::SessionIdKind::Identity, true);
    writeFile(QStringLiteral("/Layouts/DBType.dll"), "SQL\r\n");
    writeFile(QStringLiteral("/Report/DatabaseType.dll"), "1\r\n");
    UserSettingsStore settings = test::userSettingsAt(config);
    settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                      QStringLiteral("DataBaseName"), QStringLiteral("Mivra"));
    settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                      QStringLiteral("ServerName"), QStringLiteral("SRV1"));
    // This setting maps the server name SRV1 to the folder that holds the embedded server. Without
    // it the name in MivraServer would lead nowhere.
    settings.setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"), QStringLiteral("SRV1"), server);

    const RunResult r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 7) << r.err.toStdString();
    // On a server, the location line shows the server name and the file line shows the database
    // name, not a file path.
    EXPECT_EQ(r.out[0], QStringLiteral("Location\tSRV1"));
    EXPECT_EQ(r.out[1], QStringLiteral("FileName\tMivra"));
    EXPECT_TRUE(r.out[6].startsWith(QStringLiteral("4\t01/04/2025\t31/03/2026\t01/04/2025\t/25-26\tTrue\t")))
        << r.out[6].toStdString();
    EXPECT_TRUE(r.out[6].endsWith(QStringLiteral("\tnext")));
}

// With no rows there is no active year. The run fails with status 2 and the vendor message, and
// the listing keeps only its first three lines, ending in the heading.
TEST_F(FyearWindowless, AnEmptyTableListsOnlyTheHeadingsAndAsksForTheVendor)
{
    createAccess({});
    const RunResult r = run({QStringLiteral("--vel")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("Financial Year: Please Contact Your Vendor!!!\n"));
    ASSERT_EQ(r.out.size(), 3);
    EXPECT_EQ(r.out[2], Heading);
}

TEST_F(FyearWindowless, NoActiveRowListsTheYearsWithoutANextOne)
{
    QList<FinancialYearRow> rows = threeYears();
    // Clearing the last row's flag leaves no active row at all. All three years are still listed
    // (six lines), but there is no seventh line.
    rows.last().isActive = false;
    createAccess(rows);
    const RunResult r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("Financial Year: Please Contact Your Vendor!!!\n"));
    ASSERT_EQ(r.out.size(), 6);
    EXPECT_FALSE(r.out.join(u'\n').contains(QStringLiteral("next")));
}

TEST_F(FyearWindowless, SeveralActiveRowsFollowOnFromTheFirstReturned)
{
    QList<FinancialYearRow> rows = threeYears();
    // Year 1 is made active as well as year 3. The next year is built from whichever active row
    // comes first, so it is year 2 and not year 4.
    rows.first().isActive = true;
    createAccess(rows);
    const RunResult r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 7);
    // Both year 1 and year 3 are active; the database returns year 1 first.
    EXPECT_TRUE(r.out[6].startsWith(QStringLiteral("2\t01/04/2023\t31/03/2024\t01/04/2023\t/23-24\tTrue\t")))
        << r.out[6].toStdString();
}

TEST_F(FyearWindowless, ANullOrUnreadableDateIsReportedAndTheListingStays)
{
    // Each case spoils one date cell of the active (last) row: a null start date, or an end date
    // stored as text that is no date.
    const struct {
        const char* column;
        StoredValue value;
    } activeYearCells[] = {
        {"SDOFY", StoredValue::null()},
        {"EDOFY", StoredValue::text(QStringLiteral("the end"))},
    };
    for (const auto& cell : activeYearCells) {
        const std::string stored = (QString::fromLatin1(cell.column) + u'=' + cell.value.describe()).toStdString();
        // The fixture writes the three years and then overwrites only the named cell of the last
        // row, so each case changes a single value.
        FinancialYearFixture().add(threeYears()).setLast(QString::fromLatin1(cell.column), cell.value)
            .writeFile(accessFile());
        const RunResult r = run({});
        EXPECT_EQ(r.status, 2) << stored;
        EXPECT_EQ(r.err, QStringLiteral("Financial Year: Type mismatch\n")) << stored;
        ASSERT_EQ(r.out.size(), 6) << stored;
        EXPECT_TRUE(r.out[5].startsWith(QStringLiteral("3\t")));
        EXPECT_FALSE(r.out.join(u'\n').contains(QStringLiteral("next")));
    }
}

// createAccess is never called here, so the data file does not exist when any of these commands
// runs.
TEST_F(FyearWindowless, AMissingDatabaseIsReportedThenEndsTheRun)
{
    // The listing, and every command that would have gone on from it.
    const QStringList commands[] = {{},
                                    {QStringLiteral("--update")},
                                    {QStringLiteral("--update"), QStringLiteral("--catch-up")},
                                    {QStringLiteral("--update"), QStringLiteral("--if-due")},
                                    {QStringLiteral("--update"), QStringLiteral("--dry-run")}};
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const RunResult r = run(command);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.join(u'\n').toStdString();
        // The connection's own message alone: a failure already reported ends
        // the command, with no follow-on from a listing on a closed connection
        // or from an update with nothing listed.
        const QStringList messages = r.err.split(QStringLiteral("Financial Year: "), Qt::SkipEmptyParts);
        ASSERT_EQ(messages.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("Not Found software requires this file to run properly")))
            << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Operation is not allowed"))) << r.err.toStdString();
    }
}

// A database that another program holds locked is waited for, and one line
// says so when the wait starts; then the run goes on once the lock is gone,
// or ends with the one message that names the file, the cause and what to
// do when it stayed locked past the wait. The lock is a real one, held here
// by a connection of this process for at most a minute.
TEST_F(FyearWindowless, ALockedDatabaseIsWaitedForWithALineThatSaysSo)
{
    // The fixture's access file is locked from a second thread of this test process while the
    // program runs as a separate process.
    createAccess(threeYears());
    const QString waiting = QStringLiteral("Financial Year: Waiting for %1: another program is using it…\n")
                                .arg(shown(accessFile()));
    // Each case sets how long the lock is held, the status expected, and the exact text expected
    // on standard error.
    struct Case {
        const char* name;
        int holdMs; // at most; the lock is let go when the run has ended in any case
        int status;
        QString err;
    };
    const Case cases[] = {
        {"let go after two seconds", 2'000, 0, waiting},
        {"held past the wait", 60'000, 2,
         waiting
             + QStringLiteral("Financial Year: The database %1 is in use: another program holds it locked (database "
                              "is locked).\nClose the other programs that use it, on this computer and on the others, "
                              "then try again.\n")
                   .arg(shown(accessFile()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<void> holding;
        std::promise<void> runEnded;
        // The thread opens its own connection and takes an exclusive transaction. It signals once
        // the lock is held, then keeps it until holdMs runs out or the run is reported over,
        // whichever comes first.
        std::thread other([&] {
            try {
                EmbeddedConnection connection{RegionalSettings()};
                connection.openFile(accessFile());
                connection.execute(QStringLiteral("Begin Exclusive Transaction"));
                holding.set_value();
                runEnded.get_future().wait_for(std::chrono::milliseconds(c.holdMs));
            } catch (const RunTimeError& e) {
                ADD_FAILURE() << e.description().toStdString();
                // Signalling even on failure keeps the main thread from waiting forever on
                // holding. The recorded failure explains why the run result that follows is wrong.
                holding.set_value();
            }
        });
        // The run starts only once the lock is certainly held, so the waiting line is always
        // expected first.
        holding.get_future().wait();
        const RunResult r = run({});
        // Telling the thread the run is over lets it drop the lock at once rather than sitting out
        // the full minute. Joining before the checks means the next case starts with the file
        // unlocked.
        runEnded.set_value();
        other.join();
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_EQ(r.err, c.err);
        // A run that gets past the lock lists all seven lines. A run that gives up lists nothing.
        EXPECT_EQ(r.out.size(), c.status == 0 ? 7 : 0) << r.out.join(u'\n').toStdString();
    }
}

TEST_F(FyearWindowless, Ka5WithoutTypeFileIsASilentFatalStop)
{
    createAccess(threeYears());
    // --ka5 with no type file ends with status 3 and prints nothing on either stream.
    const RunResult r = run({QStringLiteral("--ka5")});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, QString());
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(FyearWindowless, AnUnknownConnectionTypeIsAFatalStop)
{
    createAccess(threeYears());
    // Lowercase "sql" is not taken as a connection type, while "SQL" selects a server elsewhere in
    // this document. The match is therefore case-sensitive.
    writeFile(QStringLiteral("/Layouts/DBType.dll"), "sql\r\n");
    const RunResult r = run({});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, QStringLiteral("Financial Year: Connection Type not Found.\n"));
}

TEST_F(FyearWindowless, TheBackupRunsWithoutAWindowIntoTheFolderReadFromInput)
{
    const QString server = temp.filePath(QStringLiteral("server"));
    const QString destination = temp.filePath(QStringLiteral("dest"));
    ASSERT_TRUE(QDir().mkpath(destination));
    FinancialYearDatabase::createServer(server, QStringLiteral("Records"), QStringLiteral("sa"),
                                        QStringLiteral("qovnd"), threeYears(),
                                        FinancialYearDatabase::SessionIdKind::Identity, true);
    test::userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"),
                                      QStringLiteral("EMB"), server);
    // The colon-separated fields match the login, the password, the server name EMB and the
    // database Records set up above.
    writeFile(QStringLiteral("/Layouts/DBBackup.dll"), "sa:qovnd:EMB:Records\r\n");

    // The destination file name is given on standard input, ending in a line break. The backup
    // must leave exactly one file in that folder.
    const RunResult r = run({QStringLiteral("--backup")}, (destination + QStringLiteral("/weekly.Bak\n")).toUtf8());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Information...: Backup Saved Successfuly To Disk: ") + destination))
        << r.err.toStdString();
    EXPECT_EQ(QDir(destination).entryList(QDir::Files).size(), 1);

    // Without an answer there is no destination.
    const RunResult refused = run({QStringLiteral("--backup")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Please Select a Valid Location."))) << refused.err.toStdString();
}

TEST_F(FyearWindowless, ABadCommandLineIsRefused)
{
    // --vel and --ka5 together are rejected with the usage text and status 2.
    const RunResult r = run({QStringLiteral("--vel"), QStringLiteral("--ka5")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Usage:")));
}

// --- Faults found by trying the program as a new operator would ----------------

class FyearWindowlessFaults : public FyearWindowless {
protected:
    QString serverFolder() const { return temp.filePath(QStringLiteral("server")); }

    // Ka5 on the embedded server SRV1, database Mivra, login sa / qovnd.
    void createServer(const QList<FinancialYearRow>& rows, const QString& databaseSetting = QStringLiteral("Mivra"))
    {
        // Rows passed in a plain list are wrapped in a fixture with identity session IDs before
        // being written, as the server tests expect.
        createServer(FinancialYearFixture(FinancialYearFixture::SessionId::Identity).add(rows), databaseSetting);
    }
    void createServer(const FinancialYearFixture& table, const QString& databaseSetting = QStringLiteral("Mivra"))
    {
        // The server's database is always named Mivra. The database name in the settings can
        // differ, which lets a test put a different name there and check that it is refused.
        table.writeServer(serverFolder(), QStringLiteral("Mivra"), QStringLiteral("sa"), QStringLiteral("qovnd"));
        writeFile(QStringLiteral("/Layouts/DBType.dll"), "SQL\r\n");
        writeFile(QStringLiteral("/Report/DatabaseType.dll"), "1\r\n");
        UserSettingsStore settings = test::userSettingsAt(config);
        settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                          QStringLiteral("DataBaseName"), databaseSetting);
        settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                          QStringLiteral("ServerName"), QStringLiteral("SRV1"));
        settings.setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"), QStringLiteral("SRV1"),
                          serverFolder());
    }
    // The three years, the active one's IsActive stored as isActive, as another tool would leave it.
    static FinancialYearFixture threeYearsActiveAs(const StoredValue& isActive,
                                                   FinancialYearFixture::SessionId sessionId)
    {
        FinancialYearFixture table(sessionId);
        // setLast replaces only the active row's IsActive cell, leaving the other two years as
        // threeYears() built them.
        table.add(threeYears()).setLast(QStringLiteral("IsActive"), isActive);
        return table;
    }
};

TEST_F(FyearWindowlessFaults, EveryStoredTrueIsFoundAsTheActiveYear)
{
    // How other tools store a yes/no True: Access's -1, the word in any case, any number but 0.
    const StoredValue stored[] = {StoredValue::number(-1), StoredValue::text(QStringLiteral("True")),
                                  StoredValue::text(QStringLiteral("TRUE")), StoredValue::number(2)};
    // The same stored values are tried once in the access file (plain session IDs) and once on the
    // server (identity session IDs).
    for (const bool server : {false, true}) {
        for (const StoredValue& value : stored) {
            SCOPED_TRACE((server ? "server IsActive=" : "access file IsActive=") + value.describe().toStdString());
            if (server)
                createServer(threeYearsActiveAs(value, FinancialYearFixture::SessionId::Identity));
            else
                threeYearsActiveAs(value, FinancialYearFixture::SessionId::Plain).writeFile(accessFile());
            const RunResult r = run({});
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            ASSERT_EQ(r.out.size(), 7) << r.err.toStdString();
            // Field 5 of the third year's line must read True, whatever form the value was stored
            // in.
            EXPECT_EQ(r.out[5].section(u'\t', 5, 5), QStringLiteral("True"));
            EXPECT_TRUE(r.out[6].startsWith(QStringLiteral("4\t01/04/2025\t31/03/2026\t01/04/2025\t/25-26\tTrue\t")))
                << r.out[6].toStdString();
            EXPECT_TRUE(r.out[6].endsWith(QStringLiteral("\tnext")));
        }
    }
}

TEST_F(FyearWindowlessFaults, StoredFalsesAreNotTakenForTheActiveYear)
{
    // Zero, the text "False", the text "no" and null must all be read as not active, which leaves
    // no active row.
    for (const StoredValue& value : {StoredValue::number(0), StoredValue::text(QStringLiteral("False")),
                                     StoredValue::text(QStringLiteral("no")), StoredValue::null()}) {
        SCOPED_TRACE(value.describe().toStdString());
        threeYearsActiveAs(value, FinancialYearFixture::SessionId::Plain).writeFile(accessFile());
        const RunResult r = run({});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, QStringLiteral("Financial Year: Please Contact Your Vendor!!!\n"));
        EXPECT_FALSE(r.out.join(u'\n').contains(QStringLiteral("next")));
    }
}

TEST_F(FyearWindowlessFaults, AnActiveYearEndingIn9999HasNoNextYear)
{
    QList<FinancialYearRow> rows = threeYears();
    // The active year now ends on 31/03/9999. Moving that date on by a year would need the year
    // 10000, so no next year can be built.
    rows.last().sdofy = rows.last().odofy = QDate(9998, 4, 1);
    rows.last().edofy = QDate(9999, 3, 31);
    createAccess(rows);
    const RunResult r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("Financial Year: The date 31/03/9999 cannot be moved on by a year: dates end "
                                    "with the year 9999.\n"));
    ASSERT_EQ(r.out.size(), 6) << r.out.join(u'\n').toStdString();
    EXPECT_TRUE(r.out[5].startsWith(QStringLiteral("3\t01/04/9998\t31/03/9999\t")));
    // Only the stored years are listed, and no date with the year 10000 appears anywhere.
    EXPECT_FALSE(r.out.join(u'\n').contains(QStringLiteral("10000")));
}

TEST_F(FyearWindowlessFaults, ALoginFailureKeepsTheServersWordsAndTheLoginName)
{
    // A password that is a word of the server's message, and one that is the login name itself.
    for (const char* login : {"sa:user", "sa:sa"}) {
        SCOPED_TRACE(login);
        createServer(threeYears());
        // The login file holds the login name and password, separated by a colon, in place of
        // those the server was created with.
        writeFile(QStringLiteral("/Layouts/DBID.dll"), login);
        const RunResult r = run({});
        EXPECT_EQ(r.status, 2);
        // The server's words, then the remedy on a line of its own.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Financial Year: Login failed for user 'sa'.\nContact your "
                                                    "application vendor\n")))
            << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("****"))) << r.err.toStdString();
    }
}

TEST_F(FyearWindowlessFaults, AnUnreadableSettingsFileIsAFailureInEveryMode)
{
#ifdef Q_OS_WIN
    // The per-user settings hold a value that is no text where the program
    // reads its first one, the regional settings.
    const QString where =
        test::userSettingsAt(config).sectionKey(PlatformSettings::Application, PlatformSettings::RegionalSection);
    // A four-byte binary value is stored where the program expects the short date as text.
    const DWORD number = 42;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, where.toStdWString().c_str(),
                              PlatformSettings::ShortDateKey.toStdWString().c_str(), REG_BINARY, &number,
                              sizeof number),
              ERROR_SUCCESS);
    // Named as the program sees it: its HKEY_CURRENT_USER is the test's key.
    const QString unreadable =
        QStringLiteral("HKEY_CURRENT_USER\\")
        + RegistrySettingsStore().sectionKey(PlatformSettings::Application, PlatformSettings::RegionalSection);
#else
    // The per-user settings file is a folder.
    const QString unreadable = config + QStringLiteral("/fyear/fyear.ini");
    ASSERT_TRUE(QDir().mkpath(unreadable));
#endif
    createAccess(threeYears());
    // Both the listing and the backup must fail with status 2. The message must name the
    // unreadable settings, and the C++ runtime's text for an uncaught exception must not appear.
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("--backup")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const RunResult r = run(arguments);
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Financial Year: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(unreadable)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("terminate called"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(FyearWindowlessFaults, ANameThatWouldRedirectTheConnectionIsRefused)
{
    // A second server that the ";" would reach.
    const QString other = temp.filePath(QStringLiteral("other"));
    // A second, fully working server is registered as OTHER. If the name were passed into the
    // connection unchanged, the run would reach it and succeed.
    FinancialYearDatabase::createServer(other, QStringLiteral("Mivra"), QStringLiteral("sa"), QStringLiteral("qovnd"),
                                        threeYears(), FinancialYearDatabase::SessionIdKind::Identity, true);
    test::userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"),
                                      QStringLiteral("OTHER"), other);
    // The database name in the settings carries ";Server=OTHER". The server still holds Mivra, so
    // only the setting differs.
    createServer(threeYears(), QStringLiteral("Mivra;Server=OTHER"));
    const RunResult r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Financial Year: The database name \"Mivra;Server=OTHER\" cannot be "
                                                "used to connect: it holds \";\".")))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.join(u'\n').toStdString();

    // The backup window's own connection refuses it alike.
    const QString destination = temp.filePath(QStringLiteral("dest"));
    ASSERT_TRUE(QDir().mkpath(destination));
    // Here the server field of the backup file holds the ";". Split on colons, the fields are sa,
    // qovnd, SRV1;Server=OTHER and Mivra.
    writeFile(QStringLiteral("/Layouts/DBBackup.dll"), "sa:qovnd:SRV1;Server=OTHER:Mivra\r\n");
    const RunResult backup =
        run({QStringLiteral("--backup")}, (destination + QStringLiteral("/weekly.Bak\n")).toUtf8());
    EXPECT_EQ(backup.status, 2);
    EXPECT_TRUE(backup.err.contains(QStringLiteral("The server name \"SRV1;Server=OTHER\" cannot be used to connect")))
        << backup.err.toStdString();
    // The refused backup must write nothing into the destination.
    EXPECT_TRUE(QDir(destination).isEmpty());
}

TEST_F(FyearWindowlessFaults, ADataFileThatIsNoDatabaseIsNamedAsSuch)
{
    const QString expected = QStringLiteral("Financial Year: The file ") + shown(program + QStringLiteral("/Data.mdb"))
                             + QStringLiteral(" is not a database the program can open.");
    struct Case { const char* name; std::function<void()> make; };
    // The three cases cover a text file, an empty file and a folder, each standing where the data
    // file is expected.
    const Case cases[] = {
        {"text file", [&] { writeFile(QStringLiteral("/Data.mdb"), "Standard Jet DB? no, just text\r\n"); }},
        {"empty file", [&] { writeFile(QStringLiteral("/Data.mdb"), QByteArray()); }},
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(accessFile())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the file and a folder of that name are removed first, so that no case inherits what
        // the one before it left behind.
        QFile::remove(accessFile());
        QDir(accessFile()).removeRecursively();
        c.make();
        const RunResult r = run({});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.startsWith(expected)) << r.err.toStdString();
        // Besides naming the file, the message must not contain the substring checked here.
        EXPECT_FALSE(r.err.contains(QStringLiteral("river"))) << r.err.toStdString();
    }
}

} // namespace
} // namespace fyear
