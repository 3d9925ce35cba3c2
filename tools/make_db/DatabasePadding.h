#pragma once

#include <QString>

namespace fyear {

// Makes a database large without touching its FinancialYear table: a table
// Attachment (Id, Data) of one-MiB blobs, for runs on a database of realistic
// size. Throws RunTimeError when the file cannot be opened or written.
void padDatabase(const QString& sqliteFile, int mebibytes);
// The same for a database of a server folder (FinancialYearDatabase::createServer).
void padServerDatabase(const QString& folder, const QString& database, int mebibytes);

} // namespace fyear
