#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fyear::text {

// The lines of a text: a line ends at CR, CR LF or LF and the line end is not
// part of it; a last line without a line end still counts; "" has no lines.
QStringList splitLines(const QString& text);

// Windows-1252, the single-byte code page of the installation's text files.
// Characters that code page cannot hold are written as "?".
QString decodeWindows1252(const QByteArray& bytes);
QByteArray encodeWindows1252(const QString& text);

} // namespace fyear::text
