#pragma once

#include <QString>

namespace fyear {

// The text without leading and trailing spaces. Only the space character is
// removed: the configuration files and settings have always been trimmed that
// way, and a tab or line end around a value is part of it.
QString trimSpaces(const QString& text);

} // namespace fyear
