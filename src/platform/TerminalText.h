#pragma once

#include <QString>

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

} // namespace fyear::terminal
