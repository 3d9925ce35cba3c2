#pragma once

#include <QApplication>
#include <QString>

#include <memory>

namespace fyear {

// Where Qt looks for the display: the variables it reads when the
// application object starts its platform plug-in.
struct DisplayVariables {
    QString platform; // QT_QPA_PLATFORM
    QString display; // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY

    // The variables of this process's environment.
    static DisplayVariables ofEnvironment();
};

// The one line that says no window can be opened: what stood in the way
// (the platform named, the display named, or no display at all) and that
// --no-window runs without one. No line end.
QString noDisplayLine(const DisplayVariables& variables);

// Creates the application object for a window. When Qt cannot start a
// platform plug-in (no display named, or none of those named can be
// reached), Qt ends the process on the spot; instead, only noDisplayLine()
// is written to standard error and the process ends with `noDisplayStatus`.
// What Qt wrote while it started goes out as usual once it has started.
// Call once, on the main thread, before any other application object exists.
std::unique_ptr<QApplication> openApplication(int& argc, char** argv, int noDisplayStatus);

} // namespace fyear
