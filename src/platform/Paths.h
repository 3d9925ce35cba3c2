#pragma once

#include <QString>

namespace fyear::paths {

// Installation paths are built by appending literals such as "\Layouts\DBType.dll"
// or "/Layouts/DBID.dll" to the program folder, so both separators must work on
// every platform. These helpers are pure text operations shared by every
// FileSystem implementation.

bool isSeparator(QChar c);

// The path with every "\" turned into "/", and runs of separators after the
// first character folded into one (so "C:\\x" and "/a//b" behave as the
// operating system would treat them).
QString normalized(const QString& path);

// The parent folder of a path, without a trailing separator: "E:\Records\Data.mdb"
// gives "E:\Records", "/a/b/c" gives "/a/b". A path without any separator gives "".
// The original separators are kept.
QString parentFolderName(const QString& path);

// The last element of a path: "E:\Records\Data.mdb" gives "Data.mdb".
QString fileNameOf(const QString& path);

// True for "C:\..." (drive-rooted) and for "\\server\share" or "/..." (rooted).
bool isAbsolute(const QString& path);

// A path as this platform writes it, for showing and printing: on Windows
// the path itself; elsewhere normalized(), so "/srv/mivra\Data.mdb" shows as
// "/srv/mivra/Data.mdb". Never for a path handed on to a file or a statement.
QString shownPath(const QString& path);

// True when the path starts with a drive letter and a colon ("C:", "c:\x").
bool hasDriveLetter(const QString& path);

} // namespace fyear::paths
