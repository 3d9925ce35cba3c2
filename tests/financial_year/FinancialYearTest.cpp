/*
 * Runs the financial-year window's handlers end to end against fakes. Form_Load and
 * cmd_initial_Click pick a version, set up the installation, list every stored row and append a
 * computed next year in yellow. CmdExit_Click and SQLResult cover leaving the program and
 * single-value queries. Each test gets a fresh fixture: it sets rows on the fake table, then calls
 * a handler. It then checks the dialogs shown, the database call log and the listing model the
 * view exposes.
 */
#include "financial_year/FinancialYear.h"

#include "environment/InstallationService.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/ListingModel.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "support/FakeFinancialYearTable.h"
#include "support/Fakes.h"
#include "views/MessageBoxes.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// The active-year query in each dialect; queries() entries carry a "query " prefix before the
// statement, so comparisons add it.
const QString AccessActive = QStringLiteral("Select * From FinancialYear Where IsActive=True");
const QString ServerActive = QStringLiteral("Select * From FinancialYear Where IsActive='True'");
// The program directory plus the type file's literal; its presence in the fake files makes a load
// choose Ka5 rather than Vel.
const QString TypeFile = QStringLiteral("C:\\Prog\\Layouts\\DBType.dll");
// The background the listing gives the next-year row, compared against the model's BackgroundRole.
constexpr Colour Yellow(255, 255, 0);

using test::year;

class FinancialYearHandlers : public testing::Test {
protected:
    // The texts of a row of the listing the window shows.
    QStringList listedRow(int r) const
    {
        // Reads the display text of every column, so a whole row compares against one QStringList.
        const ListingModel& model = view.listingModel();
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        return cells;
    }
    int listed() const { return view.listingModel().rowCount(); }
    // Looks only at column 0's background; the next-year test checks the other columns itself.
    QList<int> yellowRows() const
    {
        const ListingModel& model = view.listingModel();
        QList<int> rows;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.index(r, 0).data(Qt::BackgroundRole).value<Colour>() == Yellow)
                rows << r;
        return rows;
    }
    // Keeps only the logged calls that start with "query", so other logged database calls do not
    // disturb the expected order.
    QStringList queries() const
    {
        QStringList out;
        for (const QString& call : fakes.database.log.calls)
            if (call.startsWith(QStringLiteral("query")))
                out << call;
        return out;
    }

    // Members are built in declaration order, and each takes ones above it: the table uses the
    // fake database, the boxes use the dialogs and regional settings, the service uses both.
    // Reordering them would hand a constructor an unbuilt member.
    test::FakeServices fakes;
    test::FakeFinancialYearTable table{fakes.database};
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
    InstallationService service{fakes.services(), boxes};
    // Mutable so the const helpers above can call into the view.
    mutable MemoryFinancialYearView view;
    // Built last because it takes the service and the view.
    FinancialYear window{service, view};
};

TEST_F(FinancialYearHandlers, FirstStartWithoutTypeFileChoosesVelAndListsTheAccessDatabase)
{
    // Year 3 is the active one, so the next year is computed from it.
    table.setRows({year(1, false), year(2, false), year(3, true)});
    window.Form_Load();

    // With no type file at the program path, the load selects Vel and the installation type
    // becomes ACC.
    EXPECT_TRUE(view.optVelSelected());
    EXPECT_FALSE(view.optKaSelected());
    EXPECT_EQ(service.installation().type, QStringLiteral("ACC"));
    EXPECT_EQ(view.locationText(), QStringLiteral("ACC"));
    EXPECT_EQ(view.fileNameText(), paths::shownPath(QStringLiteral("C:\\Prog\\Data.mdb")));

    // Three stored years plus one row worked out from active year 3, appended as session 4.
    ASSERT_EQ(listed(), 4);
    ASSERT_EQ(view.listingModel().columnCount(), 9);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(view.listingModel().headerData(c, Qt::Horizontal).toString(), FinancialYearTable::Columns[c]);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(listedRow(i - 1), test::shownYear(i, i == 3));
    // The computed row: session 4, with dates and tag one year on from year 3's and the remaining
    // columns copied.
    EXPECT_EQ(listedRow(3), (QStringList{"4", "01/04/2022", "31/03/2023", "01/04/2022", "/22-23", "True", "MV01",
                                       "False", "True"}));
    // The window's Tag is the next year's tag, not the active year's.
    EXPECT_EQ(window.Tag(), QStringLiteral("/22-23"));
    // On failure the streamed text lists any dialog that appeared, since a clean load shows none.
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty()) << fakes.dialogs.texts().join(u'|').toStdString();

    // Exactly two queries, in this order: the listing first, then the unquoted Access active-year
    // test.
    EXPECT_EQ(queries(), (QStringList{QStringLiteral("query ") + FinancialYearTable::ListQuery,
                                      QStringLiteral("query ") + AccessActive}));
}

TEST_F(FinancialYearHandlers, TheNextYearRowIsYellowAcrossAndHeadedByItsSession)
{
    // With active year 2, the computed row is session 3 and lands at the last place.
    table.setRows({year(1, false), year(2, true)});
    window.Form_Load();
    const ListingModel& model = view.listingModel();
    const int last = listed() - 1;
    ASSERT_EQ(yellowRows(), QList<int>{last});
    EXPECT_TRUE(model.isNextYearRow(last));
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(model.index(last, c).data(Qt::BackgroundRole).value<Colour>(), Yellow) << c;
    // The vertical heading of the next-year row is yellow as well, and it shows the row's session
    // number rather than its position.
    EXPECT_EQ(model.headerData(last, Qt::Vertical, Qt::BackgroundRole).value<Colour>(), Yellow);
    EXPECT_EQ(model.headerData(last, Qt::Vertical).toString(), QStringLiteral("3"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    // Stored rows' headings have no background value at all, not just a non-yellow one.
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::BackgroundRole).isValid());
}

TEST_F(FinancialYearHandlers, StartWithTypeFileChoosesKa5AndShowsWhatTheConnectionSet)
{
    // The type file holds ACC plus a line break, and the load must read ACC from it.
    fakes.files.addFile(TypeFile, QStringLiteral("ACC\r\n"));
    table.setRows({year(1, true)});
    window.Form_Load();

    EXPECT_TRUE(view.optKaSelected());
    EXPECT_FALSE(view.optVelSelected());
    // Under Ka5 the location and file name come from the installation the connection set, which
    // here match what Vel would show.
    EXPECT_EQ(view.locationText(), service.installation().serverName);
    EXPECT_EQ(view.locationText(), QStringLiteral("ACC"));
    EXPECT_EQ(view.fileNameText(), paths::shownPath(service.installation().databaseName));
    EXPECT_EQ(view.fileNameText(), paths::shownPath(QStringLiteral("C:\\Prog\\Data.mdb")));
    // One stored year at row 0, so the next year sits at row 1.
    EXPECT_EQ(yellowRows(), QList<int>{1});
}

TEST_F(FinancialYearHandlers, Ka5OnSqlServerUsesTheQuotedActiveTest)
{
    // An SQL type file plus a report database type file and the settings entries give the server
    // and database names.
    fakes.files.addFile(TypeFile, QStringLiteral("SQL\r\n"));
    fakes.files.addFile(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll"), QStringLiteral("1\r\n"));
    fakes.settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                            QStringLiteral("DataBaseName"), QStringLiteral("Mivra"));
    fakes.settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                            QStringLiteral("ServerName"), QStringLiteral("SRV1"));
    table.setRows({year(1, true)});
    window.Form_Load();

    EXPECT_EQ(view.locationText(), QStringLiteral("SRV1"));
    // The database name is shown as stored, not passed through shownPath as the Access file path
    // is.
    EXPECT_EQ(view.fileNameText(), QStringLiteral("Mivra"));
    // SQL Server gets the quoted active test.
    EXPECT_TRUE(queries().contains(QStringLiteral("query ") + ServerActive));
    EXPECT_EQ(yellowRows(), QList<int>{1});
}

TEST_F(FinancialYearHandlers, LoadingTwiceListsTheRowsOnceWithOneYellowRow)
{
    table.setRows({year(1, false), year(2, true)});
    window.Form_Load();
    // The second load clears the first listing instead of adding to it: three rows, not six.
    window.cmd_initial_Click();

    ASSERT_EQ(listed(), 3);
    EXPECT_EQ(listedRow(0), test::shownYear(1, false));
    EXPECT_EQ(listedRow(1), test::shownYear(2, true));
    EXPECT_EQ(listedRow(2)[0], QStringLiteral("3"));
    // Only the new last row is yellow; the earlier next-year row is gone.
    EXPECT_EQ(yellowRows(), QList<int>{2});
}

TEST_F(FinancialYearHandlers, ALaterLoadWithFewerRowsLeavesNoColourBehind)
{
    table.setRows({year(1, false), year(2, false), year(3, true)});
    window.Form_Load();
    // The second load has fewer rows than the first, so any colour left on a stale row would show
    // up.
    table.setRows({year(1, true)});
    window.cmd_initial_Click();
    ASSERT_EQ(listed(), 2);
    EXPECT_EQ(yellowRows(), QList<int>{1});
    // The next year computed from the single active year 1 is session 2, at row 1.
    EXPECT_EQ(listedRow(1)[0], QStringLiteral("2"));
}

TEST_F(FinancialYearHandlers, AnEmptyTableShowsOnlyHeadingsThenAsksForTheVendor)
{
    // No rows at all, so there is no active year and no next year either.
    table.setRows({});
    // The hook runs while the message is shown, so it sees the listing at that moment.
    fakes.dialogs.onShow = [this](const test::ShownDialog&) {
        // The listing is complete before the message appears.
        EXPECT_EQ(listed(), 0);
        EXPECT_EQ(view.listingModel().headerData(4, Qt::Horizontal).toString(), QStringLiteral("Tag"));
    };
    window.Form_Load();

    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    // Exactly one message, with the application title as its caption.
    EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("Please Contact Your Vendor!!!"));
    EXPECT_EQ(toInt(fakes.dialogs.shown[0].style), 16);
    EXPECT_EQ(fakes.dialogs.shown[0].caption, ApplicationTitle);
    EXPECT_EQ(listed(), 0);
    EXPECT_TRUE(yellowRows().isEmpty());
    // A load that finds no active year leaves the Tag empty if nothing set it before.
    EXPECT_EQ(window.Tag(), QString());
}

TEST_F(FinancialYearHandlers, NoActiveRowAfterAnEarlierLoadKeepsTheEarlierTag)
{
    table.setRows({year(1, false), year(2, true)});
    window.Form_Load();
    // The first load sets the Tag that the failed second load must keep.
    ASSERT_EQ(window.Tag(), QStringLiteral("/21-22"));

    // The listing still returns both rows, but the active-year query now returns none.
    table.setActive({});
    window.cmd_initial_Click();
    EXPECT_EQ(fakes.dialogs.texts(), QStringList{QStringLiteral("Please Contact Your Vendor!!!")});
    EXPECT_EQ(window.Tag(), QStringLiteral("/21-22"));
    // Only the two stored rows are listed, with no computed row after them.
    ASSERT_EQ(listed(), 2);
    EXPECT_EQ(listedRow(1), test::shownYear(2, true));
    EXPECT_TRUE(yellowRows().isEmpty());
}

TEST_F(FinancialYearHandlers, SeveralActiveRowsTakeTheFirstReturned)
{
    table.setRows({year(1, false), year(2, true), year(3, true)});
    // The active query returns year 3 before year 2, and the first one returned is used.
    table.setActive({year(3, true), year(2, true)});
    window.Form_Load();
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    ASSERT_EQ(listed(), 4);
    // Session 4 dated 2022, which is the year after year 3, not year 2.
    EXPECT_EQ(listedRow(3)[0], QStringLiteral("4"));
    EXPECT_EQ(listedRow(3)[1], QStringLiteral("01/04/2022"));
}

TEST_F(FinancialYearHandlers, AnEarlierActiveYearFollowsOnWithItsOwnNumber)
{
    QList<QStringList> rows;
    for (int i = 1; i <= 5; ++i)
        rows << year(i, i == 3);
    table.setRows(rows);
    window.Form_Load();
    ASSERT_EQ(listed(), 6);
    // The computed row is numbered from the active year (3 + 1 = 4), even though a stored year 4
    // exists, and it still goes last at row 5.
    EXPECT_EQ(listedRow(5)[0], QStringLiteral("4"));
    EXPECT_EQ(listedRow(5)[1], QStringLiteral("01/04/2022"));
    EXPECT_EQ(yellowRows(), QList<int>{5});
}

TEST_F(FinancialYearHandlers, ANullSessionIdAndAnUnknownTagShapeStillGiveARow)
{
    QStringList active = year(1, true);
    // A four-character tag has no next shape, so the next tag is empty.
    active[FinancialYearTable::TagColumn] = QStringLiteral("2019");
    // An empty SessionID reads as no number, so the next one is 1.
    active[0].clear();
    table.setRows({active});
    window.Form_Load();
    ASSERT_EQ(listed(), 2);
    EXPECT_EQ(listedRow(1)[0], QStringLiteral("1"));
    EXPECT_EQ(listedRow(1)[4], QString());
    // An empty next tag leaves the Tag empty as well.
    EXPECT_EQ(window.Tag(), QString());
}

TEST_F(FinancialYearHandlers, AnUnreadableDateIsReportedAndTheListingStays)
{
    table.setRows({year(1, false), year(2, true)});
    window.Form_Load();
    ASSERT_EQ(window.Tag(), QStringLiteral("/21-22"));

    // Both an empty and a non-date text in the end date column of the active row.
    for (const char* bad : {"", "not a date"}) {
        QStringList broken = year(2, true);
        broken[2] = QString::fromUtf8(bad);
        table.setRows({year(1, false), broken});
        // Cleared on each pass so the count covers only this reload.
        fakes.dialogs.shown.clear();
        // The error is reported by the handler itself and does not escape.
        ASSERT_NO_THROW(window.cmd_initial_Click());

        ASSERT_EQ(fakes.dialogs.shown.size(), 1) << bad;
        // A type mismatch message appears, while the stored rows stay listed as read, with no next
        // year and the earlier Tag kept.
        EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("Type mismatch"));
        EXPECT_EQ(toInt(fakes.dialogs.shown[0].style), 16);
        ASSERT_EQ(listed(), 2);
        EXPECT_EQ(listedRow(1), test::shown(broken));
        EXPECT_TRUE(yellowRows().isEmpty());
        EXPECT_EQ(window.Tag(), QStringLiteral("/21-22"));
    }
}

TEST_F(FinancialYearHandlers, AQueryTheDatabaseRefusesIsLeftToTheEntryPoint)
{
    table.setRows({year(1, true)});
    // The fake fails any statement containing this text, which here hits the listing query.
    fakes.database.failStatementContaining = QStringLiteral("Order By");
    // The handler shows nothing and lets the RunTimeError reach its caller.
    EXPECT_THROW(window.Form_Load(), RunTimeError);
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

TEST_F(FinancialYearHandlers, AConnectionThatNeverOpenedEndsTheLoadWithItsOwnMessageOnly)
{
    table.setRows({year(1, true)});
    fakes.database.failOpen = QStringLiteral("Could not find file");
    // The connection routine shows its own message; no listing is tried on
    // the closed connection, so no second message follows.
    EXPECT_EQ(window.Form_Load(), CommandOutcome::Failed);
    EXPECT_EQ(fakes.dialogs.shown.size(), 1);
}

TEST_F(FinancialYearHandlers, LoadWithoutAVersionAsksForOneAndTouchesNothing)
{
    // Called before any load, so no version option is selected yet.
    window.cmd_initial_Click();
    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("Please Select Software Version."));
    EXPECT_EQ(toInt(fakes.dialogs.shown[0].style), 0);
    EXPECT_EQ(fakes.dialogs.shown[0].caption, ApplicationTitle);
    // Nothing is connected or set up: no connection is created and the installation type stays
    // empty.
    EXPECT_EQ(fakes.database.connectionsCreated, 0);
    EXPECT_EQ(service.installation().type, QString());
    EXPECT_EQ(listed(), 0);
}

TEST_F(FinancialYearHandlers, Ka5ChosenWithoutTypeFileEndsTheProgramSilently)
{
    table.setRows({year(1, true)});
    window.Form_Load();
    const int rowsBefore = listed();
    fakes.dialogs.shown.clear();

    // Switching to Ka5 while no type file exists.
    view.selectOptKa();
    const CommandOutcome outcome = window.cmd_initial_Click();
    EXPECT_EQ(outcome, CommandOutcome::FatalStop);
    // FatalStop maps to the program's fatal exit status, and no message is shown first.
    EXPECT_EQ(programEndStatus(outcome), ExitStatus::FatalStop);
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    // The listing from the earlier load is left as it was.
    EXPECT_EQ(listed(), rowsBefore);
}

TEST_F(FinancialYearHandlers, ExitAnsweredYesEndsTheProgram)
{
    // The queued answer is what the fake dialog returns for the exit question.
    fakes.dialogs.answers.enqueue(MsgAnswer::Yes);
    const CommandOutcome outcome = window.CmdExit_Click();
    EXPECT_EQ(outcome, CommandOutcome::Exit);
    // Exit maps to a normal end status.
    EXPECT_EQ(programEndStatus(outcome), ExitStatus::Ok);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("Do You Want to Exit!!!"));
    EXPECT_EQ(toInt(fakes.dialogs.shown[0].style), 20);
    EXPECT_EQ(fakes.dialogs.shown[0].caption, ApplicationTitle);
}

TEST_F(FinancialYearHandlers, ExitAnsweredNoLeavesEverythingAsItWas)
{
    table.setRows({year(1, false), year(2, true)});
    window.Form_Load();
    const QStringList lastRow = listedRow(2);
    // The call count before the question, so any database work after a No answer would be caught.
    const int callsBefore = static_cast<int>(fakes.database.log.calls.size());

    fakes.dialogs.answers.enqueue(MsgAnswer::No);
    EXPECT_NO_THROW(window.CmdExit_Click());
    EXPECT_EQ(fakes.dialogs.texts(), QStringList{QStringLiteral("Do You Want to Exit!!!")});
    EXPECT_EQ(listed(), 3);
    EXPECT_EQ(listedRow(2), lastRow);
    EXPECT_EQ(yellowRows(), QList<int>{2});
    // A No answer issues no further database call.
    EXPECT_EQ(fakes.database.log.calls.size(), callsBefore);
}

TEST_F(FinancialYearHandlers, SqlResultOfNothingSendsNothing)
{
    // An empty statement returns empty before any connection is made.
    EXPECT_EQ(window.SQLResult(QString()), QString());
    EXPECT_EQ(fakes.database.connectionsCreated, 0);
    EXPECT_TRUE(fakes.database.log.calls.isEmpty());
}

TEST_F(FinancialYearHandlers, SqlResultGivesTheFirstColumnOfTheFirstRow)
{
    table.setRows({year(1, true)});
    window.Form_Load();
    const QString identity = FinancialYearTable::IdentityQuery;
    // Results are keyed by statement text; the first row's first cell is the answer.
    fakes.database.results[identity] =
        RecordSet({QStringLiteral("a"), QStringLiteral("b")}, {{QStringLiteral("1"), QStringLiteral("x")},
                                                                {QStringLiteral("0"), QStringLiteral("y")}});
    EXPECT_EQ(window.SQLResult(identity), QStringLiteral("1"));
    EXPECT_EQ(queries().last(), QStringLiteral("query ") + identity);

    // An empty result set and a null first cell both give an empty string.
    fakes.database.results[identity] = RecordSet({QStringLiteral("a")}, {});
    EXPECT_EQ(window.SQLResult(identity), QString());
    fakes.database.results[identity] = RecordSet({QStringLiteral("a")}, {{QString()}});
    EXPECT_EQ(window.SQLResult(identity), QString());

    // A failure set to match the identity query shows that SQLResult passes the RunTimeError on to
    // its caller.
    fakes.database.failStatementContaining = QStringLiteral("ColumnProperty");
    EXPECT_THROW(window.SQLResult(identity), RunTimeError);
}

} // namespace
} // namespace fyear
