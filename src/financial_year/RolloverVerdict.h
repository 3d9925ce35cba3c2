#pragma once

#include <QDate>

namespace fyear {

struct FinancialYearListing;
struct RolloverPlan;

// The days on which a rollover of the listed next year may write.
enum class DateGuard {
    FirstDay, // the next year's first day only: the window's button, --update and --if-due
    CatchUp,  // after that first day, up to the next year's last day: a missed first day caught up
};

// Whether a rollover of the listed next year may write today and, when it
// may not, why and when it is due. Every command that rolls over (the window's
// button and its catch-up, --update, --catch-up, --if-due and the dry run)
// asks this one value and says what it says, so that none of them can go
// ahead where another refuses. The checks made again under the table's lock
// when the rollover writes are not part of it.
struct RolloverVerdict {
    // In the order they are judged: the first that holds is the verdict.
    enum class Reason {
        GoesAhead,       // the rollover may write today
        NoNextYear,      // the listing has no next year
        PlanRefused,     // the table read again for the plan says no (the year exists or changed since the
                         // listing, or the data file cannot be written): the plan's refusal says why
        RolledOverToday, // the active year starts today: today's rollover is done
        DueLater,        // the next year starts after today
        DueToday,        // the next year starts today: the first day's rollover, not a catch-up, is due
        Missed,          // the next year started before today and still runs: a catch-up may write
        YearEnded,       // the next year has ended too: nothing may roll it over
    };

    Reason reason = Reason::NoNextYear;
    QDate activeStart; // the active year's first day; null when it could not be read
    QDate nextStart;   // the listed next year's first and last day; null without one
    QDate nextEnd;

    bool goesAhead() const { return reason == Reason::GoesAhead; }

    // The verdict on today from the listing alone: what may be judged before
    // anything is read again.
    static RolloverVerdict of(const FinancialYearListing& listing, const QDate& today, DateGuard guard);
    // The same, with the plan made from the table as it reads now: its
    // refusal comes before every rule of the day, so that a dry run on the
    // day before says that the rollover would fail.
    static RolloverVerdict of(const FinancialYearListing& listing, const QDate& today, DateGuard guard,
                              const RolloverPlan& plan);
};

} // namespace fyear
