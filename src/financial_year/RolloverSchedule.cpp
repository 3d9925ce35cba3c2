#include "financial_year/RolloverSchedule.h"

#include "environment/Globel.h"
#include "financial_year/FinancialYear.h"
#include "platform/Grid.h"
#include "platform/RegionalSettings.h"

namespace fyear {

RolloverSchedule RolloverSchedule::of(const FinancialYear& window, const Grid& grid, const QString& dbType,
                                      const RegionalSettings& regional, const QDate& today)
{
    RolloverSchedule schedule;
    const QStringList& active = window.loadedActive();
    if (active.size() > 1)
        schedule.activeStart = regional.readDate(StripDelimiter(active[1], dbType)).value_or(QDate());
    const int row = window.nextYearRow();
    if (row < 0 || row >= grid.rows())
        return schedule;
    const std::optional<QDate> next = regional.readDate(grid.textMatrix(row, 1));
    if (!next)
        return schedule;
    schedule.nextStart = *next;
    if (schedule.activeStart == today)
        schedule.when = When::RolledOverToday;
    else if (*next == today)
        schedule.when = When::Today;
    else if (*next > today)
        schedule.when = When::Later;
    else
        schedule.when = When::Missed;
    return schedule;
}

} // namespace fyear
