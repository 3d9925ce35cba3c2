// fyear --no-window --restore over fakes: what each kind of installation
// and each outcome prints, where, and with which exit status.

#include "app/RestoreWindowless.h"

#include "platform/Paths.h"
#include "platform/Program.h"
#include "support/Fakes.h"
#include "support/QStringPrinter.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

namespace fyear {
namespace {

// Each file's content tells the two apart: the data file holds "rolled over" and the backup holds
// "as it was". After a restore the data file holds "as it was".
const QString DataFile = QStringLiteral("C:\\Prog\\Data.mdb");
const QString Backup = QStringLiteral("C:\\Prog\\01042026090000_Data.mdb");
// A path as the program prints it: with "/" on Linux.
QString shown(const QString& path)
{
    return paths::shownPath(path);
}
// The fake answers only this exact statement, so removing its result makes a file look as if it
// had no FinancialYear table.
const QString AllYears = QStringLiteral("Select * From FinancialYear");

// An Access-style installation with its data file and a rollover's backup.
void accessInstallation(test::FakeServices& fakes)
{
    fakes.files.addFile(DataFile, QStringLiteral("rolled over"));
    fakes.files.addFile(Backup, QStringLiteral("as it was"));
    fakes.database.results[AllYears] = RecordSet(
        {QStringLiteral("SessionID"), QStringLiteral("SDOFY"), QStringLiteral("EDOFY"), QStringLiteral("ODOFY"),
         QStringLiteral("Tag"), QStringLiteral("IsActive"), QStringLiteral("CompanyCode"),
         QStringLiteral("IsFreshCounterStart"), QStringLiteral("IsDatabaseBreak")},
        {{QStringLiteral("1"), QStringLiteral("01/04/2025"), QStringLiteral("31/03/2026"), QStringLiteral("01/04/2025"),
          QStringLiteral("/25-26"), QStringLiteral("True"), QStringLiteral("MV01"), QStringLiteral("False"),
          QStringLiteral("False")}});
}

// A SQL Server installation: the type file, settings set 1 and its names.
void serverInstallation(test::FakeServices& fakes)
{
    // The names set here, the database Records and the server SRV, are the ones that appear in the
    // server cases' expected output and statement.
    fakes.files.addFile(QStringLiteral("C:\\Prog\\Layouts\\DBType.dll"), QStringLiteral("SQL\r\n"));
    fakes.files.addFile(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll"), QStringLiteral("1\r\n"));
    fakes.settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                            QStringLiteral("DataBaseName"), QStringLiteral("Records"));
    fakes.settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                            QStringLiteral("ServerName"), QStringLiteral("SRV"));
}

struct Case {
    const char* name;
    // Prepares the fakes for the case before the run.
    std::function<void(test::FakeServices&)> install;
    QString file;
    bool dryRun;
    int status;
    QStringList out;       // standard output, line by line
    // An empty string means no message may be shown at all. Otherwise only the last message is
    // checked, and only for containing this text.
    QString says;          // in the last message shown ("" when none is expected)
    // Empty for the server cases, where the data file's content is not checked.
    QString dataAfter;     // the data file's content afterwards (Access-style)
};

class RestoreWindowlessCase : public testing::TestWithParam<Case> {};

TEST_P(RestoreWindowlessCase, PrintsWhatItDidAndEndsWithItsStatus)
{
    const Case& c = GetParam();
    test::FakeServices fakes;
    fakes.clock.set(QDateTime(QDate(2026, 4, 2), QTime(10, 20, 30)));
    c.install(fakes);
    // The command line is built directly rather than parsed: windowless mode, a restore, the
    // chosen file and the dry-run flag.
    CommandLine line;
    line.mode = CommandLine::Mode::Windowless;
    line.restore = true;
    line.restoreFile = c.file;
    line.dryRun = c.dryRun;

    QString text;
    QTextStream out(&text);
    EXPECT_EQ(runRestoreWindowless(fakes.services(), line, out), c.status) << fakes.dialogs.texts().join(u'|').toStdString();
    // The stream buffers, so it must be flushed before the captured text is read.
    out.flush();
    // Splitting with SkipEmptyParts ignores the trailing newline and any blank lines.
    EXPECT_EQ(text.split(u'\n', Qt::SkipEmptyParts), c.out);
    if (c.says.isEmpty()) {
        EXPECT_TRUE(fakes.dialogs.shown.isEmpty()) << fakes.dialogs.texts().join(u'|').toStdString();
    } else {
        EXPECT_TRUE(!fakes.dialogs.shown.isEmpty() && fakes.dialogs.shown.last().text.contains(c.says))
            << fakes.dialogs.texts().join(u'|').toStdString();
    }
    if (!c.dataAfter.isEmpty()) {
        EXPECT_EQ(fakes.files.content(DataFile), c.dataAfter);
    }
    // Nothing half-done is left beside the data file.
    EXPECT_FALSE(fakes.files.hasFile(DataFile + QStringLiteral(".restoring")));
}

// The kept copy's name comes from the fake clock. A clock of 2026-04-02 10:20:30 gives the prefix
// 02042026102030 before _Data.mdb.
const QString Kept = QStringLiteral("C:\\Prog\\02042026102030_Data.mdb");
// What a dry run prints on the Access-style installation.
const QStringList AccessPlan = {QStringLiteral("Restore\t") + shown(Backup), QStringLiteral("Replaces\t") + shown(DataFile),
                                QStringLiteral("Kept\t") + shown(Kept),
                                QStringLiteral("Staged\t") + shown(DataFile + QStringLiteral(".restoring"))};

// In the server dry run the apostrophe in it's is doubled inside the quoted path of the statement,
// and the password is printed as asterisks.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RestoreWindowlessCase,
    testing::Values(
        Case{"AccessRestored", accessInstallation, Backup, false, ExitStatus::Ok,
             {QStringLiteral("Restored %1 over %2; the data file as it was is kept as %3.")
                  .arg(shown(Backup), shown(DataFile), shown(Kept))},
             QString(), QStringLiteral("as it was")},
        Case{"AccessDryRun", accessInstallation, Backup, true, ExitStatus::Ok,
             AccessPlan,
             QStringLiteral("The restore would go ahead. Nothing was written."), QStringLiteral("rolled over")},
        Case{"AccessMissing", accessInstallation, QStringLiteral("C:\\Prog\\none.mdb"), false, ExitStatus::Refused, {},
             shown(QStringLiteral("C:\\Prog\\none.mdb")) + QStringLiteral(" Not Found: nothing was restored."), QStringLiteral("rolled over")},
        Case{"AccessNoTable",
             [](test::FakeServices& f) {
                 accessInstallation(f);
                 // Refused, yet the dry run still prints the full plan first.
                 f.database.results.remove(AllYears);
             },
             Backup, true, ExitStatus::Refused, AccessPlan,
             QStringLiteral("has no FinancialYear table"), QStringLiteral("rolled over")},
        Case{"AccessCopyFails",
             [](test::FakeServices& f) {
                 accessInstallation(f);
                 // Writing the kept copy fails, so the run reports Failed and the data file keeps
                 // "rolled over".
                 f.files.failWriteFile = ErrorNumber::PermissionDenied;
             },
             Backup, false, ExitStatus::Failed, {}, QStringLiteral("could not be kept as a copy"),
             QStringLiteral("rolled over")},
        Case{"AccessStagedCopyCannotBeMade",
             [](test::FakeServices& f) {
                 accessInstallation(f);
                 // A folder already sits at the staged path, so the staged copy cannot be made.
                 // The message still names the kept copy, which was written before that point.
                 f.files.addFolder(QStringLiteral("C:\\Prog\\Data.mdb.restoring"));
             },
             Backup, false, ExitStatus::Failed, {},
             QStringLiteral("the data file was not changed; the data file as it was is kept as ") + shown(Kept),
             QStringLiteral("rolled over")},
        Case{"ServerRestored", serverInstallation, QStringLiteral("D:\\Backups\\it's.bak"), false, ExitStatus::Ok,
             {QStringLiteral("Restored the database Records from D:\\Backups\\it's.bak.")}, QString(), QString()},
        Case{"ServerDryRun", serverInstallation, QStringLiteral("D:\\Backups\\it's.bak"), true, ExitStatus::Ok,
             {QStringLiteral("Restore\t") + shown(QStringLiteral("D:\\Backups\\it's.bak")),
              QStringLiteral("Connection\tProvider=SQLOLEDB;Server=SRV;Database=master ;User Id='sa' ;Password=**** "),
              QStringLiteral("Statement\tRestore Database [Records] From Disk = 'D:\\Backups\\it''s.bak' With Replace")},
             QStringLiteral("would go ahead"), QString()},
        Case{"ServerInUse",
             [](test::FakeServices& f) {
                 serverInstallation(f);
                 f.database.failStatementContaining = QStringLiteral("Restore Database");
                 // A DatabaseInUse error on the restore statement gives Refused and an "is in use"
                 // message.
                 f.database.failNumber = ErrorNumber::DatabaseInUse;
                 f.database.failDescription = QStringLiteral("Exclusive access could not be obtained.");
             },
             QStringLiteral("D:\\x.bak"), false, ExitStatus::Refused, {}, QStringLiteral("is in use"), QString()},
        Case{"ServerFails",
             [](test::FakeServices& f) {
                 serverInstallation(f);
                 f.database.failStatementContaining = QStringLiteral("Restore Database");
                 // With no failNumber set, the failure gives Failed and its description is quoted
                 // in the message.
                 f.database.failDescription = QStringLiteral("The media family is incorrectly formed.");
             },
             QStringLiteral("D:\\x.bak"), false, ExitStatus::Failed, {},
             QStringLiteral("The database Records was not restored: The media family is incorrectly formed."),
             QString()}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RestoreWindowless, TheServerRestoreRunsOnAConnectionOfItsOwnToMasterAfterTheRunsOwnIsClosed)
{
    test::FakeServices fakes;
    serverInstallation(fakes);
    CommandLine line;
    line.mode = CommandLine::Mode::Windowless;
    line.restore = true;
    line.restoreFile = QStringLiteral("D:\\x.bak");
    QString text;
    QTextStream out(&text);
    ASSERT_EQ(runRestoreWindowless(fakes.services(), line, out), ExitStatus::Ok);

    const QStringList& calls = fakes.database.log.calls;
    // The fake logs each call as text, such as "open ..." or "execute ..."; this finds the restore
    // statement's position in that log.
    const qsizetype restoreAt = calls.indexOf(QStringLiteral("execute Restore Database [Records] From Disk = 'D:\\x.bak' With Replace"));
    ASSERT_GE(restoreAt, 0) << calls.join(u'|').toStdString();
    // The last open before it is the restore's own, to master, and no
    // connection to the database itself is open by then.
    const QStringList before = calls.mid(0, restoreAt);
    QString lastOpen;
    // Keeps the last "open" call before the restore, which must be the one to master.
    for (const QString& call : before)
        if (call.startsWith(QStringLiteral("open ")))
            lastOpen = call;
    EXPECT_TRUE(lastOpen.contains(QStringLiteral("Database=master"))) << lastOpen.toStdString();
    // Checked after the run returns: every connection it opened has been closed.
    EXPECT_EQ(fakes.database.connectionsAlive, 0);
    // This call must appear somewhere in the log before the restore statement.
    EXPECT_TRUE(before.contains(QStringLiteral("commandTimeout 0")));
}

} // namespace
} // namespace fyear
