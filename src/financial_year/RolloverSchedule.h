#pragma once

#include <QDate>

namespace fyear {

struct FinancialYearListing;

// When the listed next year is due to be rolled over, judged from a listing
// and a day. The date guard lets the rollover run on the next year's first
// day only; a scheduled run asks this first, so that on any other day it can
// say when the rollover is due instead of being refused.
struct RolloverSchedule {
    enum class When {
        Today,           // the next year starts today: the rollover may run
        Later,           // the next year starts after today
        RolledOverToday, // the active year started today: this year's rollover is done
        Missed,          // the next year started before today: the date guard refuses it
        NoNextYear,      // the listing has no next year
    };

    When when = When::NoNextYear;
    QDate nextStart;   // the listed next year's first day; null without one
    QDate activeStart; // the active year's first day; null when it could not be read

    static RolloverSchedule of(const FinancialYearListing& listing, const QDate& today);
};

} // namespace fyear
