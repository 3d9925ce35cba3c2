#pragma once

#include <QString>

namespace fyear {

// The text without leading and trailing spaces. Only the space character is
// removed: the configuration files and settings have always been trimmed that
// way, and a tab or line end around a value is part of it.
QString trimSpaces(const QString& text);

// The text without the line ends (CR and LF) at its very end; line ends inside
// it stay. A configuration file saved by an editor ends with one, and it is
// never part of the value.
QString withoutTrailingLineEnds(const QString& text);

} // namespace fyear
