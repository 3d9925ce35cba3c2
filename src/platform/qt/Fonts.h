#pragma once

#include <QStringList>

namespace fyear {

// The font files of Tahoma that Debian's fonts-wine installs.
QStringList wineTahomaFiles();

// Makes Tahoma, the windows' font, available to this program: when the system
// has no Tahoma, the given font files are added as application fonts (files
// that are missing or unreadable are skipped). Returns whether Tahoma is
// available afterwards. Needs a QGuiApplication.
bool ensureTahoma(const QStringList& fontFiles = wineTahomaFiles());

} // namespace fyear
