/*
 * Builds the insert only when asked, and lists the statements sent on the database's connection in
 * the order sent.
 */
#include "financial_year/RolloverPlan.h"

namespace fyear {

QString RolloverPlan::insertStatement() const
{
    return RolloverStatements::insertStatement(form, next, dbType);
}

QStringList RolloverPlan::statements() const
{
    QStringList sent{lockedActiveQuery, sessionCountQuery, insertStatement()};
    // The identity and tag reads go only with the server-numbered form, between the insert and the
    // update.
    if (serverNumbered())
        sent << RolloverStatements::IdentityQuery << RolloverStatements::tagQuery(next.row.SessionID);
    sent << deactivate;
    return sent;
}

} // namespace fyear
