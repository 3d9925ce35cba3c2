#pragma once

#include <QIcon>

namespace fyear {

// The program's own icon, the picture of the desktop entry's fyear.svg (a
// calendar page whose last row is the coming year, in yellow), drawn at
// whatever size it is asked for. Nothing is read or decoded to make it, and
// no image plug-in is loaded: a window that carries it costs nothing until
// the window system asks for its pixels. Its name is the desktop entry's,
// "fyear". Needs a QGuiApplication to paint.
QIcon programIcon();

} // namespace fyear
