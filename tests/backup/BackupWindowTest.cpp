/*
 * Drives the backup window over fake services and an in-memory view, checking its three commands
 * and the outcome each leaves. File Location either reads the default destination file for a
 * folder and generates a timestamped name, or asks a file dialog. Start Backup checks the folder
 * and the settings file, moves any earlier backup aside, connects with the four settings, runs the
 * statement and reports. Exit asks and returns whether the program is to end. A bench gives each
 * case a fresh fake, view and window, and logs button changes and dialogs into the database call
 * log so that one list shows the order of events.
 */
#include "backup/BackupWindow.h"

#include "backup/MemoryBackupView.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "support/Fakes.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace fyear {
namespace {

// File Location reads this file for the destination folder; its content, less trailing line ends,
// becomes the location.
const QString DefaultDestination = QStringLiteral("C:\\Prog/Report/BackUpPath.dll");
// Start Backup needs this file; its text is login, password, server and database separated by ":".
const QString ServerSettings = QStringLiteral("C:\\Prog/Layouts/DBBackup.dll");
const QString Folder = QStringLiteral("D:\\Backups");
// The generated name for the bench clock's 2027-01-05 09:04:07: day 5, then 01, 27, 09, 04, 07.
const QString Name = QStringLiteral("50127090407.BAK");

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The window over fresh fakes. The fixture is one; a table of cases builds
// one per case, so that no case sees what an earlier one left behind.
struct BackUpBench {
    // Sets the clock so that a generated name equals Name.
    BackUpBench()
    {
        fake.clock.set(QDateTime(QDate(2027, 1, 5), QTime(9, 4, 7)));
        // Button changes and dialogs go into the database log, so that one
        // list shows the order of everything the click did.
        view.onButtonChanged = [this](BackUpButton b, bool on) {
            // Only Command1 is logged, so each switch of the buttons as a group shows once.
            if (b == BackUpButton::Command1)
                fake.database.log.calls << (on ? s("buttons on") : s("buttons off"));
        };
        fake.dialogs.onShow = [this](const test::ShownDialog& d) {
            fake.database.log.calls << s("dialog ") + d.text;
        };
    }
    // Copying is deleted because the handlers capture this; a copy would still log into the
    // original's fake.
    BackUpBench(const BackUpBench&) = delete;
    BackUpBench& operator=(const BackUpBench&) = delete;

    // A destination folder with a file name in the boxes and a settings file.
    void readyForBackup(const QString& settings = s("sa:secret:SRV:Records"))
    {
        // A folder that exists, a settings file and filled boxes are the state each Start Backup
        // case starts from before its own change.
        fake.files.addFolder(Folder);
        fake.files.addFile(ServerSettings, settings);
        view.setLocationText(Folder);
        view.setFileNameText(Name);
    }

    // The one dialog shown; a failure, and a dialog that matches nothing, otherwise.
    const test::ShownDialog& onlyDialog() const
    {
        // Style -1 and placeholder texts match no real dialog, so checks after a wrong count fail
        // instead of reading from an empty list.
        static const test::ShownDialog none{test::ShownDialog::Message, s("(no dialog)"), static_cast<MsgStyle>(-1), s("(none)")};
        EXPECT_EQ(fake.dialogs.shown.size(), 1);
        return fake.dialogs.shown.isEmpty() ? none : fake.dialogs.shown.front();
    }

    test::FakeServices fake;
    MemoryBackUpView view;
    // Declared last so that the fake and view it is given are already built, since members are
    // built in declaration order.
    BackUpWindow window{fake.services(), view};
};

// Each TEST_F gets a fresh fixture and so its own bench.
class BackUpWindowTest : public ::testing::Test, protected BackUpBench {};

// --- File Location -----------------------------------------------------------

TEST_F(BackUpWindowTest, DefaultDestinationFileGivesItsFolderAndAGeneratedName)
{
    struct Case { QDateTime at; QString content; QString location; QString fileName; };
    const Case cases[] = {
        {QDateTime(QDate(2027, 1, 5), QTime(9, 4, 7)), s("D:\\Backups"), s("D:\\Backups"), s("50127090407.BAK")},
        {QDateTime(QDate(2026, 12, 25), QTime(23, 59, 58)), s("D:\\Backups"), s("D:\\Backups"),
         s("251226235958.BAK")},
        // An editor's line end after the folder is not part of it.
        {QDateTime(QDate(2027, 1, 5), QTime(9, 4, 7)), s("D:\\Backups\r\n"), s("D:\\Backups"), s("50127090407.BAK")},
        {QDateTime(QDate(2027, 1, 5), QTime(9, 4, 7)), s("E:\\Nightly Copies \n"), s("E:\\Nightly Copies "),
         s("50127090407.BAK")},
    };
    // One window serves every case; each case replaces the default destination file's content and
    // the clock before clicking.
    for (const Case& c : cases) {
        // The second row shows day 25 giving a twelve-character name; the last row keeps the blank
        // before "\n", because only line ends are cut.
        fake.files.addFile(DefaultDestination, c.content);
        fake.clock.set(c.at);
        window.Command1_Click();
        EXPECT_EQ(view.locationText(), c.location);
        EXPECT_EQ(view.fileNameText(), c.fileName);
    }
    // The dialog list is checked only after all clicks, so no click in the table showed a file
    // dialog.
    EXPECT_TRUE(fake.dialogs.shown.isEmpty()) << "no file dialog while the default destination file exists";
}

TEST_F(BackUpWindowTest, EveryClickGeneratesANameFromTheNewTime)
{
    fake.files.addFile(DefaultDestination, Folder);
    window.Command1_Click();
    // Two seconds later the second click yields a name ending in 09.BAK, so the name is made anew
    // on each click.
    fake.clock.set(QDateTime(QDate(2027, 1, 5), QTime(9, 4, 9)));
    window.Command1_Click();
    EXPECT_EQ(view.fileNameText(), s("50127090409.BAK"));
}

TEST_F(BackUpWindowTest, FileDialogPresetWithBakGivesFolderAndChosenName)
{
    struct Case { QString path; QString title; QString location; QString fileName; };
    const Case cases[] = {
        {s("E:\\Data\\Backup\\weekly"), s("weekly"), s("E:\\Data\\Backup"), s("weekly.Bak")},
        {s("C:\\weekly"), s("weekly"), s("C:"), s("weekly.Bak")},
        {s("/home/op/backups/weekly"), s("weekly"), s("/home/op/backups"), s("weekly.Bak")},
        // A chosen name that ends in ".Bak" in any letter case gets no second one.
        {s("\\\\srv\\share/mixed\\monday.bak"), s("monday.bak"), s("\\\\srv\\share/mixed"), s("monday.bak")},
        {s("/home/op/test.Bak"), s("test.Bak"), s("/home/op"), s("test.Bak")},
        {s("D:\\Saved\\weekly.bak.old"), s("weekly.bak.old"), s("D:\\Saved"), s("weekly.bak.old.Bak")},
    };
    // The folder is the path up to its last separator, "\\" or "/" alike, so "C:\\weekly" gives
    // "C:" and a mixed share path splits at its final backslash.
    for (const Case& c : cases) {
        // Clearing the list lets onlyDialog count this click's dialog alone.
        fake.dialogs.shown.clear();
        fake.dialogs.files.enqueue(FileChoice{c.path, c.title});
        window.Command1_Click();
        const test::ShownDialog& d = onlyDialog();
        EXPECT_EQ(d.kind, test::ShownDialog::File);
        // The file dialog is given ".Bak" as its text.
        EXPECT_EQ(d.text, s(".Bak"));
        EXPECT_EQ(view.locationText(), c.location) << c.path.toStdString();
        EXPECT_EQ(view.fileNameText(), c.fileName) << c.path.toStdString();
    }
}

TEST_F(BackUpWindowTest, HiddenDefaultDestinationFileCountsAsAbsent)
{
    fake.files.addFile(DefaultDestination, Folder);
    // A hidden file is treated as absent, so the file dialog is used and its choice fills the
    // boxes.
    fake.files.setHidden(DefaultDestination);
    fake.dialogs.files.enqueue(FileChoice{s("E:\\Data\\weekly"), s("weekly")});
    window.Command1_Click();
    EXPECT_EQ(view.locationText(), s("E:\\Data"));
    EXPECT_EQ(view.fileNameText(), s("weekly.Bak"));
}

TEST_F(BackUpWindowTest, CancelledFileDialogChangesNothing)
{
    view.setLocationText(s("E:\\Before"));
    view.setFileNameText(s("before.Bak"));
    // Nothing is queued, so the dialog returns without a choice: it is shown once and both boxes
    // keep their text.
    window.Command1_Click();
    EXPECT_EQ(fake.dialogs.shown.size(), 1);
    EXPECT_EQ(view.locationText(), s("E:\\Before"));
    EXPECT_EQ(view.fileNameText(), s("before.Bak"));
}

TEST_F(BackUpWindowTest, FileLocationFailuresAreToldAndTheWindowCarriesOn)
{
    view.setLocationText(s("E:\\Before"));
    view.setFileNameText(s("before.Bak"));

    // A path without any folder.
    fake.dialogs.files.enqueue(FileChoice{s("weekly"), s("weekly")});
    // A chosen path with no folder part is reported, without throwing, in an OkOnly message that
    // names it; shown[0] is the file dialog.
    EXPECT_NO_THROW(window.Command1_Click());
    ASSERT_EQ(fake.dialogs.shown.size(), 2);
    EXPECT_EQ(fake.dialogs.shown[1].kind, test::ShownDialog::Message);
    EXPECT_TRUE(fake.dialogs.shown[1].text.contains(s("weekly")));
    EXPECT_EQ(fake.dialogs.shown[1].style, MsgStyle::OkOnly);

    // A default destination file that cannot be read.
    fake.files.addFile(DefaultDestination, Folder);
    fake.files.failRead = ErrorNumber::PermissionDenied;
    EXPECT_NO_THROW(window.Command1_Click());
    // When the default file exists no file dialog is shown, so the read failure is the third
    // dialog, carrying the failure's own description and the program's caption.
    ASSERT_EQ(fake.dialogs.shown.size(), 3);
    EXPECT_EQ(fake.dialogs.shown[2].text, s("Simulated failure: read ") + DefaultDestination);
    EXPECT_EQ(fake.dialogs.shown[2].caption, ApplicationTitle);

    // Neither failure touches the boxes.
    EXPECT_EQ(view.locationText(), s("E:\\Before"));
    EXPECT_EQ(view.fileNameText(), s("before.Bak"));
}

// --- Typing --------------------------------------------------------------------

TEST_F(BackUpWindowTest, TypedCharactersAreDiscardedInBothBoxes)
{
    // Letters, a backslash, Backspace, Enter, Ctrl+V and a code point above ASCII are all cleared
    // to 0, so the boxes take text only from File Location.
    for (int typed : {int('a'), int('7'), int('\\'), 8 /* Backspace */, 13 /* Enter */, 22 /* Ctrl+V */, 0x20AC}) {
        int inLocation = typed;
        window.Location_KeyPress(inLocation);
        EXPECT_EQ(inLocation, 0) << typed;
        int inFileName = typed;
        window.FileName_KeyPress(inFileName);
        EXPECT_EQ(inFileName, 0) << typed;
    }
}

// --- The checks before a backup ------------------------------------------------

TEST_F(BackUpWindowTest, MissingDestinationFolderIsToldFirstAndFocusGoesToLocation)
{
    // Empty, nonexistent, and the folder with a trailing newline are all refused; the box text is
    // used as it stands, so a trailing newline names a folder that does not exist.
    for (const QString& location : {QString(), s("Z:\\Nowhere"), Folder + s("\n")}) {
        BackUpBench b;
        b.readyForBackup();
        // An earlier backup under the chosen name shows that the refusal comes before any file is
        // moved or deleted.
        b.fake.files.addFile(Folder + s("\\") + Name, s("old"));
        b.view.setLocationText(location);

        b.window.cmd_DataBackUp_Click();

        const test::ShownDialog& d = b.onlyDialog();
        EXPECT_EQ(d.text, s("Please Select a Valid Location.")) << location.toStdString();
        EXPECT_EQ(d.style, MsgStyle::OkOnly | MsgStyle::Critical);
        EXPECT_EQ(d.caption, ApplicationTitle);
        // Focus goes to the location box once, and the buttons were never disabled.
        EXPECT_EQ(b.view.locationFocusRequests(), 1);
        EXPECT_TRUE(b.fake.files.hasFile(Folder + s("\\") + Name)) << "nothing is deleted before the folder is valid";
        EXPECT_EQ(b.fake.database.connectionsCreated, 0);
        EXPECT_TRUE(b.view.allButtonsEnabled());
    }
}

TEST_F(BackUpWindowTest, AnEarlierFileIsLeftAsItWasWhenTheSettingsFileIsMissing)
{
    fake.files.addFolder(Folder);
    fake.files.addFile(Folder + s("\\") + Name, s("earlier backup"));
    // Read-only, so that any attempt to move or delete it would show.
    fake.files.setReadOnly(Folder + s("\\") + Name);
    view.setLocationText(Folder);
    view.setFileNameText(Name);

    window.cmd_DataBackUp_Click();

    EXPECT_EQ(fake.files.content(Folder + s("\\") + Name), s("earlier backup"));
    // The file log is empty: the missing settings file is found before the earlier backup is
    // touched.
    EXPECT_TRUE(fake.files.log.isEmpty()) << fake.files.log.join(u'\n').toStdString();
    const test::ShownDialog& d = onlyDialog();
    EXPECT_EQ(d.text, s("Supported File not exist!!!"));
    EXPECT_EQ(d.style, MsgStyle::OkOnly | MsgStyle::Critical);
    EXPECT_EQ(d.caption, ApplicationTitle);
    // The folder is valid here, so the focus is not moved.
    EXPECT_EQ(view.locationFocusRequests(), 0);
    EXPECT_EQ(fake.database.connectionsCreated, 0);
}

// An earlier backup under the chosen name is kept, moved aside in the same
// folder, until the server says the new one is written: the server is given
// a name where no file stands, success removes the earlier file, and any
// failure puts it back and says so.
struct EarlierBackupCase {
    // The case name, also used as the instance name and printed by PrintTo.
    const char* name;
    // Opening the connection fails.
    bool failOpen = false;
    bool failStatement = false;
    // The error number given to deletes only after the server has written; 0 lets deletes succeed.
    int failDeleteAfterwards = 0;
    bool earlierBack = false;      // the earlier backup is under the chosen name again
    // Text that must appear somewhere in the joined dialog texts.
    const char* toldInTheMessage = "";
    bool leftAside = false;        // the earlier backup stays under the name it was moved to
};

// gtest prints a parameter with this, so failures name the case.
void PrintTo(const EarlierBackupCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackUpEarlierFileTest : public testing::TestWithParam<EarlierBackupCase>, protected BackUpBench {};

TEST_P(BackUpEarlierFileTest, IsKeptUntilTheServerHasWrittenTheNewOne)
{
    const EarlierBackupCase& c = GetParam();
    const QString chosen = Folder + s("\\") + Name;
    // The first aside name is chosen + ".previous"; it is occupied below, so the window must use
    // ".previous-2" and leave that file alone.
    const QString aside = chosen + s(".previous");
    readyForBackup();
    fake.files.addFile(chosen, s("earlier backup"));
    fake.files.addFile(aside, s("an unrelated file that holds the first name"));
    if (c.failOpen)
        fake.database.failOpen = s("Login failed for user 'sa'.");
    if (c.failStatement) {
        fake.database.failStatementContaining = s("Backup Database");
        fake.database.failDescription = s("Operating system error 112(There is not enough space on the disk.).");
    }
    // Just before the statement: what the server finds, then what it writes.
    bool chosenFreeForTheServer = false;
    QString keptMeanwhile;
    // Runs when Command1 is disabled, which the call log shows happens right before the statement.
    // It records what the server would find, then writes the new backup and only then arms delete
    // failures, so the earlier move aside is not affected.
    view.onButtonChanged = [&](BackUpButton b, bool on) {
        if (b != BackUpButton::Command1 || on)
            return;
        chosenFreeForTheServer = !fake.files.fileExists(chosen);
        keptMeanwhile = fake.files.content(aside + s("-2"));
        fake.files.addFile(chosen, s("new backup"));
        fake.files.failDelete = c.failDeleteAfterwards;
    };

    window.cmd_DataBackUp_Click();

    const QString text = fake.dialogs.texts().join(u'\n');
    EXPECT_EQ(fake.files.content(aside), s("an unrelated file that holds the first name")) << "nothing else is replaced";
    // With a refused login the buttons are never disabled, so the hook never runs and its records
    // stay empty.
    if (!c.failOpen) {
        EXPECT_TRUE(chosenFreeForTheServer);
        EXPECT_EQ(keptMeanwhile, s("earlier backup"));
    }
    // A failure puts the earlier backup back under the chosen name; success leaves the server's
    // new file there.
    EXPECT_EQ(fake.files.content(chosen), c.earlierBack ? s("earlier backup") : s("new backup")) << text.toStdString();
    EXPECT_EQ(fake.files.hasFile(aside + s("-2")), c.leftAside) << text.toStdString();
    EXPECT_TRUE(text.contains(s(c.toldInTheMessage))) << text.toStdString();
    if (c.earlierBack) {
        // The message names the restored path as paths::shownPath gives it, followed by a period,
        // and the restored file is flushed to disk.
        EXPECT_TRUE(text.contains(paths::shownPath(chosen) + s("."))) << text.toStdString();
        EXPECT_TRUE(fake.files.flushed(chosen)) << "the earlier backup is back on the disk";
    }
    if (c.leftAside) {
        // When the aside copy cannot be deleted, its shown path is named the same way.
        EXPECT_TRUE(text.contains(paths::shownPath(aside + s("-2")) + s("."))) << text.toStdString();
    }
    EXPECT_TRUE(view.allButtonsEnabled());
}

// Fields in order: name, failOpen, failStatement, failDeleteAfterwards, earlierBack,
// toldInTheMessage, leftAside. In the last row the new backup stays under the chosen name and the
// earlier one under ".previous-2".
const EarlierBackupCase earlierBackupCases[] = {
    {"BackupWritten", false, false, 0, false, "Backup Saved Successfuly To Disk: D:\\Backups", false},
    {"LoginRefused", true, false, 0, true, "Login failed for user 'sa'. The earlier backup was put back as ", false},
    {"BackupFailed", false, true, 0, true, "(There is not enough space on the disk.). The earlier backup was put back as", false},
    {"EarlierNotRemovable", false, false, ErrorNumber::PermissionDenied,
     false, "The earlier backup could not be removed (Simulated failure: delete D:\\Backups\\50127090407.BAK.previous-2); it is kept as ", true},
};

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Cases, BackUpEarlierFileTest, testing::ValuesIn(earlierBackupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackUpWindowTest, AnEarlierFileThatCannotBeMovedAsideStopsTheBackupAndStays)
{
    const QString chosen = Folder + s("\\") + Name;
    readyForBackup();
    fake.files.addFile(chosen, s("earlier backup"));
    // The move aside fails, so the backup stops before any connection is made.
    fake.files.failRename = ErrorNumber::PermissionDenied;

    window.cmd_DataBackUp_Click();

    EXPECT_EQ(onlyDialog().text, s("Simulated failure: rename ") + chosen);
    EXPECT_EQ(fake.files.content(chosen), s("earlier backup"));
    // The ".previous" name picked for the move is not left behind as a file.
    EXPECT_FALSE(fake.files.hasFile(chosen + s(".previous"))) << "the claimed name is given up again";
    EXPECT_EQ(fake.database.connectionsCreated, 0);
    // Failed, like the other errors after the checks, and unlike the Refused of a missing folder
    // or settings file.
    EXPECT_EQ(window.outcome(), BackUpOutcome::Failed);
}

TEST_F(BackUpWindowTest, HiddenSettingsFileCountsAsAbsent)
{
    readyForBackup();
    // A hidden settings file gets the same message as a missing one, and nothing connects.
    fake.files.setHidden(ServerSettings);
    window.cmd_DataBackUp_Click();
    EXPECT_EQ(onlyDialog().text, s("Supported File not exist!!!"));
    EXPECT_EQ(fake.database.connectionsCreated, 0);
}

// The four values are seen where they are used: the login and the server in
// the connection opened, the database there and in the backup statement.
TEST_F(BackUpWindowTest, SettingsFileGivesFourValuesTrimmedOfSpaces)
{
    struct Case { QString content; QString user, password, server, database; };
    // Fields split at every ":" and the first four are used, each trimmed of spaces only.
    // "sa:pa:ss:SRV:Records" gives password "pa", server "ss" and database "SRV", and ":::" gives
    // four empty values.
    const Case cases[] = {
        {s("sa:secret:SRV:Records"), s("sa"), s("secret"), s("SRV"), s("Records")},
        {s("  sa : secret :  SRV  : Records "), s("sa"), s("secret"), s("SRV"), s("Records")},
        {s("sa:secret:SRV:Records\r\n"), s("sa"), s("secret"), s("SRV"), s("Records")},
        {s("sa:secret:SRV:Records\n\n"), s("sa"), s("secret"), s("SRV"), s("Records")},
        {s("sa:secret:SRV:Records:more:fields"), s("sa"), s("secret"), s("SRV"), s("Records")},
        // Only blanks are trimmed; a ":" in the password shifts the fields.
        {s("\tsa :secret:SRV:Records"), s("\tsa"), s("secret"), s("SRV"), s("Records")},
        {s("sa:pa:ss:SRV:Records"), s("sa"), s("pa"), s("ss"), s("SRV")},
        {s(":::"), QString(), QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        BackUpBench b;
        b.readyForBackup(c.content);

        b.window.cmd_DataBackUp_Click();

        const std::string label = c.content.toStdString();
        // Exactly one connection per click.
        EXPECT_EQ(b.fake.database.connectionsCreated, 1) << label;
        EXPECT_TRUE(b.fake.database.log.calls.contains(s("open Provider=SQLOLEDB;Server=") + c.server
                                                       + s(";Database=") + c.database + s(" ;User Id='") + c.user
                                                       + s("' ;Password='") + c.password + s("' ")))
            << label;
        EXPECT_EQ(b.fake.database.executed(),
                  QStringList{s("Backup Database [") + c.database + s("] To Disk ='") + Folder + s("\\") + Name
                              + s("'")})
            << label;
    }
}

TEST_F(BackUpWindowTest, SettingsFileWithThreeFieldsShowsTheErrorAndConnectsNothing)
{
    readyForBackup(s("sa:secret:SRV"));
    window.cmd_DataBackUp_Click();

    const test::ShownDialog& d = onlyDialog();
    // Three fields show "Subscript out of range" as a plain OkOnly message, not in the Critical
    // style of the refusals, and nothing connects.
    EXPECT_EQ(d.text, s("Subscript out of range"));
    EXPECT_EQ(d.style, MsgStyle::OkOnly);
    EXPECT_EQ(d.caption, ApplicationTitle);
    EXPECT_EQ(fake.database.connectionsCreated, 0);
    EXPECT_TRUE(view.allButtonsEnabled());
}

TEST_F(BackUpWindowTest, FileSystemFailuresBeforeConnectingAreShownWithTheirDescription)
{
    struct Case { bool failRename; QString description; };
    // A failing move aside of the earlier file, or a failing read of the settings file, is shown
    // with the failure's own description before any connection.
    const Case cases[] = {
        {true, s("Simulated failure: rename ") + Folder + s("\\") + Name},
        {false, s("Simulated failure: read ") + ServerSettings},
    };
    for (const Case& c : cases) {
        BackUpBench b;
        b.readyForBackup();
        b.fake.files.addFile(Folder + s("\\") + Name, s("old"));
        if (c.failRename)
            b.fake.files.failRename = ErrorNumber::PermissionDenied;
        else
            b.fake.files.failRead = ErrorNumber::PermissionDenied;

        b.window.cmd_DataBackUp_Click();

        const test::ShownDialog& d = b.onlyDialog();
        EXPECT_EQ(d.text, c.description);
        EXPECT_EQ(d.style, MsgStyle::OkOnly);
        EXPECT_EQ(b.fake.database.connectionsCreated, 0);
        EXPECT_TRUE(b.view.allButtonsEnabled());
    }
}

// --- Start Backup ----------------------------------------------------------------

TEST_F(BackUpWindowTest, StartBackupConnectsDisablesButtonsRunsTheStatementAndReports)
{
    readyForBackup();
    window.cmd_DataBackUp_Click();

    // Buttons go off only after the connection is open and its timeout set, and they come back
    // after the success message, which names the folder alone.
    const QStringList expected = {
        s("create"),
        s("open Provider=SQLOLEDB;Server=SRV;Database=Records ;User Id='sa' ;Password='secret' "),
        s("commandTimeout 0"),
        s("buttons off"),
        s("execute Backup Database [Records] To Disk ='D:\\Backups\\50127090407.BAK'"),
        s("dialog Backup Saved Successfuly To Disk: D:\\Backups"),
        s("buttons on"),
    };
    EXPECT_EQ(fake.database.log.calls, expected);
    const test::ShownDialog& d = onlyDialog();
    EXPECT_EQ(d.style, MsgStyle::OkOnly | MsgStyle::Information);
    EXPECT_EQ(d.caption, s("Information..."));
    EXPECT_TRUE(view.allButtonsEnabled());
    // No "close" in the calls above: the window keeps its connection open.
    EXPECT_EQ(fake.database.connectionsAlive, 1) << "the window keeps its connection";
    EXPECT_EQ(view.locationText(), Folder);
    EXPECT_EQ(view.fileNameText(), Name);
}

TEST_F(BackUpWindowTest, ASecondStartBackupReplacesTheConnection)
{
    readyForBackup();
    window.cmd_DataBackUp_Click();
    // Stands for the file the first run's server wrote; the second run moves it aside and removes
    // it after its own statement.
    fake.files.addFile(Folder + s("\\") + Name, s("written by the server"));
    window.cmd_DataBackUp_Click();

    // Two connections are made but one stays alive: the first is let go when the second replaces
    // it.
    EXPECT_EQ(fake.database.connectionsCreated, 2);
    EXPECT_EQ(fake.database.connectionsAlive, 1);
    EXPECT_FALSE(fake.files.hasFile(Folder + s("\\") + Name)) << "the earlier file is gone once the server has written";
    EXPECT_EQ(fake.database.executed().size(), 2);
    // The same statement both times, since the boxes and the settings are unchanged.
    EXPECT_EQ(fake.database.executed()[0], fake.database.executed()[1]);
}

TEST_F(BackUpWindowTest, FailuresOfTheServerAreShownAndTheButtonsEnabledAgain)
{
    struct Case { bool failOpen; const char* description; QStringList tail; };
    // On failure "buttons on" comes before the error dialog, the reverse of success; a refused
    // login logs no "buttons off", since the buttons go off only after the connection opens.
    const Case cases[] = {
        {true, "Login failed for user 'sa'.",
         {s("open Provider=SQLOLEDB;Server=SRV;Database=Records ;User Id='sa' ;Password='secret' "),
          s("buttons on"), s("dialog Login failed for user 'sa'.")}},
        {false, "Database 'Records' does not exist.",
         {s("commandTimeout 0"), s("buttons off"),
          s("execute Backup Database [Records] To Disk ='D:\\Backups\\50127090407.BAK'"),
          s("buttons on"), s("dialog Database 'Records' does not exist.")}},
    };
    for (const Case& c : cases) {
        BackUpBench b;
        // The exit button is watched here: it is the last one enabled again.
        b.view.onButtonChanged = [&b](BackUpButton button, bool on) {
            if (button == BackUpButton::CmdExit)
                b.fake.database.log.calls << (on ? s("buttons on") : s("buttons off"));
        };
        b.readyForBackup();
        if (c.failOpen)
            b.fake.database.failOpen = s(c.description);
        else {
            b.fake.database.failStatementContaining = s("Backup Database");
            b.fake.database.failDescription = s(c.description);
        }

        b.window.cmd_DataBackUp_Click();

        const QStringList& calls = b.fake.database.log.calls;
        ASSERT_GE(calls.size(), c.tail.size());
        // Only the tail is compared; the entries before it are the steps shared with success.
        EXPECT_EQ(calls.mid(calls.size() - c.tail.size()), c.tail) << c.description;
        const test::ShownDialog& d = b.onlyDialog();
        // Errors are OkOnly with the program title as caption, unlike the Information style of
        // success.
        EXPECT_EQ(d.style, MsgStyle::OkOnly);
        EXPECT_EQ(d.caption, ApplicationTitle);
        EXPECT_TRUE(b.view.allButtonsEnabled());
    }
}

TEST_F(BackUpWindowTest, QuotesInNamesAndPathCannotBreakTheirTexts)
{
    fake.files.addFolder(s("D:\\Bob's Backups"));
    fake.files.addFile(ServerSettings, s("o'neil:pa'ss:SRV:Re]cords"));
    view.setLocationText(s("D:\\Bob's Backups"));
    view.setFileNameText(s("x.BAK"));

    window.cmd_DataBackUp_Click();

    const QStringList& calls = fake.database.log.calls;
    // Database= keeps "]" as it is, while the statement doubles it inside brackets; the apostrophe
    // in the path is doubled in the statement only, not in the success message.
    EXPECT_TRUE(calls.contains(
        s("open Provider=SQLOLEDB;Server=SRV;Database=Re]cords ;User Id='o''neil' ;Password='pa''ss' ")));
    EXPECT_EQ(fake.database.executed(),
              QStringList{s("Backup Database [Re]]cords] To Disk ='D:\\Bob''s Backups\\x.BAK'")});
    EXPECT_EQ(onlyDialog().text, s("Backup Saved Successfuly To Disk: D:\\Bob's Backups"));
}

TEST_F(BackUpWindowTest, PasswordNeverReachesTheOperator)
{
    struct Case { QString password; QString description; };
    // The password may appear raw or with its apostrophe doubled, as the connection string holds
    // it; either way no part of it, not even "brien", may remain, and asterisks show where it was.
    const Case cases[] = {
        {s("s3cret!"), s("Cannot open 'Provider=SQLOLEDB;Password='s3cret!' ': bad server")},
        {s("o'brien"), s("Invalid connection string attribute near Password='o''brien' ")},
        {s("o'brien"), s("Login failed (password o'brien)")},
    };
    for (const Case& c : cases) {
        BackUpBench b;
        b.readyForBackup(s("sa:") + c.password + s(":SRV:Records"));
        b.fake.database.failOpen = c.description;

        b.window.cmd_DataBackUp_Click();

        const QString shown = b.onlyDialog().text;
        EXPECT_FALSE(shown.contains(c.password)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(s("brien"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(s("****"))) << shown.toStdString();
    }
}

TEST_F(BackUpWindowTest, TheServersOwnWordsAndTheLoginNameStayInItsMessage)
{
    // Passwords that are a word of the message, or the login name itself.
    for (const QString& password : {s("user"), s("sa")}) {
        BackUpBench b;
        b.readyForBackup(s("sa:") + password + s(":SRV:Records"));
        b.fake.database.failOpen = s("Login failed for user 'sa'.");
        b.window.cmd_DataBackUp_Click();
        EXPECT_EQ(b.onlyDialog().text, s("Login failed for user 'sa'.")) << password.toStdString();
    }
}

TEST_F(BackUpWindowTest, ANameThatWouldRedirectTheConnectionIsRefusedBeforeItOpens)
{
    // The server field "SRV;Server=OTHER" would add a second Server= to the connection string, so
    // its ";" stops the click before opening, with a message quoting the name.
    readyForBackup(s("sa:secret:SRV;Server=OTHER:Records"));
    window.cmd_DataBackUp_Click();
    EXPECT_EQ(onlyDialog().text, s("The server name \"SRV;Server=OTHER\" cannot be used to connect: it holds \";\"."));
    EXPECT_FALSE(fake.database.log.calls.join(u'\n').contains(s("open "))) << "nothing connected";
    EXPECT_TRUE(fake.database.executed().isEmpty());
    EXPECT_TRUE(view.allButtonsEnabled());
}

// --- Exit ----------------------------------------------------------------------

TEST_F(BackUpWindowTest, ExitAsksAndYesSaysTheProgramIsToEnd)
{
    // The queued answer is what the Yes/No question returns.
    fake.dialogs.answers.enqueue(MsgAnswer::Yes);
    // The handler only answers; ending the program is its caller's.
    BackUpExit answered = BackUpExit::StayOpen;
    EXPECT_NO_THROW(answered = window.CmdExit_Click());
    EXPECT_EQ(answered, BackUpExit::EndProgram);
    const test::ShownDialog& d = onlyDialog();
    EXPECT_EQ(d.text, s("Do You Want to Exit!!!"));
    EXPECT_EQ(d.style, MsgStyle::YesNo | MsgStyle::Critical);
    EXPECT_EQ(d.caption, ApplicationTitle);
}

TEST_F(BackUpWindowTest, ExitAnsweredNoLeavesEverythingAsItWas)
{
    view.setLocationText(Folder);
    fake.dialogs.answers.enqueue(MsgAnswer::No);
    // Starting from EndProgram proves that the call itself returned StayOpen.
    BackUpExit answered = BackUpExit::EndProgram;
    EXPECT_NO_THROW(answered = window.CmdExit_Click());
    EXPECT_EQ(answered, BackUpExit::StayOpen);
    // Only the question was shown, and the box and buttons are as before.
    EXPECT_EQ(fake.dialogs.shown.size(), 1);
    EXPECT_EQ(view.locationText(), Folder);
    EXPECT_TRUE(view.allButtonsEnabled());
}

// --- What a command came to ----------------------------------------------------

struct CommandCase {
    const char* name;
    bool startBackup; // else File Location
    // Prepares the bench's fake and view before the command runs.
    std::function<void(test::FakeServices&, MemoryBackUpView&)> arrange;
    BackUpOutcome outcome;
};

// The same as readyForBackup, for lambdas that get the fake and view but not the bench.
void readyFor(test::FakeServices& f, MemoryBackUpView& v, const QString& settings = s("sa:secret:SRV:Records"))
{
    f.files.addFolder(Folder);
    f.files.addFile(ServerSettings, settings);
    v.setLocationText(Folder);
    v.setFileNameText(Name);
}

// Done when a command completes, None when the file dialog closes without a choice, Refused when
// the folder or settings file is missing, and Failed when reading, the settings, the move aside,
// the login or the statement fails.
const CommandCase commandCases[] = {
    {"FileLocationFromTheDefaultDestinationFile", false,
     [](test::FakeServices& f, MemoryBackUpView&) { f.files.addFile(DefaultDestination, Folder); },
     BackUpOutcome::Done},
    {"FileLocationChosenInTheDialog", false,
     [](test::FakeServices& f, MemoryBackUpView&) {
         f.dialogs.files.enqueue(FileChoice{s("E:\\Data\\weekly"), s("weekly")});
     },
     BackUpOutcome::Done},
    {"FileLocationDialogClosedWithoutAChoice", false, [](test::FakeServices&, MemoryBackUpView&) {},
     BackUpOutcome::None},
    {"FileLocationChosenPathWithoutAFolder", false,
     [](test::FakeServices& f, MemoryBackUpView&) { f.dialogs.files.enqueue(FileChoice{s("weekly"), s("weekly")}); },
     BackUpOutcome::Failed},
    {"FileLocationUnreadableDefaultDestination", false,
     [](test::FakeServices& f, MemoryBackUpView&) {
         f.files.addFile(DefaultDestination, Folder);
         f.files.failRead = ErrorNumber::PermissionDenied;
     },
     BackUpOutcome::Failed},
    {"StartBackupWritten", true, [](test::FakeServices& f, MemoryBackUpView& v) { readyFor(f, v); },
     BackUpOutcome::Done},
    {"StartBackupWithoutADestinationFolder", true,
     [](test::FakeServices& f, MemoryBackUpView& v) {
         readyFor(f, v);
         v.setLocationText(s("D:\\Missing"));
     },
     BackUpOutcome::Refused},
    {"StartBackupWithoutTheServerSettingsFile", true,
     [](test::FakeServices& f, MemoryBackUpView& v) {
         readyFor(f, v);
         f.files.setHidden(ServerSettings);
     },
     BackUpOutcome::Refused},
    {"StartBackupWithTooFewSettings", true,
     [](test::FakeServices& f, MemoryBackUpView& v) { readyFor(f, v, s("sa:secret:SRV")); }, BackUpOutcome::Failed},
    {"StartBackupOldFileNotMovedAside", true,
     [](test::FakeServices& f, MemoryBackUpView& v) {
         readyFor(f, v);
         f.files.addFile(Folder + s("\\") + Name, s("old"));
         f.files.failRename = ErrorNumber::PermissionDenied;
     },
     BackUpOutcome::Failed},
    {"StartBackupLoginRefused", true,
     [](test::FakeServices& f, MemoryBackUpView& v) {
         readyFor(f, v);
         f.database.failOpen = s("Login failed for user 'sa'.");
     },
     BackUpOutcome::Failed},
    {"StartBackupStatementFails", true,
     [](test::FakeServices& f, MemoryBackUpView& v) {
         readyFor(f, v);
         f.database.failStatementContaining = s("Backup Database");
     },
     BackUpOutcome::Failed},
};

// Derives from the fixture so that each parameter gets a fresh bench.
class BackUpOutcomeTest : public BackUpWindowTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(BackUpOutcomeTest, EachCommandReportsWhatItCameTo)
{
    // A new window's outcome is None.
    EXPECT_EQ(window.outcome(), BackUpOutcome::None);
    GetParam().arrange(fake, view);
    if (GetParam().startBackup)
        window.cmd_DataBackUp_Click();
    else
        window.Command1_Click();
    EXPECT_EQ(window.outcome(), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Commands, BackUpOutcomeTest, testing::ValuesIn(commandCases),
                         [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST_F(BackUpWindowTest, TheOutcomeIsTheLastCommands)
{
    fake.files.addFile(DefaultDestination, Folder);
    window.Command1_Click();
    ASSERT_EQ(window.outcome(), BackUpOutcome::Done);
    // The default destination names Folder, but Folder was never added, so the folder check
    // refuses.
    window.cmd_DataBackUp_Click(); // the folder does not exist
    EXPECT_EQ(window.outcome(), BackUpOutcome::Refused);
    fake.dialogs.answers.enqueue(MsgAnswer::No);
    EXPECT_EQ(window.CmdExit_Click(), BackUpExit::StayOpen);
    // Exit leaves the outcome alone, so Refused remains.
    EXPECT_EQ(window.outcome(), BackUpOutcome::Refused);
}

} // namespace
} // namespace fyear
