/*
 * Hands out the run's shared connection only when one exists, and reads a single text value from a
 * query.
 */
#include "environment/RunState.h"

#include "platform/RunTimeError.h"

namespace fyear {

Connection& RunState::connection() const
{
    if (!Conn)
        throw RunTimeError(ErrorNumber::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *Conn;
}

QString SQLResult(Connection& conn, const QString& sql)
{
    QString result;
    // An empty query returns "" at once, without sending anything over conn.
    if (sql.isEmpty())
        return result;
    RecordSet rs = conn.openRecordSet(sql);
    if (!rs.eof())
        result = rs.field(0);
    rs.close();
    return result;
}

} // namespace fyear
