#pragma once

// Lets GoogleTest print a QString as its text instead of its bytes. Every
// test binary includes this first (see CMakeLists.txt), so each translation
// unit sees the same printer.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
