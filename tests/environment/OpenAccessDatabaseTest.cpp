/*
 * Tests openAccessFile, which builds the Access connection text for Data.mdb in the data folder
 * and then creates and opens a connection. The data folder is the program folder, or the folder
 * chosen from the last line of Layouts\MivraPath.txt. The test reports Opened or Failed. A failure
 * shows one OK-only message under ApplicationTitle, and its text depends on the error number.
 * calls() lists the fake database's calls in order, and the held connection is the one kept
 * afterwards.
 */
#include "ConnectionFixture.h"

#include "environment/ConnectionStrings.h"
#include "platform/Paths.h"

namespace fyear {
namespace {

using test::NotFoundAdvice;

class OpenAccessDatabase : public test::ConnectionFixture {};

// Without a path file, the data file is the program folder's Data.mdb, opened with Exclusive=0.
// The installation's type is left as the caller set it, and no dialog is shown.
TEST_F(OpenAccessDatabase, WithoutAPathFileOpensTheProgramFoldersDatabase)
{
    service.installation().setType(QStringLiteral("whatever the caller set"));
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Opened);

    // The attributes appear in alphabetical order of their keys.
    const QString expected = QStringLiteral(
        "DBQ=C:\\Prog\\Data.mdb;Driver={Microsoft Access Driver (*.mdb)};DriverId=25;Exclusive=0;FIL=MS Access;"
        "MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;PWD=tvkqmzrwd;ReadOnly=0;SafeTransactions=0;Threads=3;"
        "UID=admin;UserCommitSync=Yes;");
    EXPECT_EQ(service.connectionString(), expected);
    EXPECT_EQ(service.installation().dataPath, QStringLiteral("C:\\Prog\\Data.mdb"));
    // Exactly one connection is created and then opened with the full text, and nothing more is
    // asked of it.
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("create"), QStringLiteral("open ") + expected}));
    ASSERT_TRUE(service.heldConnection());
    EXPECT_TRUE(service.heldConnection()->isOpen());
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    EXPECT_EQ(fakes.program.eventsProcessed, 0);
    EXPECT_EQ(service.installation().type, QStringLiteral("whatever the caller set"));
}

struct PathCase {
    const char* name;
    QString programFolder;
    QString pathFile;
    QString dataPath;
    bool fromPathFile;
};

class OpenAccessDatabasePathFile : public test::ConnectionFixture,
                                   public ::testing::WithParamInterface<PathCase> {};

TEST_P(OpenAccessDatabasePathFile, TakesTheFolderFromTheLastLine)
{
    const PathCase& c = GetParam();
    useProgramFolder(c.programFolder);
    pathFile(c.pathFile);
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Opened);

    EXPECT_EQ(service.installation().dataPath, c.dataPath);
    EXPECT_EQ(service.connectionString(), ConnectionStrings::access(c.dataPath, c.fromPathFile));
    // Exclusive=0 appears only when the folder did not come from the path file, matching
    // ConnectionStrings::access.
    EXPECT_EQ(service.connectionString().contains(QStringLiteral("Exclusive=0;")), !c.fromPathFile);
    EXPECT_EQ(calls().value(1), QStringLiteral("open ") + service.connectionString());
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

// One final line end closes the last line, so D:\Mivra followed by a line end is still read. An
// empty line after it becomes the last line, though, and sends the choice back to the program
// folder with fromPathFile false.
INSTANTIATE_TEST_SUITE_P(
    Windows, OpenAccessDatabasePathFile,
    ::testing::Values(
        PathCase{"TwoLinesLastWins", QStringLiteral("C:\\Prog"), QStringLiteral("D:\\Old\r\nC:\\Mivra\r\n"),
                 QStringLiteral("C:\\Mivra\\Data.mdb"), true},
        PathCase{"Relative", QStringLiteral("C:\\Prog"), QStringLiteral("Data2"),
                 QStringLiteral("C:\\Prog\\Data2\\Data.mdb"), true},
        PathCase{"OtherDriveTakenAsRelative", QStringLiteral("C:\\Prog"), QStringLiteral("D:\\Mivra\r\n"),
                 QStringLiteral("C:\\Prog\\D:\\Mivra\\Data.mdb"), true},
        PathCase{"DriveTestIgnoresCase", QStringLiteral("C:\\Prog"), QStringLiteral("c:\\mivra\r\n"),
                 QStringLiteral("c:\\mivra\\Data.mdb"), true},
        PathCase{"EmptyFile", QStringLiteral("C:\\Prog"), QString(), QStringLiteral("C:\\Prog\\Data.mdb"), false},
        PathCase{"EmptyLastLine", QStringLiteral("C:\\Prog"), QStringLiteral("C:\\Mivra\r\n\r\n"),
                 QStringLiteral("C:\\Prog\\Data.mdb"), false},
        // Blanks around the folder are dropped as the connection text drops
        // them, so the file named is the file opened.
        PathCase{"BlanksDropped", QStringLiteral("C:\\Prog"), QStringLiteral(" \tC:\\Mivra  "),
                 QStringLiteral("C:\\Mivra\\Data.mdb"), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Even here the folder and Data.mdb are joined with a backslash. Of two lines, the last one is
// taken.
INSTANTIATE_TEST_SUITE_P(
    Posix, OpenAccessDatabasePathFile,
    ::testing::Values(
        PathCase{"NoLine", QStringLiteral("/opt/mivra"), QString(), QStringLiteral("/opt/mivra\\Data.mdb"), false},
        PathCase{"Absolute", QStringLiteral("/opt/mivra"), QStringLiteral("/old\n/srv/mivra\n"),
                 QStringLiteral("/srv/mivra\\Data.mdb"), true},
        PathCase{"Relative", QStringLiteral("/opt/mivra"), QStringLiteral("Data2\r\n"),
                 QStringLiteral("/opt/mivra\\Data2\\Data.mdb"), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each call creates a new connection and leaves only one alive, so the earlier one does not
// outlive its replacement.
TEST_F(OpenAccessDatabase, EveryCallReplacesTheConnection)
{
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Opened);
    const Connection* first = service.heldConnection();
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Opened);
    EXPECT_NE(service.heldConnection(), first);
    EXPECT_EQ(fakes.database.connectionsCreated, 2);
    EXPECT_EQ(fakes.database.connectionsAlive, 1);
    EXPECT_TRUE(service.heldConnection()->isOpen());
}

TEST_F(OpenAccessDatabase, AFailedOpenIsShownWithTheVendorAdviceOnALineOfItsOwn)
{
    // The driver's own text is shown first, and the vendor advice follows after a carriage return
    // and line feed.
    fakes.database.failOpen = QStringLiteral("Could not use the file; it is already in use.");
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Failed);

    const test::ShownDialog shown = onlyMessage();
    EXPECT_EQ(shown.text, QStringLiteral("Could not use the file; it is already in use.\r\nContact your application vendor"));
    EXPECT_EQ(shown.style, MsgStyle::OkOnly);
    EXPECT_EQ(shown.caption, ApplicationTitle);
    // What was set before the failure stays; Conn is the new, closed object.
    EXPECT_EQ(service.installation().dataPath, QStringLiteral("C:\\Prog\\Data.mdb"));
    EXPECT_TRUE(service.connectionString().startsWith(QStringLiteral("DBQ=C:\\Prog\\Data.mdb;")));
    ASSERT_TRUE(service.heldConnection());
    EXPECT_FALSE(service.heldConnection()->isOpen());
    // Nothing is asked of a connection after its open failed.
    ASSERT_FALSE(calls().isEmpty());
    EXPECT_TRUE(calls().last().startsWith(QStringLiteral("open "))) << calls().join(u'|').toStdString();
}

TEST_F(OpenAccessDatabase, AMissingDatabaseIsNamedWhereItWasLookedFor)
{
    // C:\Mivra exists in the fake file system, so the missing file is reported rather than the
    // folder.
    pathFile(QStringLiteral("C:\\Mivra\r\n"));
    fakes.files.addFolder(QStringLiteral("C:\\Mivra"));
    fakes.database.failOpen = QStringLiteral("file gone");
    fakes.database.failOpenNumber = ErrorNumber::FileNotFound;
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text, paths::shownPath(QStringLiteral("C:\\Mivra\\Data.mdb")) + NotFoundAdvice);
    EXPECT_EQ(onlyMessage().style, MsgStyle::OkOnly);
    EXPECT_EQ(onlyMessage().caption, ApplicationTitle);
}

// A database whose very folder is missing (a mistyped program folder or
// path file) says so, rather than naming a file in a folder that is not there.
TEST_F(OpenAccessDatabase, AMissingFolderIsSaidToBeMissing)
{
    // C:\Mivar is never added to the fake file system, unlike C:\Mivra in the test above, so the
    // folder is found missing.
    pathFile(QStringLiteral("C:\\Mivar\r\n"));
    fakes.database.failOpen = QStringLiteral("file gone");
    fakes.database.failOpenNumber = ErrorNumber::FileNotFound;
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text,
              QStringLiteral("The folder %1 does not exist, so the database %2 cannot be opened.\r\nCheck the "
                             "installation's program folder and its path file (Layouts\\MivraPath.txt).")
                  .arg(paths::shownPath(QStringLiteral("C:\\Mivar")),
                       paths::shownPath(QStringLiteral("C:\\Mivar\\Data.mdb"))));
}

// A database another program holds locked past the wait names the file, the
// cause and what to do, in one message.
TEST_F(OpenAccessDatabase, ALockedDatabaseNamesTheFileTheCauseAndTheRemedy)
{
    // The driver's text appears in parentheses after the cause.
    fakes.database.failOpen = QStringLiteral("database is locked");
    fakes.database.failOpenNumber = ErrorNumber::DatabaseLocked;
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text,
              QStringLiteral("The database %1 is in use: another program holds it locked (database is locked).\r\n"
                             "Close the other programs that use it, on this computer and on the others, then try "
                             "again.")
                  .arg(paths::shownPath(QStringLiteral("C:\\Prog\\Data.mdb"))));
}

TEST_F(OpenAccessDatabase, AMissingFileBeforeTheDatabaseIsChosenNamesTheProgramFolders)
{
    pathFile(QStringLiteral("C:\\Mivra\r\n"));
    fakes.files.failRead = ErrorNumber::FileNotFound;
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text, paths::shownPath(QStringLiteral("C:\\Prog\\data.mdb")) + NotFoundAdvice);
}

// Failing to read the path file stops the call before any connection is created. The earlier
// connection stays held and open, and only one was ever created.
TEST_F(OpenAccessDatabase, AnUnreadablePathFileKeepsTheEarlierConnection)
{
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Opened);
    const Connection* earlier = service.heldConnection();
    pathFile(QStringLiteral("C:\\Mivra"));
    fakes.files.failRead = ErrorNumber::PermissionDenied;
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Failed);

    EXPECT_EQ(onlyMessage().text,
              QStringLiteral("Simulated failure: read C:\\Prog\\Layouts\\MivraPath.txt\r\nContact your application vendor"));
    EXPECT_EQ(service.heldConnection(), earlier);
    EXPECT_TRUE(service.heldConnection()->isOpen());
    EXPECT_EQ(fakes.database.connectionsCreated, 1);
}

// The PWD value is removed from the message wherever it appears, while the text up to PWD= is
// kept.
TEST_F(OpenAccessDatabase, ADriverThatEchoesTheConnectionStringDoesNotShowThePassword)
{
    fakes.database.failOpen = QStringLiteral(
        "Invalid connection string attribute: DBQ=C:\\Prog\\Data.mdb;PWD=tvkqmzrwd; (not a valid password: tvkqmzrwd)");
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Failed);
    const QString text = onlyMessage().text;
    EXPECT_FALSE(text.contains(QStringLiteral("tvkqmzrwd"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Invalid connection string attribute: DBQ=C:\\Prog\\Data.mdb;PWD=")));
}

} // namespace
} // namespace fyear
