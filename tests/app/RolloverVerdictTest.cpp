// One verdict on a day, seen through every command that rolls over: the
// verdict itself, the dry run, --update, --update --catch-up, --if-due and
// the window's button with its catch-up offer, over fakes, for a table of
// days (RolloverDays.h; RolloverVerdictWindow_qtest presses the window's
// own button on the same days). Each must say what the verdict says.

#include "app/Windowless.h"

#include "app/CommandLine.h"
#include "app/RolloverDays.h"
#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverVerdict.h"
#include "platform/Program.h"
#include "platform/console/ConsoleDialogs.h"
#include "support/FakeFinancialYearTable.h"
#include "support/Fakes.h"
#include "views/MessageBoxes.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>

namespace fyear {

using Reason = RolloverVerdict::Reason;

const char* reasonName(Reason reason)
{
    switch (reason) {
    case Reason::GoesAhead:
        return "GoesAhead";
    case Reason::NoNextYear:
        return "NoNextYear";
    case Reason::PlanRefused:
        return "PlanRefused";
    case Reason::RolledOverToday:
        return "RolledOverToday";
    case Reason::DueLater:
        return "DueLater";
    case Reason::DueToday:
        return "DueToday";
    case Reason::Missed:
        return "Missed";
    case Reason::YearEnded:
        return "YearEnded";
    }
    return "?";
}

// Failures name the reason, not its number.
void PrintTo(Reason reason, std::ostream* os)
{
    *os << reasonName(reason);
}

namespace test {

// Failures name the day, not its bytes.
void PrintTo(const DayCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace test

namespace {

using test::DayCase;
using test::Days;

// The case's installation, its windowless commands run on it.
struct Installation {
    explicit Installation(const DayCase& c) { test::scriptDay(fakes, c); }

    // Runs the windowless commands given, messages going to errText.
    int run(bool catchUp, bool ifDue, bool dryRun)
    {
        CommandLine line;
        line.mode = CommandLine::Mode::Windowless;
        line.update = true;
        line.catchUp = catchUp;
        line.ifDue = ifDue;
        line.dryRun = dryRun;
        const Services s = fakes.services();
        return Windowless::run(Services{s.files, s.settings, s.clock, s.regional, console, s.program, s.connections},
                               line, out);
    }

    bool wrote() const { return !fakes.database.executed().isEmpty(); }

    test::FakeServices fakes;
    QString inText, outText, errText;
    QTextStream in{&inText, QIODevice::ReadOnly};
    QTextStream out{&outText, QIODevice::WriteOnly};
    QTextStream err{&errText, QIODevice::WriteOnly};
    ConsoleDialogs console{in, err};
};

// The window's handlers on a view in memory, with the fakes' dialogs.
struct Window {
    explicit Window(Installation& installation)
        : boxes(installation.fakes.dialogs, installation.fakes.regional),
          service(installation.fakes.services(), boxes)
    {
    }

    MessageBoxes boxes;
    InstallationService service;
    MemoryFinancialYearView view;
    FinancialYear handlers{service, view};
};

class RolloverVerdictOnADay : public testing::TestWithParam<DayCase> {};

TEST_P(RolloverVerdictOnADay, TheVerdictJudgesTheDayUnderEachGuard)
{
    const DayCase& c = GetParam();
    Installation installation(c);
    Window window(installation);
    window.handlers.Form_Load();
    const RolloverVerdict firstDay = RolloverVerdict::of(window.handlers.listing(), c.day, DateGuard::FirstDay);
    const RolloverVerdict catchUp = RolloverVerdict::of(window.handlers.listing(), c.day, DateGuard::CatchUp);
    EXPECT_EQ(firstDay.reason, c.firstDay);
    EXPECT_EQ(catchUp.reason, c.catchUp);
    if (c.firstDay != Reason::NoNextYear) {
        EXPECT_EQ(firstDay.nextStart, QDate::fromString(c.rows.last()[2], Qt::ISODate).addDays(1));
        EXPECT_EQ(firstDay.nextEnd, firstDay.nextStart.addYears(1).addDays(-1));
    }
    // No day lets both guards write: the first day is the first day's
    // alone, the days after it the catch-up's.
    EXPECT_FALSE(firstDay.goesAhead() && catchUp.goesAhead());
}

TEST_P(RolloverVerdictOnADay, TheDryRunSaysWhatTheVerdictSaysAndWritesNothing)
{
    const DayCase& c = GetParam();
    for (const bool catchUp : {false, true}) {
        SCOPED_TRACE(catchUp ? "--catch-up" : "first day");
        Installation installation(c);
        const int status = installation.run(catchUp, false, true);
        const Reason verdict = catchUp ? c.catchUp : c.firstDay;
        EXPECT_EQ(status, catchUp ? c.dryRunCatchUp : c.dryRun) << installation.errText.toStdString();
        EXPECT_EQ(installation.errText.contains(QStringLiteral("would go ahead today")), verdict == Reason::GoesAhead)
            << installation.errText.toStdString();
        EXPECT_FALSE(installation.wrote());
    }
}

TEST_P(RolloverVerdictOnADay, UpdateAndItsCatchUpWriteWhereTheVerdictLetsThem)
{
    const DayCase& c = GetParam();
    for (const bool catchUp : {false, true}) {
        SCOPED_TRACE(catchUp ? "--catch-up" : "first day");
        Installation installation(c);
        const int status = installation.run(catchUp, false, false);
        const Reason verdict = catchUp ? c.catchUp : c.firstDay;
        EXPECT_EQ(status, catchUp ? c.updateCatchUp : c.update) << installation.errText.toStdString();
        EXPECT_EQ(installation.wrote(), verdict == Reason::GoesAhead);
        EXPECT_EQ(installation.outText.contains(QStringLiteral("Rolled over to financial year")),
                  verdict == Reason::GoesAhead);
        // A refusal on a day says, after its message, when the rollover is due.
        const bool namesADay = verdict != Reason::GoesAhead && verdict != Reason::NoNextYear;
        EXPECT_EQ(installation.errText.contains(QStringLiteral("\nDate guard: ")), namesADay)
            << installation.errText.toStdString();
    }
}

TEST_P(RolloverVerdictOnADay, TheScheduledRunRollsOverOnTheFirstDayAndIsQuietOnlyWhenNothingWasMissed)
{
    const DayCase& c = GetParam();
    Installation installation(c);
    EXPECT_EQ(installation.run(false, true, false), c.ifDue) << installation.errText.toStdString();
    EXPECT_EQ(installation.wrote(), c.firstDay == Reason::GoesAhead);
    const bool quiet = c.firstDay == Reason::DueLater || c.firstDay == Reason::RolledOverToday;
    EXPECT_EQ(installation.errText.isEmpty(), quiet) << installation.errText.toStdString();
}

TEST_P(RolloverVerdictOnADay, TheWindowsButtonRefusesOrOffersTheCatchUpAsTheVerdictSays)
{
    const DayCase& c = GetParam();
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "catch-up accepted" : "catch-up declined");
        Installation installation(c);
        Window window(installation);
        window.handlers.Form_Load();
        installation.fakes.dialogs.answers.enqueue(accepted ? MsgAnswer::Yes : MsgAnswer::No);
        const qsizetype shownAtLoad = installation.fakes.dialogs.shown.size();
        const CommandOutcome outcome = window.handlers.updateFromWindow();

        const bool offered = test::catchUpOffered(installation.fakes.dialogs, shownAtLoad);
        EXPECT_EQ(offered, c.offersCatchUp);
        // Offered only where the catch-up's own verdict lets it write.
        EXPECT_EQ(offered, c.firstDay == Reason::Missed && c.catchUp == Reason::GoesAhead);
        EXPECT_EQ(outcome, c.windowOutcome(accepted));
        EXPECT_EQ(installation.wrote(), c.windowWrites(accepted));
        EXPECT_EQ(window.view.lblmsgCaption(), c.windowMessageLine(accepted));
        const bool caughtUp = offered && accepted;
        EXPECT_EQ(window.handlers.lastVerdict().reason, caughtUp ? c.catchUp : c.firstDay);
    }
}

INSTANTIATE_TEST_SUITE_P(Days, RolloverVerdictOnADay, testing::ValuesIn(Days),
                         [](const testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

// "Already rolled over today" ends the dry run and --update, with or without
// --catch-up, with the one status --help gives a year already rolled over;
// the window's verdict on that day is the same. The window itself goes on
// after it, as after every refusal, with the message line saying when the
// next rollover is due.
TEST(RolloverVerdict, AlreadyRolledOverTodayIsOneStatusEverywhere)
{
    const auto day = std::find_if(std::begin(Days), std::end(Days),
                                  [](const DayCase& c) { return c.firstDay == Reason::RolledOverToday; });
    ASSERT_NE(day, std::end(Days));
    const DayCase& c = *day;
    for (const int status : {c.dryRun, c.update, c.dryRunCatchUp, c.updateCatchUp})
        EXPECT_EQ(status, ExitStatus::Failed);

    Installation installation(c);
    Window window(installation);
    window.handlers.Form_Load();
    EXPECT_FALSE(programEndStatus(window.handlers.updateFromWindow()));
    EXPECT_EQ(window.handlers.lastVerdict().reason, Reason::RolledOverToday);
    EXPECT_EQ(Windowless::exitStatusOf(window.handlers.lastVerdict()), ExitStatus::Failed);

    // --help documents that status for it.
    const QString help = CommandLine::helpText();
    const qsizetype failed = help.indexOf(QStringLiteral("\n  %1  ").arg(ExitStatus::Failed));
    const qsizetype next = help.indexOf(QStringLiteral("\n  %1  ").arg(ExitStatus::Failed + 1));
    ASSERT_GE(failed, 0);
    ASSERT_GT(next, failed);
    EXPECT_TRUE(help.mid(failed, next - failed).contains(QStringLiteral("a year already rolled")))
        << help.toStdString();
}

// What the table says when read again for the plan comes before every rule of
// the day: a dry run the day before says that the rollover would fail.
TEST(RolloverVerdict, ThePlansRefusalComesFirst)
{
    FinancialYearListing listing;
    listing.activeStart = QDate(2021, 4, 1);
    NextYear next;
    next.start = QDate(2022, 4, 1);
    next.end = QDate(2023, 3, 31);
    listing.next = next;
    RolloverPlan plan;
    for (const QDate& day : {QDate(2021, 4, 1), QDate(2022, 3, 31), QDate(2022, 4, 1), QDate(2022, 5, 1)}) {
        plan.refusal.clear();
        EXPECT_NE(RolloverVerdict::of(listing, day, DateGuard::FirstDay, plan).reason, Reason::PlanRefused);
        plan.refusal = QStringLiteral("Financial Year 5 Already Exists.\r\nNothing Updated.");
        EXPECT_EQ(RolloverVerdict::of(listing, day, DateGuard::FirstDay, plan).reason, Reason::PlanRefused);
        EXPECT_EQ(RolloverVerdict::of(listing, day, DateGuard::CatchUp, plan).reason, Reason::PlanRefused);
    }
    // Without a next year there is nothing to plan.
    EXPECT_EQ(RolloverVerdict::of(FinancialYearListing(), QDate(2022, 4, 1), DateGuard::FirstDay, plan).reason,
              Reason::NoNextYear);
}

} // namespace
} // namespace fyear
