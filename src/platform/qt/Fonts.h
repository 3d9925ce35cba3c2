#pragma once

#include <QStringList>

namespace fyear {

// Makes Tahoma, the windows' font, available to this program: when the
// system's fonts have no Tahoma, the given font files are added as
// application fonts (files that are missing or unreadable are skipped).
// Returns whether Tahoma is available afterwards. Needs a QGuiApplication.
// The program itself finds Tahoma among the system's fonts (Windows' own; on
// Linux through fontconfig, from the package fonts-wine that fyear's window
// package depends on) and uses another font without it.
bool ensureTahoma(const QStringList& fontFiles);

} // namespace fyear
