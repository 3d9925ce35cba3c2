/*
 * Judges when the listed next year's rollover is due by comparing its first day and the active
 * year's with today.
 */
#include "financial_year/RolloverSchedule.h"

#include "financial_year/FinancialYearListing.h"

namespace fyear {

RolloverSchedule RolloverSchedule::of(const FinancialYearListing& listing, const QDate& today)
{
    RolloverSchedule schedule;
    schedule.activeStart = listing.activeStart;
    // With no next year, when stays NoNextYear and nextStart null.
    if (!listing.next)
        return schedule;
    const QDate next = listing.next->start;
    schedule.nextStart = next;
    // An active year that started today is tested first, so it wins over the other cases.
    if (schedule.activeStart == today)
        schedule.when = When::RolledOverToday;
    else if (next == today)
        schedule.when = When::Today;
    else if (next > today)
        schedule.when = When::Later;
    else
        schedule.when = When::Missed;
    return schedule;
}

} // namespace fyear
