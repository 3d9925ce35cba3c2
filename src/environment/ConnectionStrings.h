#pragma once

#include <QString>
#include <QStringList>

namespace fyear::ConnectionStrings {

// The tails of the Access connection string: with "Exclusive=0;" for the
// database in the program folder, without it for one the path file names.
inline const QString AccessTailProgramFolder = QStringLiteral(
    ";Driver={Microsoft Access Driver (*.mdb)};DriverId=25;Exclusive=0;FIL=MS Access;"
    "MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;PWD=tvkqmzrwd;ReadOnly=0;SafeTransactions=0;"
    "Threads=3;UID=admin;UserCommitSync=Yes;");
inline const QString AccessTailPathFile = QStringLiteral(
    ";Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;"
    "MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;PWD=tvkqmzrwd;ReadOnly=0;SafeTransactions=0;"
    "Threads=3;UID=admin;UserCommitSync=Yes;");

// The password of the Access databases, as the tails above carry it.
inline const QString AccessDatabasePassword = QStringLiteral("tvkqmzrwd");

// The SQL Server login used when an installation has no login file.
inline const QString BuiltInUserId = QStringLiteral("sa");
inline const QString BuiltInPassword = QStringLiteral("qovnd");

// "DBQ=" + the database file + the tail.
QString access(const QString& databaseFile, bool fromPathFile);

// "Provider=SQLOLEDB;Server=...;Database=...;User Id='...';Password='...'".
// The login name and password are quoted (see quoted()); server and database
// names go in as they are.
QString sqlServer(const QString& server, const QString& database, const QString& userId,
                  const QString& password);

// A value for the inside of a connection string's apostrophes: every
// apostrophe doubled, so no value can end the quotes early.
QString quoted(const QString& value);

// A description fit to show an operator: the value of every PWD= or
// Password= item of an echoed connection string, and the given secrets (plain
// or quoted; one shorter than four characters only where it stands alone),
// replaced by asterisks.
QString withoutCredentials(const QString& description, const QStringList& secrets);

} // namespace fyear::ConnectionStrings
