#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace fyear {

struct NextYear;
struct YearNumber;

// The texts of a rollover: the backup's name, the insert of the new year, the
// update that leaves it the only active one, and the checks made before them.
// Pure text; nothing here touches a database or a file.
namespace RolloverStatements {

// The time stamp that starts a backup's name: "DDMMYYYYHHMMSS_".
QString backupStamp(const QDateTime& now);

// The Access-style backup beside the database: its folder + "\" + stamp +
// its file name.
QString accessBackupPath(const QString& dataPath, const QString& stamp);

// The server backup's file name: stamp + database + ".bak".
QString serverBackupFileName(const QString& stamp, const QString& database);

// How the insert names the new row's columns and writes its values.
enum class InsertForm {
    Access,          // nine columns; flags unquoted, dates between "#" or as SQLDate gives them
    Server,          // nine columns; every value after the dates in apostrophes
    ServerIdentity,  // as Server, without SessionID: the server numbers the row
};

// The insert of the new year. Its dates are written from the days worked
// out for it, as SQLDate writes them under dbType. A value between
// apostrophes has each apostrophe doubled, so that it is stored as typed; a
// value written without quotes (SessionID, and the Access form's flags) must
// be a number or a yes/no word, else error 13 is raised, so that no value can
// change what the statement does. A flag the active row held no value in
// (null) is written Null: the new year copies it as it was.
QString insertStatement(InsertForm form, const NextYear& next, const QString& dbType);

// The update that marks every row but keepSessionId inactive: the Access text
// when dbType is exactly DBTypes::Access, the SQL Server text otherwise.
QString deactivateStatement(const QString& dbType, const QString& keepSessionId);
QString deactivateStatement(const QString& dbType, const YearNumber& keepSessionId);

// The active-year query, on SQL Server with the rows it reads locked until
// the transaction ends, so that two workstations cannot both pass the check.
QString lockedActiveYearQuery(const QString& dbType);

// Counts the rows that already hold sessionId (a number; error 13 otherwise).
QString sessionCountQuery(const QString& sessionId);
QString sessionCountQuery(const YearNumber& sessionId);

// The tag of the row numbered sessionId (a number; error 13 otherwise).
QString tagQuery(const QString& sessionId);
QString tagQuery(const YearNumber& sessionId);

// The number the server gave the row just inserted on the same connection.
// SCOPE_IDENTITY() would be empty here: it only sees its own batch, and the
// insert was a batch of its own. @@IDENTITY sees the whole session, and while
// the rollover's transaction holds the table nothing else inserts into it on
// this connection; a trigger on FinancialYear that inserted into another
// identity table would change it, and the rollover checks the answer against
// the table before it trusts it.
inline const QString IdentityQuery = QStringLiteral("Select @@IDENTITY");

} // namespace RolloverStatements
} // namespace fyear
