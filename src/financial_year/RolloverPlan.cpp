#include "financial_year/RolloverPlan.h"

namespace fyear {

QStringList RolloverPlan::statements() const
{
    QStringList sent{lockedActiveQuery, sessionCountQuery, insert};
    if (serverNumbered())
        sent << RolloverStatements::IdentityQuery << RolloverStatements::tagQuery(next.row.SessionID);
    sent << deactivate;
    return sent;
}

} // namespace fyear
