#pragma once

// Lets GoogleTest print a QString as its text instead of its bytes, a grid's
// Colour as its red, green and blue, and a message box style as its number.
// Every
// test binary includes this first (see CMakeLists.txt), so each translation
// unit sees the same printer.

#include "platform/Colour.h"
#include "platform/Dialogs.h"

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace fyear {

inline void PrintTo(const Colour& colour, std::ostream* os)
{
    if (colour.isValid())
        *os << "Colour(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ')';
    else
        *os << "no colour";
}

inline void PrintTo(MsgStyle style, std::ostream* os)
{
    *os << "MsgStyle " << toInt(style);
}

} // namespace fyear
