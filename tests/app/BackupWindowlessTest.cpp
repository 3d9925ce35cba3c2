/*
 * Drives runBackupWindowless over fresh fakes and checks the statements it executes, the texts it
 * shows and its exit status. The destination folder comes from a queued file choice or from the
 * default destination file's content. The database comes from the server settings file. Each run
 * either executes one Backup Database statement and reports success, or stops with
 * ExitStatus::Failed. The table test ties each failing step to how many statements ran.
 */
#include "app/BackupWindowless.h"

#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "support/Fakes.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace fyear {
namespace {

// Default destination file; its content is the folder the backup goes to. The mixed separators are
// kept as given.
const QString DefaultDestination = QStringLiteral("C:\\Prog/Report/BackUpPath.dll");
// Server settings file. Without it the run fails before any statement executes.
const QString ServerSettings = QStringLiteral("C:\\Prog/Layouts/DBBackup.dll");
const QString Folder = QStringLiteral("D:\\Backups");

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The backup window's commands without a window, over fresh fakes.
class BackupWindowless : public ::testing::Test {
protected:
    // Fixes the fake clock so that any time read during a run is the same on every run.
    BackupWindowless() { fake.clock.set(QDateTime(QDate(2027, 1, 5), QTime(9, 4, 7))); }

    test::FakeServices fake;
};

TEST_F(BackupWindowless, RunsFileLocationThenStartBackup)
{
    fake.files.addFolder(s("E:\\Data"));
    fake.files.addFile(ServerSettings, s("sa:secret:SRV:Records"));
    // The chosen path gets .Bak appended in the statement. The success text names only its folder,
    // E:\Data.
    fake.dialogs.files.enqueue(FileChoice{s("E:\\Data\\weekly"), s("weekly")});

    EXPECT_EQ(runBackupWindowless(fake.services()), ExitStatus::Ok);

    EXPECT_EQ(fake.database.executed(), QStringList{s("Backup Database [Records] To Disk ='E:\\Data\\weekly.Bak'")});
    // In both this test and the next, the fake records .Bak first and then the result message.
    EXPECT_EQ(fake.dialogs.texts(),
              (QStringList{s(".Bak"), s("Backup Saved Successfuly To Disk: E:\\Data")}));
}

TEST_F(BackupWindowless, WithoutAChoiceAsksForAValidLocation)
{
    fake.files.addFile(ServerSettings, s("sa:secret:SRV:Records"));
    // With no choice queued and no default destination, there is no location, so no connection is
    // ever created.
    EXPECT_EQ(runBackupWindowless(fake.services()), ExitStatus::Failed);
    EXPECT_EQ(fake.dialogs.texts(), (QStringList{s(".Bak"), s("Please Select a Valid Location.")}));
    EXPECT_EQ(fake.database.connectionsCreated, 0);
}

// The exit status follows what the two commands came to, never the texts shown.
TEST(BackupWindowlessRun, TheExitStatusIsFailedWhenEitherCommandWasRefusedOrFailed)
{
    using Arrange = std::function<void(test::FakeServices&)>;
    // The arrangements build on each other: defaultDestination runs settings first, then adds the
    // file that holds Folder.
    const Arrange settings = [](test::FakeServices& f) {
        f.files.addFolder(Folder);
        f.files.addFile(ServerSettings, s("sa:secret:SRV:Records"));
    };
    const Arrange defaultDestination = [settings](test::FakeServices& f) {
        settings(f);
        f.files.addFile(DefaultDestination, Folder);
    };
    // executed counts the statements run. Only a failing backup statement pairs Failed with 1.
    struct Case { const char* name; Arrange arrange; int status; int executed; };
    const Case cases[] = {
        {"default destination and settings", defaultDestination, ExitStatus::Ok, 1},
        {"no server settings file",
         [](test::FakeServices& f) {
             f.files.addFolder(Folder);
             f.files.addFile(DefaultDestination, Folder);
         },
         ExitStatus::Failed, 0},
        {"unreadable default destination",
         [defaultDestination](test::FakeServices& f) {
             defaultDestination(f);
             // Reading the default destination now fails, so the run stops before connecting.
             f.files.failRead = ErrorNumber::PermissionDenied;
         },
         ExitStatus::Failed, 0},
        {"chosen path without a folder",
         [settings](test::FakeServices& f) {
             settings(f);
             // A chosen path with no folder part is refused before any statement runs.
             f.dialogs.files.enqueue(FileChoice{s("weekly"), s("weekly")});
         },
         ExitStatus::Failed, 0},
        {"server refuses the login",
         [defaultDestination](test::FakeServices& f) {
             defaultDestination(f);
             // The login fails on open, so no statement is counted.
             f.database.failOpen = s("Login failed for user 'sa'.");
         },
         ExitStatus::Failed, 0},
        {"backup statement fails",
         [defaultDestination](test::FakeServices& f) {
             defaultDestination(f);
             // The statement is still recorded as executed even though it fails. This separates
             // this case from the refused login, which records 0.
             f.database.failStatementContaining = s("Backup Database");
         },
         ExitStatus::Failed, 1},
    };
    for (const Case& c : cases) {
        // Each case gets fresh fakes, so no file, choice or failure carries over to the next case.
        test::FakeServices f;
        c.arrange(f);
        EXPECT_EQ(runBackupWindowless(f.services()), c.status) << c.name;
        EXPECT_EQ(f.database.executed().size(), c.executed) << c.name;
    }
}

} // namespace
} // namespace fyear
