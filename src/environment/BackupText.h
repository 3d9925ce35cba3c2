#pragma once

#include <QString>

namespace fyear {

// The texts the data backup window builds from its settings and its two text
// boxes.

// The connection string of the window's own connection. The login name and the
// password stand between apostrophes with any apostrophe inside them doubled,
// so that a password such as o'brien stays one value. Server and database
// names go through ConnectionStrings::checkedName, which refuses one that
// would change the text's meaning (RunTimeError 5).
QString backUpConnectionString(const QString& server, const QString& database, const QString& userId,
                               const QString& password);

// "Backup Database [database] To Disk ='location\fileName'", with "]" in the
// database name written "]]" and an apostrophe in the path written "''", so
// that neither can end its quoted part early.
QString backUpStatement(const QString& database, const QString& location, const QString& fileName);

// "Restore Database [database] From Disk = 'file' With Replace": puts a
// server backup back over the database, quoted as backUpStatement quotes.
QString restoreStatement(const QString& database, const QString& file);

// The database a restore's own connection opens: the server's own, since a
// connection to the database being restored would keep it in use.
inline const QString ServerOwnDatabase = QStringLiteral("master");

} // namespace fyear
