/*
 * Drives InstallationService::connectByType through the ConnectionFixture's in-memory files,
 * settings, dialogs, program and database, then reads back what the call showed, created, saved
 * and opened. Each test arranges an installation type and files, calls connectByType once, and
 * checks the recorded dialogs, the database call log and the folder log. Type "ACC" creates or
 * reveals the working folders and opens one connection whose path comes from the first line of a
 * path file. Type "SQL" reads or asks for a settings-set number, takes server and database names
 * from that set, may take the login from a login file, and opens twice. The ConnectOutcome value
 * keeps Opened, Failed and FatalStop apart, and a failure message makes the call Failed even when
 * a connection opened.
 */
#include "ConnectionFixture.h"

#include "environment/ConnectionStrings.h"
#include "platform/Paths.h"

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace fyear {
namespace {

using test::NotFoundAdvice;
using test::ShownDialog;

// The string expected for settings set 1 with the built-in login: the padded names "  SRV " and "
// DB  " appear trimmed, and user and password sit in single quotes.
const QString SqlString = QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=DB;User Id='sa';Password='qovnd'");

class ConnectDatabase : public test::ConnectionFixture {
protected:
    // A Ka5 installation on SQL Server, settings set 1, built-in login.
    void sqlInstallation()
    {
        // The number file holds set 1, and set 1's names carry extra spaces so that each test
        // using this helper also checks that they are trimmed.
        service.installation().setType(QStringLiteral("SQL"));
        settingsNumberFile(QStringLiteral("1\r\n"));
        serverSettings(1, QStringLiteral("  SRV "), QStringLiteral(" DB  "));
    }
    // The file log keeps every operation in call order, so filtering it gives the folder creations
    // in the order they were made.
    QStringList createdFolders() const { return fakes.files.log.filter(QStringLiteral("createFolder ")); }
};

// --- Working folders -------------------------------------------------------

TEST_F(ConnectDatabase, CreatesTheMissingWorkingFoldersInOrder)
{
    // With no folders added, all four are missing; the expected order creates temp before its
    // child temp\All.
    service.installation().setType(QStringLiteral("ACC"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    EXPECT_EQ(createdFolders(),
              (QStringList{QStringLiteral("createFolder C:\\Prog\\temp"), QStringLiteral("createFolder C:\\Prog\\Images"),
                           QStringLiteral("createFolder C:\\Prog\\temp\\All"),
                           QStringLiteral("createFolder C:\\Prog\\Layouts")}));
    // Newly created folders get no attribute change.
    EXPECT_TRUE(fakes.files.log.filter(QStringLiteral("setAttributesNormal")).isEmpty());
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

TEST_F(ConnectDatabase, LeavesExistingWorkingFoldersAlone)
{
    for (const char* name : {"\\temp", "\\Images", "\\temp\\All", "\\Layouts"})
        fakes.files.addFolder(at(QString::fromLatin1(name)));
    service.installation().setType(QStringLiteral("ACC"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    EXPECT_TRUE(createdFolders().isEmpty());
    EXPECT_TRUE(fakes.files.log.filter(QStringLiteral("setAttributesNormal")).isEmpty());
}

TEST_F(ConnectDatabase, MakesHiddenTempFoldersVisibleInsteadOfCreatingThem)
{
    for (const char* name : {"\\temp", "\\Images", "\\temp\\All", "\\Layouts"})
        fakes.files.addFolder(at(QString::fromLatin1(name)));
    // Images is hidden as well, yet the expected log sets only the two temp folders to normal, so
    // a hidden Images folder is left as it is.
    fakes.files.setHidden(at(QStringLiteral("\\temp")));
    fakes.files.setHidden(at(QStringLiteral("\\temp\\All")));
    fakes.files.setHidden(at(QStringLiteral("\\Images")));
    service.installation().setType(QStringLiteral("ACC"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);

    EXPECT_TRUE(createdFolders().isEmpty());
    EXPECT_EQ(fakes.files.log.filter(QStringLiteral("setAttributesNormal")),
              (QStringList{QStringLiteral("setAttributesNormal C:\\Prog\\temp"),
                           QStringLiteral("setAttributesNormal C:\\Prog\\temp\\All")}));
    // folderListed shows that temp\All is visible again after its attributes were set to normal.
    EXPECT_TRUE(fakes.files.folderListed(at(QStringLiteral("\\temp\\All"))));
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    EXPECT_TRUE(service.heldConnection()->isOpen());
}

// Two runs started at the same moment both find a folder missing; the one
// that creates it second finds the name taken, by the folder it wanted.
TEST_F(ConnectDatabase, AFolderAnotherRunMadeMeanwhileIsTakenAsMade)
{
    service.installation().setType(QStringLiteral("ACC"));
    // The hook runs when a folder is created and puts the folder in place first if it is absent,
    // so the creation meets a name already taken by the folder it wanted.
    fakes.files.onCreateFolder = [this](const QString& path) {
        if (!fakes.files.folderExists(path))
            fakes.files.addFolder(path);
    };
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    // All four creations are still attempted and logged; the folder found in place counts as made.
    EXPECT_EQ(createdFolders().size(), 4);
    for (const char* name : {"\\temp", "\\Images", "\\temp\\All", "\\Layouts"})
        EXPECT_TRUE(fakes.files.folderListed(at(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    EXPECT_TRUE(service.heldConnection()->isOpen());
}

// What took the name meanwhile is a file, not the folder: that still stops.
TEST_F(ConnectDatabase, AFileMadeMeanwhileWhereAFolderBelongsStopsTheConnection)
{
    service.installation().setType(QStringLiteral("ACC"));
    // Here the hook puts an empty file at each folder path, so the name is taken by something that
    // is not a folder.
    fakes.files.onCreateFolder = [this](const QString& path) { fakes.files.addFile(path, QString()); };
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    const ShownDialog shown = onlyMessage();
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Path/File access error"))) << shown.text.toStdString();
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(ConnectDatabase, AFolderThatCannotBeCreatedStopsTheConnection)
{
    service.installation().setType(QStringLiteral("ACC"));
    // Every folder creation fails, so the first one tried, temp, stops the call, and its path is
    // the one the message names.
    fakes.files.failCreateFolder = ErrorNumber::PermissionDenied;
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    const ShownDialog shown = onlyMessage();
    // A failure message is the error text, a CR LF, then the vendor advice, in an OK-only box
    // under the application title.
    EXPECT_EQ(shown.text,
              QStringLiteral("Simulated failure: create folder C:\\Prog\\temp\r\nContact your application vendor"));
    EXPECT_EQ(shown.style, MsgStyle::OkOnly);
    EXPECT_EQ(shown.caption, ApplicationTitle);
    EXPECT_TRUE(calls().isEmpty());
    // The call stopped before any database call and before events were processed.
    EXPECT_EQ(fakes.program.eventsProcessed, 0);
}

// --- Access ------------------------------------------------------------------

struct AccessCase {
    // Used as the test name.
    const char* name;
    // Content of the path file; nullopt means no path file exists.
    std::optional<QString> pathFile;
    // The database path the call is expected to derive and store.
    QString dataPath;
    // Whether the path came from the path file; the expected string contains "Exclusive=0;" only
    // when it did not.
    bool fromPathFile;
};

class ConnectDatabaseAccess : public ConnectDatabase, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(ConnectDatabaseAccess, OpensTheFolderOfTheFirstLineAsItIs)
{
    const AccessCase& c = GetParam();
    if (c.pathFile)
        pathFile(*c.pathFile);
    service.installation().setType(QStringLiteral("ACC"));
    // -1 means processEvents was never reached; the hook records how many database calls came
    // before it.
    qsizetype callsBeforeEvents = -1;
    fakes.program.onProcessEvents = [&] { callsBeforeEvents = fakes.database.log.calls.size(); };
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);

    const QString cs = ConnectionStrings::access(c.dataPath, c.fromPathFile);
    EXPECT_EQ(service.connectionString(), cs);
    EXPECT_EQ(service.connectionString().contains(QStringLiteral("Exclusive=0;")), !c.fromPathFile);
    EXPECT_EQ(service.installation().dataPath, c.dataPath);
    // For Access the database name repeats the data path and the server name holds the type.
    EXPECT_EQ(service.installation().databaseName, c.dataPath);
    EXPECT_EQ(service.installation().serverName, QStringLiteral("ACC"));
    // Access makes one connection: a create and an open with the derived string, with no timeout
    // call.
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("create"), QStringLiteral("open ") + cs}));
    EXPECT_EQ(fakes.program.eventsProcessed, 1);
    // Zero calls before the hook means events are processed before the connection is created.
    EXPECT_EQ(callsBeforeEvents, 0);
    EXPECT_TRUE(service.heldConnection()->isOpen());
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    EXPECT_EQ(prompts(), 0);
}

// Worked cases: "D:\Old\r\n..." gives D:\Old\Data.mdb because only the first line counts; an empty
// file gives the text "NoText" and so NoText\Data.mdb; an empty or all-blank first line falls back
// to C:\Prog\Data.mdb and counts as not from the file; a relative line such as "Data2" is used
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectDatabaseAccess,
    ::testing::Values(
        AccessCase{"NoPathFile", std::nullopt, QStringLiteral("C:\\Prog\\Data.mdb"), false},
        AccessCase{"TwoLinesFirstWins", QStringLiteral("D:\\Old\r\nC:\\Mivra\r\n"), QStringLiteral("D:\\Old\\Data.mdb"), true},
        AccessCase{"FirstLineTrimmed", QStringLiteral("  C:\\Mivra  \r\n"), QStringLiteral("C:\\Mivra\\Data.mdb"), true},
        AccessCase{"NoLineGivesNoText", QString(), QStringLiteral("NoText\\Data.mdb"), true},
        AccessCase{"EmptyFirstLine", QStringLiteral("\r\nC:\\Mivra"), QStringLiteral("C:\\Prog\\Data.mdb"), false},
        AccessCase{"BlankFirstLine", QStringLiteral("   \r\n"), QStringLiteral("C:\\Prog\\Data.mdb"), false},
        AccessCase{"RelativeLineUsedAsItIs", QStringLiteral("Data2"), QStringLiteral("Data2\\Data.mdb"), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectDatabase, AMissingAccessDatabaseIsNamedWhereItWasLookedFor)
{
    // The path file points at D:\Old, and that folder exists, so only the database open fails.
    pathFile(QStringLiteral("D:\\Old\r\n"));
    fakes.files.addFolder(QStringLiteral("D:\\Old"));
    service.installation().setType(QStringLiteral("ACC"));
    fakes.database.failOpen = QStringLiteral("gone");
    fakes.database.failOpenNumber = ErrorNumber::FileNotFound;
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    // A FileNotFound open names the database at the path it was looked for, D:\Old\Data.mdb, in
    // the form paths::shownPath gives, then the not-found advice.
    EXPECT_EQ(onlyMessage().text, paths::shownPath(QStringLiteral("D:\\Old\\Data.mdb")) + NotFoundAdvice);
    EXPECT_EQ(onlyMessage().style, MsgStyle::OkOnly);
    EXPECT_EQ(onlyMessage().caption, ApplicationTitle);
}

TEST_F(ConnectDatabase, AnErrorBeforeANewConnectionKeepsTheEarlierOne)
{
    service.installation().setType(QStringLiteral("ACC"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    const Connection* earlier = service.heldConnection();
    // The path file is written only after the first call, so the second call reads it and fails on
    // that read before making any connection.
    pathFile(QStringLiteral("C:\\Mivra"));
    fakes.files.failRead = ErrorNumber::PermissionDenied;
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text,
              QStringLiteral("Simulated failure: read C:\\Prog\\Layouts\\MivraPath.txt\r\nContact your application vendor"));
    // The second call fails before a new connection is made, so the held pointer and its open
    // state are those of the first call.
    EXPECT_EQ(service.heldConnection(), earlier);
    EXPECT_TRUE(service.heldConnection()->isOpen());
}

// --- Unknown kinds -------------------------------------------------------------

struct UnknownTypeCase {
    const char* name;
    QString dbType;
};

// Lets gtest print a failing parameter as its DBType text.
void PrintTo(const UnknownTypeCase& c, std::ostream* os)
{
    *os << "DBType \"" << c.dbType.toStdString() << '"';
}

class ConnectDatabaseUnknownType : public ConnectDatabase, public ::testing::WithParamInterface<UnknownTypeCase> {};

TEST_P(ConnectDatabaseUnknownType, EndsTheProgram)
{
    service.installation().setType(GetParam().dbType);
    // Any type other than the exact texts the tests accept ends the program: a critical message,
    // no database call and no events.
    EXPECT_EQ(service.connectByType(), ConnectOutcome::FatalStop);
    const ShownDialog shown = onlyMessage();
    EXPECT_EQ(shown.text, QStringLiteral("Connection Type not Found."));
    EXPECT_EQ(shown.style, MsgStyle::Critical);
    EXPECT_EQ(shown.caption, ApplicationTitle);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(fakes.program.eventsProcessed, 0);
}

// The match is exact: lowercase "sql", mixed case "Acc" and "SQL " with a trailing blank all stop,
// and so do an empty type and "NoText".
INSTANTIATE_TEST_SUITE_P(Cases, ConnectDatabaseUnknownType,
                         ::testing::Values(UnknownTypeCase{"LowerCaseSql", QStringLiteral("sql")},
                                           UnknownTypeCase{"SettingsFileWithoutALine", QStringLiteral("NoText")},
                                           UnknownTypeCase{"None", QString()},
                                           UnknownTypeCase{"MixedCaseAcc", QStringLiteral("Acc")},
                                           UnknownTypeCase{"SqlWithABlank", QStringLiteral("SQL ")}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- SQL Server ------------------------------------------------------------------

TEST_F(ConnectDatabase, SqlServerOpensTwiceAndKeepsTheSecond)
{
    // sqlInstallation gives number file "1", set 1 names SRV and DB, and no login file, so the
    // built-in login is used.
    sqlInstallation();
    qsizetype callsBeforeEvents = -1;
    fakes.program.onProcessEvents = [&] { callsBeforeEvents = fakes.database.log.calls.size(); };
    // For SQL, the hook records how many database calls came before events were processed.
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);

    EXPECT_EQ(service.installation().settingsNumber, 1);
    EXPECT_EQ(service.installation().serverName, QStringLiteral("SRV"));
    EXPECT_EQ(service.installation().databaseName, QStringLiteral("DB"));
    EXPECT_EQ(service.installation().login.userId, QStringLiteral("sa"));
    EXPECT_EQ(service.installation().login.password, QStringLiteral("qovnd"));
    // The data path stays the program folder for a SQL installation.
    EXPECT_EQ(service.installation().dataPath, QStringLiteral("C:\\Prog"));
    EXPECT_EQ(service.connectionString(), SqlString);
    // The first connection gets timeout 0 and is opened; a second one is created and opened with
    // the same string, and that is the one kept.
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("create"), QStringLiteral("connectionTimeout 0"),
                                    QStringLiteral("open ") + SqlString, QStringLiteral("create"),
                                    QStringLiteral("open ") + SqlString}));
    EXPECT_EQ(fakes.program.eventsProcessed, 1);
    // Three calls before the events: they are processed between the first open and the second
    // create.
    EXPECT_EQ(callsBeforeEvents, 3);
    // Only one connection is alive at the end, so the first is released once the second exists.
    EXPECT_EQ(fakes.database.connectionsAlive, 1);
    EXPECT_TRUE(service.heldConnection()->isOpen());
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    // The busy state is cleared again once the call ends.
    EXPECT_FALSE(fakes.program.busy);
}

struct NumberCase {
    const char* name;
    // Text of the number file.
    QString content;
    // The settings set the text should select.
    int number;
};

class ConnectDatabaseSettingsNumber : public ConnectDatabase, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ConnectDatabaseSettingsNumber, SelectsTheSettingsSet)
{
    const NumberCase& c = GetParam();
    service.installation().setType(QStringLiteral("SQL"));
    settingsNumberFile(c.content);
    // Each set's names carry its number, so a wrong set would show in the names.
    serverSettings(c.number, QStringLiteral("SRV%1").arg(c.number), QStringLiteral("DB%1").arg(c.number));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    EXPECT_EQ(service.installation().settingsNumber, c.number);
    EXPECT_EQ(service.installation().serverName, QStringLiteral("SRV%1").arg(c.number));
    EXPECT_EQ(service.installation().databaseName, QStringLiteral("DB%1").arg(c.number));
    EXPECT_EQ(prompts(), 0);
    EXPECT_EQ(settingsNumberFileContent(), c.content); // read, never rewritten
}

// Worked readings: leading blanks are skipped; 2.5 rounds to 2 and 3.5 to 4 (halves go to the even
// number); 12 is accepted with no upper bound; "2 sets" reads its leading number 2.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectDatabaseSettingsNumber,
                         ::testing::Values(NumberCase{"Two", QStringLiteral("2\r\n"), 2},
                                           NumberCase{"LeadingBlanks", QStringLiteral("  1"), 1},
                                           NumberCase{"HalfToEvenDown", QStringLiteral("2.5"), 2},
                                           NumberCase{"HalfToEvenUp", QStringLiteral("3.5"), 4},
                                           NumberCase{"NoUpperBound", QStringLiteral("12\r\n"), 12},
                                           NumberCase{"TextAfterTheNumber", QStringLiteral("2 sets"), 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PromptCase {
    const char* name;
    // Answers queued for the input dialog, one taken per prompt; an empty list leaves every prompt
    // without an answer.
    QStringList answers;
    int saved; // 0: every answer refused
};

class ConnectDatabasePrompt : public ConnectDatabase, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(ConnectDatabasePrompt, AsksAtMostThreeTimesAndSavesTheNumber)
{
    const PromptCase& c = GetParam();
    service.installation().setType(QStringLiteral("SQL"));
    // Names are stored under the saved number; set 0 only gets names when every answer is refused,
    // and the test never reaches them.
    serverSettings(c.saved, QStringLiteral("SRV"), QStringLiteral("DB"));
    for (const QString& answer : c.answers)
        fakes.dialogs.inputs.enqueue(answer);

    EXPECT_EQ(service.connectByType(), ConnectOutcome::FatalStop);

    // Every prompt shows the same text and caption, whatever the number of tries.
    for (const ShownDialog& d : fakes.dialogs.shown)
        if (d.kind == ShownDialog::Input) {
            EXPECT_EQ(d.text, QStringLiteral("Enter Database Type 1 or 2"));
            EXPECT_EQ(d.caption, ApplicationTitle);
        }
    // Both ways the call ends with a critical message, so the outcome is FatalStop.
    const ShownDialog last = fakes.dialogs.shown.last();
    EXPECT_EQ(last.kind, ShownDialog::Message);
    EXPECT_EQ(last.style, MsgStyle::Critical);
    if (c.saved == 0) {
        EXPECT_EQ(prompts(), 3);
        EXPECT_EQ(last.text, QStringLiteral("Please Try Again, Maximum Limit Exceeded."));
        EXPECT_EQ(last.caption, QStringLiteral("System Shutdown"));
        EXPECT_FALSE(hasSettingsNumberFile());
    } else {
        // Asking stops at the first accepted answer, so there are as many prompts as queued
        // answers.
        EXPECT_EQ(prompts(), c.answers.size());
        EXPECT_EQ(service.installation().settingsNumber, c.saved);
        // The accepted number is saved as its digits followed by CR LF.
        EXPECT_EQ(settingsNumberFileContent(), QStringLiteral("%1\r\n").arg(c.saved));
        // A number just entered does not read its settings in this run.
        EXPECT_EQ(last.text, QStringLiteral("Check database or Server name "));
        EXPECT_EQ(last.caption, ApplicationTitle);
        EXPECT_EQ(messages().size(), 1);
    }
    EXPECT_TRUE(calls().isEmpty());
}

// Worked answers: an empty answer and "abc" are refused, then "2" is saved after three prompts;
// "0.6" rounds to 1 and is accepted; "0.5" rounds to 0 and is refused like 0 and negatives; "7"
// shows that the prompt text's 1 or 2 is no limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectDatabasePrompt,
    ::testing::Values(
        PromptCase{"FirstAnswer", {QStringLiteral("1")}, 1},
        PromptCase{"SevenAccepted", {QStringLiteral("7")}, 7},
        PromptCase{"ThirdAnswer", {QString(), QStringLiteral("abc"), QStringLiteral("2")}, 2},
        PromptCase{"RoundedUp", {QStringLiteral("0.6")}, 1},
        PromptCase{"ZeroNegativeLetters", {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("letters")}, 0},
        PromptCase{"HalfRoundsToZero", {QStringLiteral("0.5"), QStringLiteral("-3"), QStringLiteral("0")}, 0},
        PromptCase{"AllCancelled", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A number too large for the settings set is the platform's overflow error,
// shown by the failure handler; nothing is connected, asked or saved.
TEST_F(ConnectDatabase, AHugeNumberInTheNumberFileIsAnOverflow)
{
    service.installation().setType(QStringLiteral("SQL"));
    // 99999999999 is too large for the number, so reading it fails with Overflow.
    settingsNumberFile(QStringLiteral("99999999999\r\n"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text, QStringLiteral("Overflow\r\nContact your application vendor"));
    EXPECT_EQ(prompts(), 0);
    // The settings number keeps 0 and the file keeps its text, since the failure comes before any
    // change.
    EXPECT_EQ(service.installation().settingsNumber, 0);
    EXPECT_EQ(settingsNumberFileContent(), QStringLiteral("99999999999\r\n"));
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(ConnectDatabase, AHugeAnswerIsAnOverflowAndNothingIsSaved)
{
    service.installation().setType(QStringLiteral("SQL"));
    // The first answer overflows and ends the call at once, so the queued "2" is never asked for.
    fakes.dialogs.inputs.enqueue(QStringLiteral("99999999999"));
    fakes.dialogs.inputs.enqueue(QStringLiteral("2"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    EXPECT_EQ(prompts(), 1);
    EXPECT_EQ(onlyMessage().text, QStringLiteral("Overflow\r\nContact your application vendor"));
    EXPECT_FALSE(hasSettingsNumberFile());
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(ConnectDatabase, ANumberFileWithoutANumberAsksAgain)
{
    service.installation().setType(QStringLiteral("SQL"));
    // Text with no leading number counts as no number: the operator is asked once and "2" replaces
    // the file's content.
    settingsNumberFile(QStringLiteral("letters\r\n"));
    fakes.dialogs.inputs.enqueue(QStringLiteral("2"));
    // The entered number does not read its settings in this run, so with no earlier names the call
    // stops.
    EXPECT_EQ(service.connectByType(), ConnectOutcome::FatalStop);
    EXPECT_EQ(prompts(), 1);
    EXPECT_EQ(settingsNumberFileContent(), QStringLiteral("2\r\n"));
}

TEST_F(ConnectDatabase, AHiddenNumberFileIsNotListed)
{
    sqlInstallation();
    // The number file lives at Report\DatabaseType.dll under the program folder; hidden, it is
    // treated as absent and the operator is asked.
    fakes.files.setHidden(at(QStringLiteral("\\Report\\DatabaseType.dll")));
    fakes.dialogs.inputs.enqueue(QStringLiteral("1"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::FatalStop);
    EXPECT_EQ(prompts(), 1);
}

TEST_F(ConnectDatabase, AnEnteredNumberKeepsTheNamesAnEarlierCallFound)
{
    service.installation().setType(QStringLiteral("SQL"));
    // Names set before the call stand in for a previous connection's.
    service.installation().serverName = QStringLiteral("S0");
    service.installation().databaseName = QStringLiteral("D0");
    serverSettings(1, QStringLiteral("SRV"), QStringLiteral("DB"));
    fakes.dialogs.inputs.enqueue(QStringLiteral("1"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    // The entered 1 does not load set 1's SRV and DB, so the string keeps S0 and D0, and with
    // names present the call opens.
    EXPECT_EQ(service.connectionString(),
              QStringLiteral("Provider=SQLOLEDB;Server=S0;Database=D0;User Id='sa';Password='qovnd'"));
    EXPECT_EQ(settingsNumberFileContent(), QStringLiteral("1\r\n"));
}

TEST_F(ConnectDatabase, ANumberThatCannotBeSavedIsShownAndTheCallGoesOn)
{
    // An installation without a Report folder: the number file cannot be written.
    fakes.program.setProgramFolder(QStringLiteral("D:\\NoReport"));
    fakes.files.addFolder(QStringLiteral("D:\\NoReport"));
    service.installation().setType(QStringLiteral("SQL"));
    fakes.dialogs.inputs.enqueue(QStringLiteral("2"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::FatalStop);

    const QList<ShownDialog> shown = messages();
    ASSERT_EQ(shown.size(), 2);
    // The failed save is shown as an exclamation, then the missing names stop the call with the
    // critical check message.
    EXPECT_EQ(shown[0].style, MsgStyle::Exclamation);
    EXPECT_EQ(shown[0].caption, ApplicationTitle);
    EXPECT_EQ(shown[1].text, QStringLiteral("Check database or Server name "));
    // The number is kept in memory even though it was not saved.
    EXPECT_EQ(service.installation().settingsNumber, 2);
}

TEST_F(ConnectDatabase, TheNumberLastsForTheRun)
{
    service.installation().setType(QStringLiteral("SQL"));
    // A number already held from earlier in the run is used without reading the number file or
    // asking.
    service.installation().settingsNumber = 2;
    serverSettings(2, QStringLiteral("SRV"), QStringLiteral("DB"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    EXPECT_EQ(prompts(), 0);
    EXPECT_EQ(service.connectionString(), SqlString);
}

struct NamesCase {
    const char* name;
    QString server;
    QString database;
};

class ConnectDatabaseNamesCheck : public ConnectDatabase, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(ConnectDatabaseNamesCheck, ComesBeforeTheLoginFile)
{
    service.installation().setType(QStringLiteral("SQL"));
    settingsNumberFile(QStringLiteral("1"));
    // A blank server name counts as missing, as the BlankServer case shows.
    serverSettings(1, GetParam().server, GetParam().database);
    // The login file would supply SRV2 and DB2, but the names check runs first and stops the call.
    loginFile(QStringLiteral("mivra:secret:SRV2:DB2"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::FatalStop);
    const ShownDialog shown = onlyMessage();
    EXPECT_EQ(shown.text, QStringLiteral("Check database or Server name "));
    EXPECT_EQ(shown.style, MsgStyle::Critical);
    EXPECT_EQ(shown.caption, ApplicationTitle);
    // The login file was never read, so the user id stays empty.
    EXPECT_TRUE(service.installation().login.userId.isEmpty());
    EXPECT_EQ(service.installation().dataPath, QStringLiteral("C:\\Prog"));
    EXPECT_TRUE(calls().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectDatabaseNamesCheck,
                         ::testing::Values(NamesCase{"NoServer", QString(), QStringLiteral("DB")},
                                           NamesCase{"BlankServer", QStringLiteral("   "), QStringLiteral("DB")},
                                           NamesCase{"NoDatabase", QStringLiteral("SRV"), QString()},
                                           NamesCase{"Neither", QString(), QString()}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoginCase {
    const char* name;
    // Content of the login file; nullopt means no file, so the built-in login applies.
    std::optional<QString> loginFile;
    QString userId;
    QString password;
    // The connection string expected from the settings names and the login.
    QString connString;
};

class ConnectDatabaseLogin : public ConnectDatabase, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(ConnectDatabaseLogin, TakesTheLoginFileOrTheBuiltInLogin)
{
    const LoginCase& c = GetParam();
    sqlInstallation();
    if (c.loginFile)
        loginFile(*c.loginFile);
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    EXPECT_EQ(service.installation().login.userId, c.userId);
    EXPECT_EQ(service.installation().login.password, c.password);
    EXPECT_EQ(service.connectionString(), c.connString);
    // The third database call is the first open, after create and the timeout.
    EXPECT_EQ(calls().value(2), QStringLiteral("open ") + c.connString);
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

// Worked logins: "user:pass" keeps the settings names; four fields replace server and database; an
// empty database field keeps DB, yet an empty server field gives an empty server; an apostrophe
// inside a value is doubled within its quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectDatabaseLogin,
    ::testing::Values(
        LoginCase{"BuiltIn", std::nullopt, QStringLiteral("sa"), QStringLiteral("qovnd"), SqlString},
        LoginCase{"LoginAndPassword", QStringLiteral("mivra:secret"), QStringLiteral("mivra"), QStringLiteral("secret"),
                  QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=DB;User Id='mivra';Password='secret'")},
        LoginCase{"ServerAndDatabase", QStringLiteral("mivra:secret:SRV2:DB2"), QStringLiteral("mivra"),
                  QStringLiteral("secret"),
                  QStringLiteral("Provider=SQLOLEDB;Server=SRV2;Database=DB2;User Id='mivra';Password='secret'")},
        LoginCase{"ServerWithEmptyDatabase", QStringLiteral("mivra:secret:SRV3:"), QStringLiteral("mivra"),
                  QStringLiteral("secret"),
                  QStringLiteral("Provider=SQLOLEDB;Server=SRV3;Database=DB;User Id='mivra';Password='secret'")},
        LoginCase{"EmptyServerWithDatabase", QStringLiteral("mivra:secret::Db"), QStringLiteral("mivra"),
                  QStringLiteral("secret"),
                  QStringLiteral("Provider=SQLOLEDB;Server=;Database=Db;User Id='mivra';Password='secret'")},
        LoginCase{"Apostrophes", QStringLiteral("o'brien:it's"), QStringLiteral("o'brien"), QStringLiteral("it's"),
                  QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=DB;User Id='o''brien';Password='it''s'")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectDatabase, AHiddenLoginFileIsNotListed)
{
    sqlInstallation();
    loginFile(QStringLiteral("mivra:secret"));
    // A hidden login file is ignored and the built-in login is used.
    fakes.files.setHidden(at(QStringLiteral("/Layouts/DBID.dll")));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    EXPECT_EQ(service.connectionString(), SqlString);
}

#ifdef Q_OS_LINUX
// A password read from the login file never reaches a core file: from the
// read on, the process is not dumpable. The built-in login reads nothing and
// leaves the process as it was.
class ConnectDatabaseDumpable : public ConnectDatabase, public ::testing::WithParamInterface<bool> {};

TEST_P(ConnectDatabaseDumpable, OnceTheLoginFileIsReadTheProcessCannotDumpCore)
{
    const bool withLoginFile = GetParam();
    sqlInstallation();
    if (withLoginFile)
        loginFile(QStringLiteral("mivra:secret"));
    // Dumping is switched on first so the result after the call shows only what the call did.
    ASSERT_EQ(::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    EXPECT_EQ(service.installation().login.password, withLoginFile ? QStringLiteral("secret") : QStringLiteral("qovnd"));
    // 0 means the process can no longer dump core; 1 means the call left it as set.
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), withLoginFile ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectDatabaseDumpable, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "LoginFile" : "BuiltInLogin"); });
#endif

TEST_F(ConnectDatabase, ALoginFileWithoutAColonIsAFailure)
{
    sqlInstallation();
    // Text without a colon has no password field, and reading it fails with a subscript error
    // before any database call.
    loginFile(QStringLiteral("mivra"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text, QStringLiteral("Subscript out of range\r\nContact your application vendor"));
    EXPECT_EQ(onlyMessage().style, MsgStyle::OkOnly);
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(ConnectDatabase, ASettingsStoreThatCannotBeReadIsAFailure)
{
    sqlInstallation();
    // Every read from the settings store fails, so the names cannot be read and the call ends
    // before any database call.
    fakes.settings.failReads = true;
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text, QStringLiteral("Simulated settings failure\r\nContact your application vendor"));
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(ConnectDatabase, AFailedFirstOpenSkipsTheFinalOpen)
{
    sqlInstallation();
    // failOpen with no failOpenAfter makes the first open fail.
    fakes.database.failOpen = QStringLiteral("Login failed for user 'sa'.");
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    const ShownDialog shown = onlyMessage();
    EXPECT_EQ(shown.text, QStringLiteral("Login failed for user 'sa'.\r\nContact your application vendor"));
    EXPECT_EQ(shown.style, MsgStyle::OkOnly);
    EXPECT_EQ(shown.caption, ApplicationTitle);
    // After the first open fails no second connection is made and no events are processed; the
    // first connection is held, closed.
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("create"), QStringLiteral("connectionTimeout 0"),
                                    QStringLiteral("open ") + SqlString}));
    EXPECT_EQ(fakes.program.eventsProcessed, 0);
    EXPECT_FALSE(service.heldConnection()->isOpen());
}

TEST_F(ConnectDatabase, AFailedFinalOpenLeavesTheNewClosedConnection)
{
    sqlInstallation();
    fakes.database.failOpen = QStringLiteral("Server gone.");
    // failOpenAfter 1 lets the first open succeed and fails the one after it.
    fakes.database.failOpenAfter = 1;
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text, QStringLiteral("Server gone.\r\nContact your application vendor"));
    EXPECT_EQ(fakes.program.eventsProcessed, 1);
    // Both connections were created but only one is alive: the held one is the new connection,
    // closed.
    EXPECT_EQ(fakes.database.connectionsCreated, 2);
    EXPECT_EQ(fakes.database.connectionsAlive, 1);
    EXPECT_FALSE(service.heldConnection()->isOpen());
}

TEST_F(ConnectDatabase, AFailureNeverShowsThePassword)
{
    sqlInstallation();
    loginFile(QStringLiteral("mivra:Secr3t!"));
    // The error text repeats the password inside and outside the connection string.
    fakes.database.failOpen = QStringLiteral("Cannot open Provider=SQLOLEDB;Server=SRV;Database=DB;User Id='mivra';"
                                             "Password='Secr3t!' (login Secr3t! refused)");
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    const QString text = onlyMessage().text;
    // Each place the password appears is removed from the shown text, which still ends with the
    // advice.
    EXPECT_FALSE(text.contains(QStringLiteral("Secr3t!"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nContact your application vendor")));
}

TEST_F(ConnectDatabase, AMissingFileOnSqlServerNamesTheProgramFoldersDatabase)
{
    sqlInstallation();
    loginFile(QStringLiteral("mivra:secret"));
    // On SQL, a FileNotFound while reading the login file yields a message naming data.mdb in the
    // program folder.
    fakes.files.failRead = ErrorNumber::FileNotFound;
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);
    EXPECT_EQ(onlyMessage().text, paths::shownPath(QStringLiteral("C:\\Prog\\data.mdb")) + NotFoundAdvice);
}

// --- What the call came to ------------------------------------------------------

// A number typed in that cannot be saved does not stop a connection that has
// its names from an earlier call: the connection opens, and the call is still
// a failed one because the operator was shown a failure.
TEST_F(ConnectDatabase, ANumberNotSavedIsAFailureEvenWhenTheConnectionOpens)
{
    // No Report folder, so the entered number cannot be saved, while the names set below let the
    // connection open.
    fakes.program.setProgramFolder(QStringLiteral("D:\\NoReport"));
    fakes.files.addFolder(QStringLiteral("D:\\NoReport"));
    service.installation().setType(QStringLiteral("SQL"));
    service.installation().serverName = QStringLiteral("SRV");
    service.installation().databaseName = QStringLiteral("DB");
    fakes.dialogs.inputs.enqueue(QStringLiteral("2"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);

    const ShownDialog shown = onlyMessage();
    // The only message is the exclamation for the failed save; the call ends Failed with an open
    // connection and both connections created.
    EXPECT_EQ(shown.style, MsgStyle::Exclamation);
    EXPECT_EQ(shown.caption, ApplicationTitle);
    EXPECT_EQ(service.connectionString(), SqlString);
    EXPECT_EQ(fakes.database.connectionsCreated, 2);
    EXPECT_TRUE(service.heldConnection()->isOpen());
}

// The path file is there when the connection looks for it and gone when it
// is read, as when another program removes it in between.
class PathFileGoneWhenRead : public test::MemoryFileSystem {
public:
    bool fileExists(const QString& path) const override
    {
        // looks_ counts lookups of the path file: the first returns what the file system holds,
        // and every later one reports the file gone.
        if (path.endsWith(QStringLiteral("\\Layouts\\MivraPath.txt")) && looks_++ > 0)
            return false;
        return MemoryFileSystem::fileExists(path);
    }

private:
    // mutable because fileExists is const.
    mutable int looks_ = 0;
};

TEST_F(ConnectDatabase, APathFileGoneWhenReadIsAFailureEvenWhenTheConnectionOpens)
{
    // This file system replaces the fixture's only for a service built here; the other services
    // are the fixture's.
    PathFileGoneWhenRead files;
    files.addFile(at(QStringLiteral("\\Layouts\\MivraPath.txt")), QStringLiteral("D:\\Old\r\n"));
    InstallationService racing(Services{files, fakes.settings, fakes.clock, fakes.regional, fakes.dialogs,
                                        fakes.program, fakes.database},
                               boxes);
    racing.installation().setType(QStringLiteral("ACC"));
    EXPECT_EQ(racing.connectByType(), ConnectOutcome::Failed);

    const ShownDialog shown = onlyMessage();
    // The vanished file is shown as not found in a critical box under its own caption, not the
    // vendor advice.
    EXPECT_EQ(shown.text,
              QStringLiteral("File not Found. ") + paths::shownPath(QStringLiteral("C:\\Prog\\Layouts\\MivraPath.txt")));
    EXPECT_EQ(shown.style, MsgStyle::Critical);
    EXPECT_EQ(shown.caption, QStringLiteral("Information..."));
    // Without the line the database is the program folder's.
    EXPECT_EQ(racing.installation().dataPath, QStringLiteral("C:\\Prog\\Data.mdb"));
    EXPECT_TRUE(racing.heldConnection()->isOpen());
}

// Declared ahead because OutcomeCase holds a pointer to a function taking this class.
class ConnectDatabaseOutcome;

struct OutcomeCase {
    const char* name;
    // Arranges the fixture for the case before the call.
    void (*arrange)(ConnectDatabaseOutcome&);
    ConnectOutcome outcome;
    // Whether a connection is held and open after the call.
    bool connectionOpen;
    // How many message boxes, not input prompts, were shown.
    int messages;
};

// One path to each value the call can come to. Whatever the value, nothing
// here ends the program: the fake program would throw if anything did.
class ConnectDatabaseOutcome : public ConnectDatabase, public ::testing::WithParamInterface<OutcomeCase> {
public:
    // Static so each can stand as a plain function pointer in OutcomeCase; several build on access
    // or sqlInstallation.
    static void access(ConnectDatabaseOutcome& t) { t.service.installation().setType(QStringLiteral("ACC")); }
    static void sqlServer(ConnectDatabaseOutcome& t) { t.sqlInstallation(); }
    static void enteredNumberWithEarlierNames(ConnectDatabaseOutcome& t)
    {
        t.service.installation().setType(QStringLiteral("SQL"));
        t.service.installation().serverName = QStringLiteral("SRV");
        t.service.installation().databaseName = QStringLiteral("DB");
        t.fakes.dialogs.inputs.enqueue(QStringLiteral("1"));
    }
    static void folderNotCreated(ConnectDatabaseOutcome& t)
    {
        access(t);
        t.fakes.files.failCreateFolder = ErrorNumber::PermissionDenied;
    }
    static void accessDatabaseMissing(ConnectDatabaseOutcome& t)
    {
        access(t);
        t.fakes.database.failOpen = QStringLiteral("gone");
        t.fakes.database.failOpenNumber = ErrorNumber::FileNotFound;
    }
    static void loginWithoutColon(ConnectDatabaseOutcome& t)
    {
        t.sqlInstallation();
        t.loginFile(QStringLiteral("mivra"));
    }
    static void finalOpenFails(ConnectDatabaseOutcome& t)
    {
        t.sqlInstallation();
        t.fakes.database.failOpen = QStringLiteral("Server gone.");
        t.fakes.database.failOpenAfter = 1;
    }
    static void unknownType(ConnectDatabaseOutcome& t) { t.service.installation().setType(QStringLiteral("sql")); }
    // No number file and no queued answers, so all three prompts go without a number.
    static void threeAnswersWithoutANumber(ConnectDatabaseOutcome& t) { t.service.installation().setType(QStringLiteral("SQL")); }
    static void noNamesInTheSettings(ConnectDatabaseOutcome& t)
    {
        t.service.installation().setType(QStringLiteral("SQL"));
        // Set 1 is selected but no names are stored for it, so the names check stops the call.
        t.settingsNumberFile(QStringLiteral("1"));
    }
    static void enteredNumberWithoutNames(ConnectDatabaseOutcome& t)
    {
        t.service.installation().setType(QStringLiteral("SQL"));
        t.fakes.dialogs.inputs.enqueue(QStringLiteral("1"));
    }
};

TEST_P(ConnectDatabaseOutcome, TellsWhatTheCallCameTo)
{
    const OutcomeCase& c = GetParam();
    c.arrange(*this);
    EXPECT_EQ(service.connectByType(), c.outcome);

    EXPECT_EQ(messages().size(), c.messages) << fakes.dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    // The pointer is checked first because a call can end without a held connection.
    EXPECT_EQ(service.heldConnection() && service.heldConnection()->isOpen(), c.connectionOpen);
    if (c.outcome == ConnectOutcome::FatalStop) {
        // The stop is the last thing shown, and nothing was opened before it.
        ASSERT_FALSE(fakes.dialogs.shown.isEmpty());
        EXPECT_EQ(fakes.dialogs.shown.last().kind, ShownDialog::Message);
        EXPECT_EQ(fakes.dialogs.shown.last().style, MsgStyle::Critical);
        EXPECT_TRUE(calls().isEmpty());
        EXPECT_EQ(fakes.program.eventsProcessed, 0);
    }
}

// One case for each path: three Opened, four Failed each with one message and no open connection,
// and four FatalStop each ending with a critical message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectDatabaseOutcome,
    ::testing::Values(
        OutcomeCase{"AccessOpened", &ConnectDatabaseOutcome::access, ConnectOutcome::Opened, true, 0},
        OutcomeCase{"SqlServerOpened", &ConnectDatabaseOutcome::sqlServer, ConnectOutcome::Opened, true, 0},
        OutcomeCase{"EnteredNumberWithEarlierNamesOpened", &ConnectDatabaseOutcome::enteredNumberWithEarlierNames,
                    ConnectOutcome::Opened, true, 0},
        OutcomeCase{"FolderNotCreatedFailed", &ConnectDatabaseOutcome::folderNotCreated, ConnectOutcome::Failed,
                    false, 1},
        OutcomeCase{"AccessDatabaseMissingFailed", &ConnectDatabaseOutcome::accessDatabaseMissing,
                    ConnectOutcome::Failed, false, 1},
        OutcomeCase{"LoginWithoutColonFailed", &ConnectDatabaseOutcome::loginWithoutColon, ConnectOutcome::Failed,
                    false, 1},
        OutcomeCase{"FinalOpenFailed", &ConnectDatabaseOutcome::finalOpenFails, ConnectOutcome::Failed, false, 1},
        OutcomeCase{"UnknownTypeStops", &ConnectDatabaseOutcome::unknownType, ConnectOutcome::FatalStop, false, 1},
        OutcomeCase{"ThreeAnswersWithoutANumberStop", &ConnectDatabaseOutcome::threeAnswersWithoutANumber,
                    ConnectOutcome::FatalStop, false, 1},
        OutcomeCase{"NoNamesInTheSettingsStops", &ConnectDatabaseOutcome::noNamesInTheSettings,
                    ConnectOutcome::FatalStop, false, 1},
        OutcomeCase{"EnteredNumberWithoutNamesStops", &ConnectDatabaseOutcome::enteredNumberWithoutNames,
                    ConnectOutcome::FatalStop, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fyear
