#pragma once

#include <QString>

namespace fyear {

// The texts the data backup window builds from its settings and its two text
// boxes.

// The connection string of the window's own connection. The login name and the
// password stand between apostrophes with any apostrophe inside them doubled,
// so that a password such as o'brien stays one value.
QString backUpConnectionString(const QString& server, const QString& database, const QString& userId,
                               const QString& password);

// "Backup Database [database] To Disk ='location\fileName'", with "]" in the
// database name written "]]" and an apostrophe in the path written "''", so
// that neither can end its quoted part early.
QString backUpStatement(const QString& database, const QString& location, const QString& fileName);

// The text without the line ends (CR and LF) at its very end; line ends inside
// it stay. A settings file saved by an editor ends with one.
QString withoutTrailingLineEnds(const QString& text);

// The text without leading and trailing blanks (U+0020 only; tabs and line
// ends stay).
QString trimmedSpaces(const QString& text);

// description with every occurrence of secret replaced by asterisks, so that a
// password echoed by a driver never reaches the operator's screen. A secret of
// fewer than four characters is replaced only where it is not part of a
// longer word.
QString withSecretMasked(const QString& description, const QString& secret);

} // namespace fyear
