#include "financial_year/RolloverVerdict.h"

#include "financial_year/FinancialYearListing.h"
#include "financial_year/RolloverPlan.h"

namespace fyear {

namespace {

RolloverVerdict judged(const FinancialYearListing& listing, const QDate& today, DateGuard guard, bool planRefused)
{
    using Reason = RolloverVerdict::Reason;
    RolloverVerdict verdict;
    verdict.activeStart = listing.activeStart;
    if (!listing.next)
        return verdict;
    const NextYear& next = *listing.next;
    verdict.nextStart = next.start;
    verdict.nextEnd = next.end;
    if (planRefused)
        verdict.reason = Reason::PlanRefused;
    else if (verdict.activeStart.isValid() && verdict.activeStart == today)
        verdict.reason = Reason::RolledOverToday;
    else if (today < next.start)
        verdict.reason = Reason::DueLater;
    else if (today == next.start)
        verdict.reason = guard == DateGuard::FirstDay ? Reason::GoesAhead : Reason::DueToday;
    // A year is caught up while it runs: once it has ended, the year after it
    // is the one due, and rolling over to a past year would be wrong.
    else if (today <= next.end)
        verdict.reason = guard == DateGuard::CatchUp ? Reason::GoesAhead : Reason::Missed;
    else
        verdict.reason = Reason::YearEnded;
    return verdict;
}

} // namespace

RolloverVerdict RolloverVerdict::of(const FinancialYearListing& listing, const QDate& today, DateGuard guard)
{
    return judged(listing, today, guard, false);
}

RolloverVerdict RolloverVerdict::of(const FinancialYearListing& listing, const QDate& today, DateGuard guard,
                                    const RolloverPlan& plan)
{
    return judged(listing, today, guard, !plan.refusal.isEmpty());
}

} // namespace fyear
