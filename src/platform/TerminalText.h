#pragma once

#include <QString>
#include <QStringView>

#include <string>

namespace fyear::terminal {

// Text made safe to write to a terminal: control characters that would move
// the cursor, ring the bell, start an escape sequence or cut a value short
// (ESC, BEL, NUL, every other C0 character, DEL and the C1 range) become
// visible escapes. TAB, CR and LF become "\t", "\r" and "\n"; NUL "\0"; the
// others "\x" and two hex digits. Everything else is kept as it is.
QString escaped(const QString& text);

// Like escaped(), but LF is kept as the line break it is and TAB as a tab,
// for messages that are meant to span lines.
QString escapedKeepingLines(const QString& text);

// Appends escaped(text) to out in UTF-8, the bytes escaped(text).toUtf8()
// gives, with no copy of the text made on the way: a value of many
// megabytes can be written out a slice at a time. A slice must not end
// between the two halves of a surrogate pair.
void appendEscapedUtf8(QStringView text, std::string& out);

// The end of the slice of text from `from` that holds at most `size`
// characters, moved back by one where it would part a surrogate pair.
qsizetype sliceEnd(QStringView text, qsizetype from, qsizetype size);

} // namespace fyear::terminal
