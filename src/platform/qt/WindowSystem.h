#pragma once

#include <QString>

#include <optional>

namespace fyear {

// Where Qt looks for the display: the variables it reads when the
// application object starts its platform plug-in.
struct DisplayVariables {
    QString platform; // QT_QPA_PLATFORM
    QString display; // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString runtimeFolder; // XDG_RUNTIME_DIR, where a Wayland display's socket lies

    // The variables of this process's environment.
    static DisplayVariables ofEnvironment();
};

// The one line that says no window can be opened: what stood in the way
// (the display named, or no display at all) and that --no-window runs
// without one. No line end.
QString noDisplayLine(const DisplayVariables& variables);

// Why no window can be opened here, as noDisplayLine() words it; none when
// the window system can be expected to start. Looked at before the
// application object is made, which would end the process on the spot
// without a display. A display on this machine is tried (its socket must
// take a connection); one on another machine, and a window system other than
// X11 or Wayland named in QT_QPA_PLATFORM (offscreen, say), are left to Qt.
std::optional<QString> noWindowReason(const DisplayVariables& variables);

} // namespace fyear
