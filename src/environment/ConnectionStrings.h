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

// What checkedName calls the names it refuses.
inline const QString ServerNameKind = QStringLiteral("server name");
inline const QString DatabaseNameKind = QStringLiteral("database name");

// name, when it can stand unquoted as a value of a connection text with the
// meaning it has (a server, database or file name): one holding ";" or
// starting with a quote or a brace would end its value early or be read as
// quoted, and so connect somewhere other than where it says. Such a name is
// refused before anything connects, with RunTimeError 5 naming what (for
// example ServerNameKind) and the name. Every connection text built from
// configured names goes through here, the backup window's included.
QString checkedName(const QString& what, const QString& name);

// "DBQ=" + the database file + the tail. The file goes through checkedName.
QString access(const QString& databaseFile, bool fromPathFile);

// The Access connection text that opens databaseFile read only ("ReadOnly=1"):
// the embedded engine then takes it as a file that cannot change, and writes
// nothing to it or beside it.
QString accessReadOnly(const QString& databaseFile);

// The database file an Access connection text opens: its DBQ value as every
// engine reads it, without the blanks around it. A backup of the database
// copies this file, so that it is always the very file the connection opened.
QString accessDatabaseFile(const QString& connectionText);

// "Provider=SQLOLEDB;Server=...;Database=...;User Id='...';Password='...'".
// The login name and password are quoted (see quoted()); server and database
// names go in as they are, once checkedName has let them through.
QString sqlServer(const QString& server, const QString& database, const QString& userId,
                  const QString& password);

// A value for the inside of a connection string's apostrophes: every
// apostrophe doubled, so no value can end the quotes early.
QString quoted(const QString& value);

// A description fit to show an operator: the value of every PWD= or
// Password= item of an echoed connection string, and the given secrets where
// they stand as credentials (see maskSecrets; loginNames stay visible even
// when a password equals one), replaced by asterisks. The rest of the
// description is left as the database wrote it.
QString withoutCredentials(const QString& description, const QStringList& secrets,
                           const QStringList& loginNames = {});

} // namespace fyear::ConnectionStrings
