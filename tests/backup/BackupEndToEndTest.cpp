// The backup window against the embedded engine in server mode: a folder that
// plays a SQL Server, reached through the real connection factory and the
// machine's own files.

#include "backup/BackupWindow.h"

#include "backup/MemoryBackupView.h"
#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/LocalFileSystem.h"
#include "support/Fakes.h"
#include "support/QStringPrinter.h"
#include "support/RegisteredEngines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// Every row of the table in SessionID order, so serverRows and backupRows can be compared list for
// list.
const QString ListAll = QStringLiteral("Select * From FinancialYear Order By SessionID");
// The file name the tests expect the window to give the backup in destination; view.fileNameText()
// and the folder's listing are both checked against it.
const QString Generated = QStringLiteral("50127090407.BAK");

// Fixture: a temporary tree holds the program folder, the backup destination and the embedded
// server's folder, and the window runs against the machine's own files and the real connection
// factory, with settings, clock, dialogs and program faked.
class BackupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below lives under the temporary directory, so nothing can be set up without
        // it.
        ASSERT_TRUE(dir.isValid());
        programFolder = dir.filePath(QStringLiteral("prog"));
        destination = dir.filePath(QStringLiteral("dest"));
        serverFolder = dir.filePath(QStringLiteral("server"));
        // Layouts receives DBBackup.dll, which each test writes through serverSettings; Report
        // receives BackUpPath.dll, written below.
        ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("/Layouts")));
        ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("/Report")));
        ASSERT_TRUE(QDir().mkpath(destination));
        // Maps the server name EMB to serverFolder, so a connection string with Server=EMB opens
        // that folder.
        settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                          QStringLiteral("EMB"), serverFolder);
        // Database Records with login sa / qovnd and five generated years;
        // BackupFileOpensAsTheSameDatabase counts those five rows.
        FinancialYearDatabase::createServer(serverFolder, QStringLiteral("Records"), QStringLiteral("sa"),
                                            QStringLiteral("qovnd"),
                                            FinancialYearDatabase::generate(5, QDate(2027, 4, 1), QStringLiteral("C")),
                                            FinancialYearDatabase::SessionIdKind::Identity, true);
        // A fixed moment, so every run of the window sees the same time.
        clock.set(QDateTime(QDate(2027, 1, 5), QTime(9, 4, 7)));
        // As an editor saves them: with a line end.
        files.writeText(programFolder + QStringLiteral("/Report/BackUpPath.dll"), destination + QStringLiteral("\r\n"));
        // Records only the Data Backup button's changes: a backup that ran gives false then true,
        // and one refused before it starts gives only true.
        view.onButtonChanged = [this](BackUpButton b, bool on) {
            if (b == BackUpButton::cmd_DataBackUp)
                buttonChanges << on;
        };
    }

    // Fields are separated by ":"; the refusal cases show "sa:wrong:EMB:Records" becoming User Id
    // 'sa', Password 'wrong', Server EMB and Database Records.
    void serverSettings(const QString& content)
    {
        files.writeText(programFolder + QStringLiteral("/Layouts/DBBackup.dll"), content);
    }

    QString backupFile() const { return destination + QStringLiteral("/") + Generated; }

    // A fresh connection from the same factory the window uses, so both read the server through
    // one path.
    QList<QStringList> rowsOf(const QString& connectionString)
    {
        auto conn = connections.createConnection();
        conn->open(connectionString);
        return conn->openRecordSet(ListAll).rows();
    }
    QList<QStringList> serverRows()
    {
        // Same form as the strings in the refusal cases, spaces before ";" included.
        return rowsOf(QStringLiteral("Provider=SQLOLEDB;Server=EMB;Database=Records ;User Id='sa' ;Password='qovnd' "));
    }
    QList<QStringList> backupRows()
    {
        // Opens the backup file itself by its path, so its rows can be set against the server's.
        return rowsOf(QStringLiteral("DBQ=") + backupFile()
                      + QStringLiteral(";Driver={Microsoft Access Driver (*.mdb)};"));
    }
    // What the server answers when the window's connection string is opened directly.
    QString openFailure(const QString& connectionString)
    {
        // Returns the server's own description so a test can require the window to show exactly
        // that text; an open that succeeds fails the test and gives an empty string.
        try {
            auto conn = connections.createConnection();
            conn->open(connectionString);
        } catch (const RunTimeError& e) {
            return e.description();
        }
        ADD_FAILURE() << "the open should have failed";
        return {};
    }

    // After both clicks the view's location is destination, the folder read from BackUpPath.dll,
    // and the backup is written there.
    void clickBoth()
    {
        window.Command1_Click();
        window.cmd_DataBackUp_Click();
    }

    QTemporaryDir dir;
    QString programFolder;
    QString destination;
    QString serverFolder;

    LocalFileSystem files;
    test::MemorySettingsStore settings;
    test::FakeClock clock;
    RegionalSettings regional{QStringLiteral("dd/MM/yyyy")};
    test::ScriptedDialogs dialogs;
    // Same path as programFolder, built here because members are initialized before SetUp runs.
    test::FakeProgram program{dir.filePath(QStringLiteral("prog"))};
    // Declared after settings and regional because members are initialized in declaration order;
    // window below depends on everything above it in the same way.
    DatabaseConnectionFactory connections{settings, regional, test::registeredEngines()};
    MemoryBackUpView view;
    BackUpWindow window{Services{files, settings, clock, regional, dialogs, program, connections}, view};
    QList<bool> buttonChanges;
};

TEST_F(BackupEndToEnd, BackupFileOpensAsTheSameDatabase)
{
    // Spaces around the fields and a CRLF end still give a working login.
    serverSettings(QStringLiteral(" sa : qovnd : EMB : Records\r\n"));
    clickBoth();

    EXPECT_EQ(view.locationText(), destination);
    EXPECT_EQ(view.fileNameText(), Generated);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Backup Saved Successfuly To Disk: ") + destination});
    EXPECT_EQ(dialogs.shown.value(0).caption, QStringLiteral("Information..."));
    EXPECT_EQ(dialogs.shown.value(0).style, MsgStyle::Information);
    EXPECT_EQ(window.outcome(), BackUpOutcome::Done);
    EXPECT_EQ(buttonChanges, (QList<bool>{false, true}));

    ASSERT_TRUE(QFile::exists(backupFile()));
    EXPECT_TRUE(EmbeddedConnection::isSqliteFile(backupFile()));
    const QList<QStringList> rows = serverRows();
    EXPECT_EQ(rows.size(), 5);
    // Same five rows in the same order: the backup is the database, not a copy of part of it.
    EXPECT_EQ(backupRows(), rows);
}

TEST_F(BackupEndToEnd, ASecondBackupReplacesTheFirstUnderTheSameName)
{
    serverSettings(QStringLiteral("sa:qovnd:EMB:Records"));
    clickBoth();
    ASSERT_EQ(backupRows().size(), 5);

    {
        auto conn = connections.createConnection();
        conn->open(QStringLiteral("Provider=SQLOLEDB;Server=EMB;Database=Records ;User Id='sa' ;Password='qovnd' "));
        // Removing a row between backups shows the second file is made anew: 5 rows, then 4.
        conn->execute(QStringLiteral("Delete From FinancialYear Where SessionID = 1"));
    }
    // Only the backup click; the location shown after the first Command1_Click is reused.
    window.cmd_DataBackUp_Click();

    EXPECT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(dialogs.texts().value(1), QStringLiteral("Backup Saved Successfuly To Disk: ") + destination);
    EXPECT_EQ(backupRows().size(), 4);
    EXPECT_EQ(backupRows(), serverRows());
    EXPECT_TRUE(view.allButtonsEnabled());
}

// Start Backup pressed again after the server's login changed: the first
// backup is still there, byte for byte, and nothing is left beside it.
TEST_F(BackupEndToEnd, AnEarlierBackupSurvivesASecondBackupThatFails)
{
    serverSettings(QStringLiteral("sa:qovnd:EMB:Records"));
    clickBoth();
    ASSERT_EQ(window.outcome(), BackUpOutcome::Done);
    // The first backup's bytes, kept to compare after the failed second one.
    const QByteArray first = [&] {
        QFile file(backupFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(first.isEmpty());

    // A changed password makes the second backup fail after the first succeeded.
    serverSettings(QStringLiteral("sa:changed:EMB:Records"));
    window.cmd_DataBackUp_Click();

    EXPECT_EQ(window.outcome(), BackUpOutcome::Failed);
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts()[1].endsWith(QStringLiteral(" The earlier backup was put back as ")
                                            + paths::shownPath(destination + QStringLiteral("\\") + Generated)
                                            + u'.'))
        << dialogs.texts()[1].toStdString();
    QFile file(backupFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
    // Exactly one file in destination: nothing temporary or renamed is left beside the restored
    // backup.
    EXPECT_EQ(QDir(destination).entryList(QDir::Files), QStringList{Generated});
}

TEST_F(BackupEndToEnd, RefusalsOfTheServerAreShownWithItsDescription)
{
    struct Case { QString settings; QString connectionString; QString secret; };
    const Case cases[] = {
        {QStringLiteral("sa:wrong:EMB:Records"),
         QStringLiteral("Provider=SQLOLEDB;Server=EMB;Database=Records ;User Id='sa' ;Password='wrong' "),
         QStringLiteral("wrong")},
        {QStringLiteral("sa:qovnd:EMB:Nowhere\n"),
         QStringLiteral("Provider=SQLOLEDB;Server=EMB;Database=Nowhere ;User Id='sa' ;Password='qovnd' "),
         QStringLiteral("qovnd")},
    };
    for (const Case& c : cases) {
        // Cleared for each case so the one-dialog and one-change checks see this case alone.
        dialogs.shown.clear();
        buttonChanges.clear();
        serverSettings(c.settings);
        const QString description = openFailure(c.connectionString);
        // A case the server accepted would make the comparison below meaningless.
        ASSERT_FALSE(description.isEmpty());

        clickBoth();

        ASSERT_EQ(dialogs.shown.size(), 1) << c.settings.toStdString();
        EXPECT_EQ(dialogs.shown[0].text, description);
        // The password from the settings must not appear in what the user is shown.
        EXPECT_FALSE(dialogs.shown[0].text.contains(c.secret));
        EXPECT_EQ(dialogs.shown[0].style, MsgStyle::OkOnly);
        EXPECT_EQ(dialogs.shown[0].caption, ApplicationTitle);
        EXPECT_TRUE(view.allButtonsEnabled());
        EXPECT_EQ(buttonChanges, (QList<bool>{true})) << "only the error path touched the buttons";
        EXPECT_EQ(window.outcome(), BackUpOutcome::Failed);
        // A refused login writes no backup file at all.
        EXPECT_FALSE(QFile::exists(backupFile()));
    }
}

TEST_F(BackupEndToEnd, ServerRefusingTheStatementIsShownAndTheButtonsComeBack)
{
    serverSettings(QStringLiteral("sa:qovnd:EMB:Records"));
    window.Command1_Click();
    // A folder that exists here but is gone by the time the server writes.
    const QString gone = dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    view.setLocationText(gone);
    // The folder is removed when the backup button is disabled, after the window took the location
    // and before the server writes.
    view.onButtonChanged = [&](BackUpButton b, bool on) {
        if (b == BackUpButton::cmd_DataBackUp && !on)
            QDir(gone).removeRecursively();
        if (b == BackUpButton::cmd_DataBackUp)
            buttonChanges << on;
    };

    window.cmd_DataBackUp_Click();

    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Cannot open backup device")))
        << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(dialogs.shown[0].caption, ApplicationTitle);
    // False then true: the buttons come back even when the server refuses the statement.
    EXPECT_EQ(buttonChanges, (QList<bool>{false, true}));
    EXPECT_TRUE(view.allButtonsEnabled());
    EXPECT_EQ(window.outcome(), BackUpOutcome::Failed);
}

} // namespace
} // namespace fyear
