#pragma once

// Tahoma for the tests that draw the windows: where the machine's fonts have
// none (a build machine without fyear's package, which brings it), the tests
// add the regular face Debian's fonts-wine installs. Only the regular face:
// Wine's tahomabd.ttf draws thin, widely spaced letters, while the bold that
// Qt makes from the regular face looks like the real Tahoma Bold.

#include "platform/qt/Fonts.h"

#include <QStringList>

namespace fyear::test {

inline QStringList wineTahomaFiles()
{
    return {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")};
}

// Whether Tahoma is there for the test, added from fonts-wine when missing.
inline bool ensureTahoma()
{
    return fyear::ensureTahoma(wineTahomaFiles());
}

} // namespace fyear::test
