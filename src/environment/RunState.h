#pragma once

#include "platform/Connection.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace fyear {

// The database kinds the type file names (DBType). Compared exactly: any other
// text, " ACC" or "acc" included, is neither.
namespace DBTypes {
inline const QString Access = QStringLiteral("ACC");
inline const QString SqlServer = QStringLiteral("SQL");
} // namespace DBTypes

// The shared variables of a run. They start empty and live for the whole run;
// what one action learns (database kind, connection, where the data lies, the
// SQL Server settings) is read by the later ones. Files are reached through
// the FileSystem service, not through a variable of the run.
struct RunState {
    QString DBType;                    // DBTypes::Access, DBTypes::SqlServer, or whatever the type file said
    std::unique_ptr<Connection> Conn;  // the one connection of the run; replaced, never shared
    QString ConnString;                // the string Conn was last opened with
    QString DataPath;                  // Access: the database file; SQL Server: the program folder
    std::int32_t DBTypeNo = 0;         // the SQL Server settings set, normally 1 or 2
    QString DatabaseName;
    QString ServerName;
    QString UserId;
    QString Password;

    // Conn, which a connect that failed before it made one leaves missing:
    // then throws RunTimeError 91.
    Connection& connection() const;
};

// The first column of the first row of sql, as text; "" for an empty sql
// (nothing is sent) or a query without rows. Errors go to the caller.
QString SQLResult(Connection& conn, const QString& sql);

} // namespace fyear
