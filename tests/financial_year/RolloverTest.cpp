// "Update Financial Year" on scripted services: the date guard, the texts of
// both rollovers, the transaction around the writes, the checks made inside
// it, and a failure at every step.

#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverStatements.h"
#include "financial_year/YearText.h"
#include "platform/MenuEntries.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "support/FakeFinancialYearTable.h"
#include "support/Fakes.h"
#include "views/MessageBoxes.h"

#include <gtest/gtest.h>

#include <optional>

namespace fyear {
namespace {

const QString AccessActive = QStringLiteral("Select * From FinancialYear Where IsActive=True");
const QString LockedServerActive =
    QStringLiteral("Select * From FinancialYear With (UpdLock, HoldLock) Where IsActive='True'");
const QString CountNext = QStringLiteral("Select Count(*) From FinancialYear Where SessionID=3");
const QString TypeFile = QStringLiteral("C:\\Prog\\Layouts\\DBType.dll");
const QString DataFile = QStringLiteral("C:\\Prog\\Data.mdb");

// The Access form of the insert: dates in # literals, flags bare, and the listed next year with
// SessionID 3 starting on 01/Apr/2021; the double space before "values" is part of the text
// compared call for call.
const QString AccessInsert = QStringLiteral(
    "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,"
    "IsDatabaseBreak)  values (3, #01/Apr/2021#, #31/Mar/2022#, #01/Apr/2021#, '/21-22',True,'MV01',False,True)");
// Turns every other year inactive in one statement, so after the commit only SessionID 3 stays
// active; the double space is part of the text compared.
const QString AccessUpdate = QStringLiteral("Update FinancialYear  Set IsActive=False Where SessionID <>3");
const QString ServerInsert = QStringLiteral(
    "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,"
    "IsDatabaseBreak)  values (3, '01/Apr/2021', '31/Mar/2022', '01/Apr/2021', '/21-22','True','MV01','False','True')");
// With a server-numbered SessionID the column is left out and the server picks the number, which
// the rollover must read back before deactivating the others.
const QString ServerIdentityInsert = QStringLiteral(
    "Insert into FinancialYear (SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak)  "
    "values ('01/Apr/2021', '31/Mar/2022', '01/Apr/2021', '/21-22','True','MV01','False','True')");
// The box and the message line carry this text followed by the shown path: the data file for
// Access, the data folder for the server.
const QString BackupSaved = QStringLiteral("Backup Saved To Disk Location\r");
const QString Success = QStringLiteral("Financial Year Updated Successfully!!!");

using test::singleValue;
using test::year;

// Puts the cells through a one-row RecordSet with the table's columns, so the row is parsed
// exactly as a loaded row would be.
YearRow yearRow(const QStringList& cells)
{
    return YearRows(RecordSet(FinancialYearTable::Columns, {cells})).at(0);
}

// The rows as the grid would show them under the default regional settings.
QList<QStringList> shownRows(const QList<YearRow>& rows)
{
    QList<QStringList> shown;
    for (const YearRow& row : rows)
        shown << yearCells(row, RegionalSettings());
    return shown;
}

// Runs the window on scripted services. Members are built in declaration order, so the table,
// boxes and service exist before the window that uses them.
class RolloverPlanAndRun : public testing::Test {
public:
    // 1 April 2021 is the first day of the listed next year, and 10:20:30 gives the backup stamp
    // 01042021102030. With years 1 and 2 loaded and 2 active, the next number is 3: its count
    // answers "0" (free), and the identity answer "0" leaves SessionID numbered by the program.
    void SetUp() override
    {
        fakes.clock.set(QDateTime(QDate(2021, 4, 1), QTime(10, 20, 30)));
        fakes.files.addFile(DataFile, QStringLiteral("database"));
        table.setRows({year(1, false), year(2, true)});
        fakes.database.results[CountNext] = singleValue(QStringLiteral("0"));
        fakes.database.results[FinancialYearTable::IdentityQuery] = singleValue(QStringLiteral("0"));
    }

    // Marks the installation as SQL Server through both type files. The database and server names
    // set here reappear in the connection string and in the backup statement and file name.
    void onSqlServer()
    {
        fakes.files.addFile(TypeFile, QStringLiteral("SQL\r\n"));
        fakes.files.addFile(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll"), QStringLiteral("1\r\n"));
        fakes.settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                                QStringLiteral("DataBaseName"), QStringLiteral("Mivra"));
        fakes.settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                                QStringLiteral("ServerName"), QStringLiteral("SRV1"));
    }

    // Loads as the window does at start-up, then presses "Update Financial
    // Year". Returns the exit status when the program ended, -1 otherwise.
    int loadAndUpdate()
    {
        EXPECT_EQ(window.Form_Load(), CommandOutcome::Listed) << fakes.dialogs.texts().join(u'|').toStdString();
        // The counts are taken after the load, so the helpers below see only what the click did.
        callsAtLoad = fakes.database.log.calls.size();
        shownAtLoad = fakes.dialogs.shown.size();
        eventsAtLoad = fakes.program.eventsProcessed;
        return update();
    }
    int update()
    {
        outcome = window.cmdFYearUpdate_Click();
        // Only an outcome that ends the program has an exit status; every other outcome maps to
        // -1.
        return programEndStatus(outcome).value_or(-1);
    }

    // The calls the rollover made, from its first on.
    QStringList rolloverCalls() const { return fakes.database.log.calls.mid(callsAtLoad); }
    // The same without the plan's reads, which come first.
    static QStringList afterPlan(const QStringList& calls)
    {
        // Skips the leading queries of the plan and stops at the first other call. A log of [query
        // Count, query Active, begin, query Active, ...] is kept from "begin" on, so the reads
        // made inside the transaction remain.
        qsizetype first = 0;
        while (first < calls.size() && calls[first].startsWith(QStringLiteral("query")))
            ++first;
        return calls.mid(first);
    }
    QStringList executedCalls() const { return afterPlan(rolloverCalls()); }
    QStringList rolloverTexts() const { return fakes.dialogs.texts().mid(shownAtLoad); }
    // Only executes are kept, the server backup excepted, and mid(8) strips the eight characters
    // of "execute ". Queries never appear here.
    QStringList written() const
    {
        QStringList out;
        for (const QString& c : rolloverCalls())
            if (c.startsWith(QStringLiteral("execute ")) && !c.contains(QStringLiteral("Backup Database")))
                out << c.mid(8);
        return out;
    }

    test::FakeServices fakes;
    test::FakeFinancialYearTable table{fakes.database};
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
    InstallationService service{fakes.services(), boxes};
    MemoryFinancialYearView view;
    FinancialYear window{service, view};
    CommandOutcome outcome = CommandOutcome::Nothing;
    // These three marks are also set by hand in tests that call Form_Load and update separately.
    qsizetype callsAtLoad = 0;
    qsizetype shownAtLoad = 0;
    int eventsAtLoad = 0;
};

TEST_F(RolloverPlanAndRun, VelOnTheDayBacksUpAddsTheYearInOneTransactionAndEnds)
{
    ASSERT_EQ(loadAndUpdate(), ExitStatus::Ok);

    // The backup is the data file's name prefixed by the stamp, placed in the same folder.
    EXPECT_TRUE(fakes.files.fileExists(QStringLiteral("C:\\Prog\\01042021102030_Data.mdb")));
    EXPECT_EQ(view.lblmsgCaption(), BackupSaved + paths::shownPath(DataFile));
    // Exactly two boxes: the backup saved, then the success.
    ASSERT_EQ(fakes.dialogs.shown.size() - shownAtLoad, 2);
    const test::ShownDialog& saved = fakes.dialogs.shown[shownAtLoad];
    EXPECT_EQ(saved.text, BackupSaved + paths::shownPath(DataFile));
    EXPECT_EQ(saved.style, MsgStyle::Information);
    EXPECT_EQ(saved.caption, QStringLiteral("Information..."));
    const test::ShownDialog& done = fakes.dialogs.shown.last();
    EXPECT_EQ(done.text, Success);
    EXPECT_EQ(done.style, MsgStyle::Exclamation);
    EXPECT_EQ(done.caption, ApplicationTitle);

    // The plan's reads, then the transaction.
    EXPECT_EQ(rolloverCalls().mid(0, 2), (QStringList{QStringLiteral("query ") + CountNext,
                                                      QStringLiteral("query ") + AccessActive}));
    // Inside the transaction the active year and the count are read again before anything is
    // written, so a change made since the plan is caught before the insert.
    EXPECT_EQ(executedCalls(),
              (QStringList{QStringLiteral("begin"), QStringLiteral("query ") + AccessActive,
                           QStringLiteral("query ") + CountNext, QStringLiteral("execute ") + AccessInsert,
                           QStringLiteral("execute ") + AccessUpdate, QStringLiteral("commit")}));
    EXPECT_EQ(window.Tag(), QStringLiteral("/21-22"));
    // The rollover yields to the event loop four times between the load and the end.
    // CommandsWaitWhileTheRolloverYields counts on these yields.
    EXPECT_EQ(fakes.program.eventsProcessed - eventsAtLoad, 4);
}

// The copy is written to the disk after the operator has been told of it
// and before the transaction begins: never a year rolled over whose backup a
// power cut could still take away.
TEST_F(RolloverPlanAndRun, TheBackupIsOnTheDiskBeforeTheTableChanges)
{
    const QString backup = QStringLiteral("C:\\Prog\\01042021102030_Data.mdb");
    QStringList shownAtFlush;
    QStringList callsAtFlush;
    bool flushedBefore = true;
    // Records the state at the moment of the flush. flushed() still false shows this is the first
    // flush of the copy; only the backup box shown and no transaction calls yet fix its place in
    // the order.
    fakes.files.onFlush = [&](const QString& path) {
        EXPECT_EQ(path, backup);
        flushedBefore = fakes.files.flushed(path);
        shownAtFlush = rolloverTexts();
        callsAtFlush = executedCalls();
    };
    ASSERT_EQ(loadAndUpdate(), ExitStatus::Ok);
    EXPECT_FALSE(flushedBefore);
    EXPECT_EQ(shownAtFlush, QStringList{BackupSaved + paths::shownPath(DataFile)});
    EXPECT_TRUE(callsAtFlush.isEmpty()) << callsAtFlush.join(u'|').toStdString();
    EXPECT_TRUE(fakes.files.flushed(backup));
    EXPECT_EQ(fakes.files.content(backup), QStringLiteral("database"));
    EXPECT_EQ(rolloverCalls().last(), QStringLiteral("commit"));
}

// A DBType of "ACC" selects Ka5 at the load, as optKaSelected shows, yet the Access path produces
// the same two writes and the same backup.
TEST_F(RolloverPlanAndRun, Ka5OnAnAccessDatabaseWritesExactlyWhatVelWrites)
{
    fakes.files.addFile(TypeFile, QStringLiteral("ACC\r\n"));
    ASSERT_EQ(loadAndUpdate(), ExitStatus::Ok);
    EXPECT_TRUE(view.optKaSelected());
    EXPECT_EQ(written(), (QStringList{AccessInsert, AccessUpdate}));
    EXPECT_TRUE(fakes.files.fileExists(QStringLiteral("C:\\Prog\\01042021102030_Data.mdb")));
}

TEST_F(RolloverPlanAndRun, Ka5OnSqlServerHasTheServerBackUpOnItsOwnConnection)
{
    onSqlServer();
    ASSERT_EQ(loadAndUpdate(), ExitStatus::Ok);

    // The server backup runs on a connection of its own, opened from the settings. Its command
    // timeout of 0 lets a long backup run without being cut off.
    const QStringList calls = executedCalls();
    const QStringList backup = calls.mid(0, 4);
    EXPECT_EQ(backup, (QStringList{
                          QStringLiteral("create"),
                          QStringLiteral("open Provider=SQLOLEDB;Server=SRV1;Database=Mivra ;User Id='sa' "
                                         ";Password='qovnd' "),
                          QStringLiteral("commandTimeout 0"),
                          QStringLiteral("execute Backup Database [Mivra] To Disk ='C:\\Prog\\01042021102030_Mivra.bak'")}));
    // For the server the message line names the folder, because the server writes the .bak file
    // there itself.
    EXPECT_EQ(view.lblmsgCaption(), BackupSaved + paths::shownPath(QStringLiteral("C:\\Prog")));
    EXPECT_EQ(written(), (QStringList{ServerInsert, QStringLiteral(
                                                        "Update FinancialYear  Set IsActive='False' Where SessionID <>3")}));
    EXPECT_TRUE(calls.contains(QStringLiteral("query ") + LockedServerActive));
    // The backup's connection stays open until the program ends.
    EXPECT_EQ(fakes.database.connectionsAlive, 2);
}

// The first "1" marks SessionID as numbered by the server. The rollover then reads back 17 and
// checks that row 17's tag is the new year's /21-22 before using 17 in the deactivation.
TEST_F(RolloverPlanAndRun, WhenTheServerNumbersTheRowTheRowItMadeIsTheOneKeptActive)
{
    onSqlServer();
    fakes.database.results[FinancialYearTable::IdentityQuery] = singleValue(QStringLiteral("1"));
    fakes.database.results[RolloverStatements::IdentityQuery] = singleValue(QStringLiteral("17"));
    fakes.database.results[RolloverStatements::tagQuery(QStringLiteral("17"))] = singleValue(QStringLiteral("/21-22"));
    ASSERT_EQ(loadAndUpdate(), ExitStatus::Ok);
    EXPECT_EQ(written(), (QStringList{ServerIdentityInsert, QStringLiteral(
                                                                "Update FinancialYear  Set IsActive='False' Where SessionID <>17")}));
    const QStringList calls = rolloverCalls();
    // The number is read only after the insert, because it exists only once the row is written.
    EXPECT_LT(calls.indexOf(QStringLiteral("execute ") + ServerIdentityInsert),
              calls.indexOf(QStringLiteral("query ") + RolloverStatements::IdentityQuery));
    EXPECT_EQ(calls.last(), QStringLiteral("commit"));
}

// A number that does not name the row just written (none, the loaded active
// year's own, or another row's, as a trigger inserting elsewhere would give)
// must not decide which row stays active.
struct IdentityAnswer {
    const char* name;
    QString identity;
    QString tagOfThatRow;
};

class RolloverIdentity : public RolloverPlanAndRun, public testing::WithParamInterface<IdentityAnswer> {};

// In each case the number read back is empty, or its row's tag differs from /21-22, so the
// rollover rolls back before the deactivation is sent.
TEST_P(RolloverIdentity, ANumberThatNamesAnotherRowWritesNothing)
{
    const IdentityAnswer& answer = GetParam();
    onSqlServer();
    fakes.database.results[FinancialYearTable::IdentityQuery] = singleValue(QStringLiteral("1"));
    fakes.database.results[RolloverStatements::IdentityQuery] = singleValue(answer.identity);
    // With no number there is no row whose tag could be asked for.
    if (!answer.identity.isEmpty())
        fakes.database.results[RolloverStatements::tagQuery(answer.identity)] = singleValue(answer.tagOfThatRow);
    EXPECT_EQ(loadAndUpdate(), -1);
    EXPECT_EQ(outcome, CommandOutcome::Failed);
    const QStringList calls = rolloverCalls();
    EXPECT_EQ(calls.last(), QStringLiteral("rollback"));
    EXPECT_FALSE(calls.contains(QStringLiteral("commit")));
    EXPECT_FALSE(calls.join(u'|').contains(QStringLiteral("Update FinancialYear"))) << calls.join(u'|').toStdString();
    EXPECT_EQ(rolloverTexts().last(),
              QStringLiteral("The new Financial Year's number could not be read back.\r\nNothing Updated."));
}

INSTANTIATE_TEST_SUITE_P(Answers, RolloverIdentity,
                         testing::Values(IdentityAnswer{"none", QString(), QString()},
                                         IdentityAnswer{"theLoadedYear", QStringLiteral("2"), QStringLiteral("/20-21")},
                                         IdentityAnswer{"anotherRow", QStringLiteral("1"), QStringLiteral("/19-20")}),
                         [](const testing::TestParamInfo<IdentityAnswer>& info) { return info.param.name; });

// Through the click, which admits only the first day, the day before, the day after and the same
// date a year later are all refused before any database call or copy.
TEST_F(RolloverPlanAndRun, TheDateGuardAdmitsTheFirstDayOnly)
{
    for (const QDate day : {QDate(2021, 3, 31), QDate(2021, 4, 2), QDate(2022, 4, 1)}) {
        fakes.clock.set(QDateTime(day, QTime(9, 0)));
        EXPECT_EQ(loadAndUpdate(), -1) << day.toString().toStdString();
        EXPECT_EQ(outcome, CommandOutcome::Refused);
        EXPECT_EQ(rolloverTexts(),
                  QStringList{QStringLiteral("You Can not Update Financial Year\r\nCheck Your System Date.")});
        EXPECT_EQ(fakes.dialogs.shown.last().style, MsgStyle::Critical);
        EXPECT_EQ(fakes.dialogs.shown.last().caption, ApplicationTitle);
        EXPECT_TRUE(rolloverCalls().isEmpty()) << rolloverCalls().join(u'|').toStdString();
        EXPECT_EQ(view.lblmsgCaption(), QString());
        // The backup would have carried that day and 09:00:00 in its name.
        EXPECT_FALSE(fakes.files.fileExists(QStringLiteral("C:\\Prog\\") + day.toString(QStringLiteral("ddMMyyyy"))
                                            + QStringLiteral("090000_Data.mdb")));
    }
}

// The window's button: after the date guard's refusal the message line says
// when the rollover is due, in the regional short date the grid shows; after
// a missed first day, while that year runs, a Yes/No question offers the
// catch-up; a rollover names its backup.
TEST_F(RolloverPlanAndRun, TheWindowSaysWhenTheRolloverIsDueAndOffersTheCatchUpOfAMissedDay)
{
    const QString refusal = QStringLiteral("You Can not Update Financial Year\r\nCheck Your System Date.");
    const QString question = QStringLiteral(
        "The rollover due on 01/04/2021 did not run.\r\nCatch it up now? The database is backed up first; then the "
        "financial year /21-22 (01/04/2021 to 31/03/2022) is added and every other year is marked inactive, as on "
        "its first day.");
    // The message that names the backup tells the operator how to restore it from the menu entry.
    const auto backupNamed = [](const QString& file) {
        // The restore entry is named as this platform's package installs it.
        return QStringLiteral("The database as it was before the rollover is kept as:\r\n%1\r\nTo put it back, "
                              "start \"%2\" from the menu and choose this file.")
            .arg(paths::shownPath(file), menu_entries::restore());
    };
    struct Case {
        const char* name;
        QDate day;
        std::optional<int> answer; // to the catch-up question
        CommandOutcome outcome;
        QString line;            // the message line afterwards; "" to leave it unchecked
        QStringList texts;       // every box, in order; the rollover's own boxes left out when it runs
        bool written;
    };
    // The catch-up on 11 April at 9:00 is stamped with the moment it runs, not with the day it was
    // due.
    const QString backup = QStringLiteral("C:\\Prog\\11042021090000_Data.mdb");
    // Two days that allow no catch-up are refused at once. A missed day within the year brings up
    // the question, and the answer decides whether the rollover runs. 2 April 2022 falls after the
    // year's end on 31/03/2022, so it can no longer be caught up.
    const Case cases[] = {
        {"TheDayBefore", QDate(2021, 3, 31), std::nullopt, CommandOutcome::Refused,
         QStringLiteral("The rollover is due on 01/04/2021: press Update Financial Year on that day."), {refusal},
         false},
        {"MissedAndDeclined", QDate(2021, 4, 11), MsgAnswer::No, CommandOutcome::Refused,
         QStringLiteral("The rollover was due on 01/04/2021 and did not run. It can be caught up until 31/03/2022."),
         {refusal, question}, false},
        {"MissedAndCaughtUp", QDate(2021, 4, 11), MsgAnswer::Yes, CommandOutcome::RolledOver, QString(),
         {refusal, question, BackupSaved + paths::shownPath(DataFile), Success, backupNamed(backup)}, true},
        {"TheYearHasEnded", QDate(2022, 4, 2), std::nullopt, CommandOutcome::Refused,
         QStringLiteral("The rollover was due on 01/04/2021 and did not run; that financial year ended on "
                        "31/03/2022, so it can no longer be caught up. Contact your application vendor."),
         {refusal}, false},
        {"TheFirstDay", QDate(2021, 4, 1), std::nullopt, CommandOutcome::RolledOver, QString(),
         {BackupSaved + paths::shownPath(DataFile), Success,
          backupNamed(QStringLiteral("C:\\Prog\\01042021090000_Data.mdb"))},
         true},
    };
    // The same window serves every case: the dialogs, the queued answers and the message line are
    // cleared and the data reloaded, so nothing carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.dialogs.shown.clear();
        fakes.dialogs.answers.clear();
        // An answer is queued only where the question is expected; the scripted dialogs would
        // otherwise hold a stale one.
        if (c.answer)
            fakes.dialogs.answers.enqueue(*c.answer);
        view.setLblmsgCaption(QString());
        fakes.clock.set(QDateTime(c.day, QTime(9, 0)));
        ASSERT_EQ(window.Form_Load(), CommandOutcome::Listed);
        callsAtLoad = fakes.database.log.calls.size();
        shownAtLoad = fakes.dialogs.shown.size();
        EXPECT_EQ(window.updateFromWindow(), c.outcome);
        EXPECT_EQ(rolloverTexts(), c.texts);
        if (!c.line.isEmpty()) {
            EXPECT_EQ(view.lblmsgCaption(), c.line);
        }
        EXPECT_EQ(written().contains(AccessInsert), c.written) << written().join(u'|').toStdString();
        if (!c.written) {
            EXPECT_TRUE(rolloverCalls().isEmpty()) << rolloverCalls().join(u'|').toStdString();
        }
        // The question is the second box of the attempt, right after the refusal.
        if (c.answer) {
            EXPECT_EQ(fakes.dialogs.shown[shownAtLoad + 1].style, MsgStyle::Question | MsgStyle::YesNo);
        }
        // A fresh table for the next case: the one before may have been rolled over.
        table.setRows({year(1, false), year(2, true)});
    }
}

TEST_F(RolloverPlanAndRun, WithoutANextYearRowNothingIsWritten)
{
    // With no active year there is no next year to list, so the click refuses without sending a
    // single statement.
    table.setActive({});
    EXPECT_EQ(window.Form_Load(), CommandOutcome::NoNextYear);
    callsAtLoad = fakes.database.log.calls.size();
    shownAtLoad = fakes.dialogs.shown.size();
    EXPECT_EQ(update(), -1);
    EXPECT_EQ(outcome, CommandOutcome::Failed);
    EXPECT_EQ(rolloverTexts(),
              QStringList{QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated.")});
    EXPECT_TRUE(rolloverCalls().isEmpty());
}

struct ChangeCase {
    const char* name;
    std::function<void(RolloverPlanAndRun&)> change;
    QString message;
};

// Each case changes the table in its own way and names the message that must follow.
class RolloverAfterAChange : public RolloverPlanAndRun, public testing::WithParamInterface<ChangeCase> {};

// The table changes after the plan was made, while the rollover backs up:
// the checks made under the lock refuse.
TEST_P(RolloverAfterAChange, AYearChangedSinceTheLoadIsNeverWrittenTwice)
{
    EXPECT_EQ(window.Form_Load(), CommandOutcome::Listed);
    callsAtLoad = fakes.database.log.calls.size();
    shownAtLoad = fakes.dialogs.shown.size();
    bool changed = false;
    // The change is made once, at the first yield, after the plan's reads, so only the checks
    // inside the transaction can see it.
    fakes.program.onProcessEvents = [&] {
        if (!changed)
            GetParam().change(*this);
        changed = true;
    };
    EXPECT_EQ(update(), -1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(outcome, CommandOutcome::Failed);
    EXPECT_EQ(rolloverTexts().last(), GetParam().message);
    EXPECT_EQ(fakes.dialogs.shown.last().style, MsgStyle::OkOnly);
    EXPECT_TRUE(written().isEmpty()) << written().join(u'|').toStdString();
    // The transaction began and ends in a rollback, with no write sent.
    EXPECT_EQ(rolloverCalls().last(), QStringLiteral("rollback"));
    EXPECT_FALSE(rolloverCalls().contains(QStringLiteral("commit")));
}

// A third year already active counts as rolled over elsewhere; year 1 active or no active year
// counts as a change; a count of "1" means the number 3 is taken.
INSTANTIATE_TEST_SUITE_P(
    Changes, RolloverAfterAChange,
    testing::Values(
        ChangeCase{"RolledOverElsewhere", [](RolloverPlanAndRun& t) { t.table.setActive({year(3, true)}); },
                   QStringLiteral("Financial Year Already Updated!!!")},
        ChangeCase{"AnotherYearMadeActive", [](RolloverPlanAndRun& t) { t.table.setActive({year(1, true)}); },
                   QStringLiteral("Financial Year Changed since Data was Loaded.\r\nPlease Load Data Again.")},
        ChangeCase{"NoActiveYearLeft", [](RolloverPlanAndRun& t) { t.table.setActive({}); },
                   QStringLiteral("Financial Year Changed since Data was Loaded.\r\nPlease Load Data Again.")},
        ChangeCase{"TheNextNumberTaken",
                   [](RolloverPlanAndRun& t) { t.fakes.database.results[CountNext] = singleValue(QStringLiteral("1")); },
                   QStringLiteral("Financial Year 3 Already Exists.\r\nNothing Updated.")}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Changed before the click, the plan already knows: the same refusal, and
// neither a backup nor a transaction.
TEST_P(RolloverAfterAChange, AChangeThePlanSeesStopsBeforeTheBackup)
{
    EXPECT_EQ(window.Form_Load(), CommandOutcome::Listed);
    callsAtLoad = fakes.database.log.calls.size();
    shownAtLoad = fakes.dialogs.shown.size();
    // Made before the click, the change is seen by the plan's reads; executedCalls stays empty, so
    // no backup and no begin follow.
    GetParam().change(*this);
    EXPECT_EQ(update(), -1);
    EXPECT_EQ(outcome, CommandOutcome::Failed);
    EXPECT_EQ(rolloverTexts(), QStringList{GetParam().message});
    EXPECT_EQ(executedCalls(), QStringList());
    EXPECT_FALSE(fakes.files.fileExists(QStringLiteral("C:\\Prog\\01042021102030_Data.mdb")));
    EXPECT_EQ(view.lblmsgCaption(), QString());
}

struct FaultCase {
    const char* name;
    bool server;
    std::function<void(RolloverPlanAndRun&)> fault;
    bool backupReported;
    // When the transaction never began, no begin may appear; when it did, the last call must be
    // the rollback.
    bool began; // whether the transaction had begun
    QStringList writtenBeforeFailure;
};

class RolloverFault : public RolloverPlanAndRun, public testing::WithParamInterface<FaultCase> {};

TEST_P(RolloverFault, AFailureAtAnyStepIsShownRolledBackAndTheWindowStays)
{
    const FaultCase& c = GetParam();
    if (c.server)
        onSqlServer();
    EXPECT_EQ(window.Form_Load(), CommandOutcome::Listed);
    callsAtLoad = fakes.database.log.calls.size();
    shownAtLoad = fakes.dialogs.shown.size();
    c.fault(*this);
    EXPECT_EQ(update(), -1);
    EXPECT_EQ(outcome, CommandOutcome::Failed);
    EXPECT_EQ(fakes.dialogs.shown.last().style, MsgStyle::OkOnly);
    EXPECT_EQ(fakes.dialogs.shown.last().caption, ApplicationTitle);
    EXPECT_FALSE(rolloverTexts().contains(Success));
    // The message line shows the backup only when the copy or the server backup had succeeded
    // before the failure.
    EXPECT_EQ(view.lblmsgCaption().startsWith(BackupSaved), c.backupReported);
    EXPECT_EQ(written(), c.writtenBeforeFailure);
    EXPECT_FALSE(rolloverCalls().contains(QStringLiteral("commit")));
    if (c.began)
        EXPECT_EQ(rolloverCalls().last(), QStringLiteral("rollback"));
    else
        EXPECT_FALSE(rolloverCalls().contains(QStringLiteral("begin")));
    // A copy is kept only when it is whole and on the disk.
    const QString backup = QStringLiteral("C:\\Prog\\01042021102030_Data.mdb");
    // A copy stays on the fake disk only if its flush went through.
    EXPECT_EQ(fakes.files.fileExists(backup), fakes.files.flushed(backup));
    // The window is still there: the grid keeps its next year for another try.
    EXPECT_TRUE(window.listing().next.has_value());
    // Three grid rows: the two loaded years and the listed next year, kept for another try.
    EXPECT_EQ(view.listingModel().rowCount(), 3);
}

// Each case breaks one step. The failed statement is still logged, so Insert shows AccessInsert as
// written and Update shows both statements.
INSTANTIATE_TEST_SUITE_P(
    Steps, RolloverFault,
    testing::Values(
        FaultCase{"Copy", false, [](RolloverPlanAndRun& t) { t.fakes.files.failCopy = 1; }, false, false, {}},
        FaultCase{"CopyNotWrittenToDisk", false, [](RolloverPlanAndRun& t) { t.fakes.files.failFlush = 70; }, true, false,
                  {}},
        FaultCase{"ServerBackup", true,
                  [](RolloverPlanAndRun& t) { t.fakes.database.failStatementContaining = QStringLiteral("Backup Database"); },
                  false, false, {}},
        FaultCase{"SecondConnection", true,
                  [](RolloverPlanAndRun& t) {
                      t.fakes.database.failOpen = QStringLiteral("Login failed for user 'sa'.");
                      // Opens already made succeed; the next open, which is the backup's
                      // connection, fails.
                      t.fakes.database.failOpenAfter = t.fakes.database.opens;
                  },
                  false, false, {}},
        // Asked when the plan is made, before the backup.
        FaultCase{"IdentityQuery", true,
                  [](RolloverPlanAndRun& t) { t.fakes.database.failStatementContaining = QStringLiteral("ColumnProperty"); },
                  false, false, {}},
        FaultCase{"Insert", false,
                  [](RolloverPlanAndRun& t) { t.fakes.database.failStatementContaining = QStringLiteral("Insert into"); }, true,
                  true, {AccessInsert}},
        FaultCase{"Update", false,
                  [](RolloverPlanAndRun& t) { t.fakes.database.failStatementContaining = QStringLiteral("Update "); }, true,
                  true, {AccessInsert, AccessUpdate}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// At each yield the three commands are tried again and must do nothing while the rollover runs.
TEST_F(RolloverPlanAndRun, CommandsWaitWhileTheRolloverYields)
{
    QList<CommandOutcome> meanwhile;
    int insertsSeen = 0;
    fakes.program.onProcessEvents = [&] {
        EXPECT_TRUE(window.commandRunning());
        meanwhile << window.cmdFYearUpdate_Click() << window.cmd_initial_Click() << window.CmdExit_Click();
        insertsSeen = written().size();
    };
    ASSERT_EQ(loadAndUpdate(), ExitStatus::Ok);
    // Four yields, each trying three commands, give 12 outcomes.
    EXPECT_EQ(meanwhile, QList<CommandOutcome>(12, CommandOutcome::Nothing));
    EXPECT_EQ(written(), (QStringList{AccessInsert, AccessUpdate}));
    EXPECT_EQ(rolloverTexts(), (QStringList{BackupSaved + paths::shownPath(DataFile), Success}));
    // By the last yield both writes had been sent, so the yields reach past the update.
    EXPECT_EQ(insertsSeen, 2);
}

// Ka5 chosen at the click with DBType "ACC" still writes the Access texts, and the program ends.
TEST_F(RolloverPlanAndRun, TheVersionChosenAtTheClickDecides)
{
    // Loaded as Vel, then "Ka5" chosen: the second routine runs and follows
    // DBType, which is still "ACC".
    EXPECT_EQ(window.Form_Load(), CommandOutcome::Listed);
    callsAtLoad = fakes.database.log.calls.size();
    view.selectOptKa();
    EXPECT_EQ(update(), ExitStatus::Ok);
    EXPECT_EQ(written(), (QStringList{AccessInsert, AccessUpdate}));
}

TEST_F(RolloverPlanAndRun, ACompanyCodeWithAnApostropheIsStoredAsTyped)
{
    QStringList active = year(2, true);
    active[FinancialYearTable::CompanyCodeColumn] = QStringLiteral("O'Neil & Sons");
    table.setRows({year(1, false), active});
    ASSERT_EQ(loadAndUpdate(), ExitStatus::Ok);
    // The apostrophe is doubled inside the quotes, so the name is stored as typed.
    EXPECT_TRUE(written().value(0).contains(QStringLiteral(",'O''Neil & Sons',"))) << written().value(0).toStdString();
}

// A text sent without quotes, such as an Access flag or the number in the deactivation, is refused
// with a RunTimeError. Inside quotes the same text stays a value, and its apostrophe is doubled.
TEST(RolloverStatementsText, NothingWrittenWithoutQuotesCanChangeTheStatement)
{
    NextYear next{yearRow(year(3, true)), QDate(2021, 4, 1), QDate(2022, 3, 31), QDate(2021, 4, 1)};
    next.row.IsFreshCounterStart = YearFlag::read(QStringLiteral("False);Delete From FinancialYear;--"));
    EXPECT_THROW(RolloverStatements::insertStatement(RolloverStatements::InsertForm::Access, next, QStringLiteral("ACC")),
                 RunTimeError);
    EXPECT_THROW(RolloverStatements::deactivateStatement(QStringLiteral("ACC"), QStringLiteral("3 Or 1=1")),
                 RunTimeError);
    // Quoted, the same text is only a value.
    next.row.Tag = QStringLiteral("/2'1");
    const QString server =
        RolloverStatements::insertStatement(RolloverStatements::InsertForm::Server, next, QStringLiteral("SQL"));
    EXPECT_TRUE(server.endsWith(QStringLiteral("'/2''1','True','MV01','False);Delete From FinancialYear;--','True')")))
        << server.toStdString();
}

TEST(RolloverStatementsText, TheBackupsAreNamedByTheMomentTheyAreTaken)
{
    // The stamp is ddMMyyyyHHmmss with a trailing underscore: 8 December 2026 at 20:33:07 gives
    // 08122026203307_.
    const QString stamp = RolloverStatements::backupStamp(QDateTime(QDate(2026, 12, 8), QTime(20, 33, 7)));
    EXPECT_EQ(stamp, QStringLiteral("08122026203307_"));
    EXPECT_EQ(RolloverStatements::accessBackupPath(QStringLiteral("E:\\Records\\Data.mdb"), stamp),
              QStringLiteral("E:\\Records\\08122026203307_Data.mdb"));
    EXPECT_EQ(RolloverStatements::serverBackupFileName(stamp, QStringLiteral("Records")),
              QStringLiteral("08122026203307_Records.bak"));
}

// The plan of a dry run reads and never writes, and what it lists is what the
// rollover then sends, in the same order, on the same day.
class RolloverPlanning : public RolloverPlanAndRun {
protected:
    // The plan must send only queries and make no backup file. The rollover that follows must then
    // send plan.statements() in order, with the in-transaction queries included and the prefixes
    // stripped ("query " is 6 characters). The backup statement must come after the second
    // connection has opened.
    RolloverPlan planThenRollOver()
    {
        EXPECT_EQ(window.Form_Load(), CommandOutcome::Listed);
        const qsizetype atPlan = fakes.database.log.calls.size();
        const RolloverPlan plan = window.planUpdate();
        for (const QString& call : fakes.database.log.calls.mid(atPlan))
            EXPECT_TRUE(call.startsWith(QStringLiteral("query"))) << call.toStdString();
        EXPECT_FALSE(fakes.files.fileExists(plan.backup));
        EXPECT_EQ(plan.refusal, QString());

        callsAtLoad = fakes.database.log.calls.size();
        shownAtLoad = fakes.dialogs.shown.size();
        EXPECT_EQ(update(), ExitStatus::Ok);
        QStringList sent;
        bool backupConnection = false;
        for (const QString& call : executedCalls()) {
            if (call.startsWith(QStringLiteral("open ")))
                backupConnection = true;
            if (call.startsWith(QStringLiteral("execute Backup Database"))) {
                EXPECT_TRUE(backupConnection);
                EXPECT_EQ(QStringList{call.mid(8)}, plan.backupStatements);
            } else if (call.startsWith(QStringLiteral("execute "))) {
                sent << call.mid(8);
            } else if (call.startsWith(QStringLiteral("query "))) {
                sent << call.mid(6);
            }
        }
        EXPECT_EQ(sent, plan.statements());
        return plan;
    }
};

TEST_F(RolloverPlanning, VelCopiesBesideTheFileAndSendsThePlannedTexts)
{
    const RolloverPlan plan = planThenRollOver();
    EXPECT_EQ(plan.backup, QStringLiteral("C:\\Prog\\01042021102030_Data.mdb"));
    EXPECT_TRUE(fakes.files.fileExists(plan.backup));
    EXPECT_EQ(plan.backupConnection, QString());
    EXPECT_EQ(plan.statements(), (QStringList{AccessActive, CountNext, AccessInsert, AccessUpdate}));
    EXPECT_FALSE(plan.serverNumbered());
    // After the plan, year 2 is inactive and the new year 3 is the only active row.
    EXPECT_EQ(shownRows(plan.rowsAfter),
              (QList<QStringList>{test::shownYear(1, false), test::shownYear(2, false), test::shownYear(3, true)}));
}

TEST_F(RolloverPlanning, SqlServerNamesTheServersBackupAndMasksThePassword)
{
    onSqlServer();
    const RolloverPlan plan = planThenRollOver();
    EXPECT_EQ(plan.backup, QStringLiteral("C:\\Prog\\01042021102030_Mivra.bak"));
    // The plan's connection string hides the password that onSqlServer set.
    EXPECT_FALSE(plan.backupConnection.contains(QStringLiteral("qovnd"))) << plan.backupConnection.toStdString();
    EXPECT_TRUE(plan.backupConnection.startsWith(
        QStringLiteral("Provider=SQLOLEDB;Server=SRV1;Database=Mivra ;User Id='sa' ;Password=")))
        << plan.backupConnection.toStdString();
    EXPECT_EQ(plan.statements(), (QStringList{LockedServerActive, CountNext, ServerInsert,
                                            QStringLiteral("Update FinancialYear  Set IsActive='False' Where SessionID <>3")}));
}

TEST_F(RolloverPlanning, WhenTheServerNumbersTheRowThePlanSaysSoAndExpectsTheListedNumber)
{
    onSqlServer();
    fakes.database.results[FinancialYearTable::IdentityQuery] = singleValue(QStringLiteral("1"));
    // The number read back is 3, the listed one, and its tag matches, so the plan deactivates
    // every row except 3.
    fakes.database.results[RolloverStatements::IdentityQuery] = singleValue(QStringLiteral("3"));
    fakes.database.results[RolloverStatements::tagQuery(QStringLiteral("3"))] = singleValue(QStringLiteral("/21-22"));
    const RolloverPlan plan = planThenRollOver();
    EXPECT_TRUE(plan.serverNumbered());
    // After the two reads, the plan inserts, reads the number back, checks that row's tag, and
    // only then deactivates.
    EXPECT_EQ(plan.statements().mid(2), (QStringList{ServerIdentityInsert, RolloverStatements::IdentityQuery,
                                                   RolloverStatements::tagQuery(QStringLiteral("3")),
                                                   QStringLiteral("Update FinancialYear  Set IsActive='False' Where SessionID <>3")}));
}

TEST_F(RolloverPlanning, APlanNamesWhatTheTransactionWouldRefuse)
{
    // A year that exists already under the new number (a middle year active),
    // and a table changed since it was listed.
    fakes.database.results[CountNext] = singleValue(QStringLiteral("1"));
    ASSERT_EQ(window.Form_Load(), CommandOutcome::Listed);
    // A count of "1" means year 3 exists already, and the plan names the refusal without writing
    // anything.
    EXPECT_EQ(window.planUpdate().refusal, QStringLiteral("Financial Year 3 Already Exists.\r\nNothing Updated."));

    fakes.database.results[CountNext] = singleValue(QStringLiteral("0"));
    table.setActive({year(1, true)});
    EXPECT_EQ(window.planUpdate().refusal,
              QStringLiteral("Financial Year Changed since Data was Loaded.\r\nPlease Load Data Again."));
    // Neither of the two plans executed a statement or made a backup.
    EXPECT_EQ(fakes.database.executed(), QStringList());
    EXPECT_FALSE(fakes.files.fileExists(QStringLiteral("C:\\Prog\\01042021102030_Data.mdb")));
}

} // namespace
} // namespace fyear
