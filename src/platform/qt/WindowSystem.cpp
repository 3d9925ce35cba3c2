#include "platform/qt/WindowSystem.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#endif

namespace fyear {

namespace {

QString variable(const char* name)
{
    return qEnvironmentVariable(name);
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Only the X and Wayland window systems are looked for before the window
// opens; elsewhere the platform's own window system is always there.

// Whether a local socket takes a connection: at its path, or, for an X
// display, also in the abstract name space where X servers listen as well.
bool socketAccepts(const QByteArray& path, bool abstractToo)
{
    const auto tryAt = [](const QByteArray& name, bool abstract) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        if (name.size() + offset >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path + offset, name.constData(), std::size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(name.size()));
        const bool accepted = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        ::close(fd);
        return accepted;
    };
    return tryAt(path, false) || (abstractToo && tryAt(path, true));
}

// An X display as DISPLAY names it: [host]:number[.screen]. True when it
// can be reached or cannot be tried from here (a display on another
// machine); false when it is on this machine and nothing answers, or the
// name is no display.
bool xDisplayReachable(const QString& display)
{
    const qsizetype colon = display.lastIndexOf(u':');
    if (colon < 0)
        return false;
    const QString host = display.left(colon);
    QString number = display.mid(colon + 1);
    if (const qsizetype dot = number.indexOf(u'.'); dot >= 0)
        number.truncate(dot);
    bool isNumber = false;
    const int n = number.toInt(&isNumber);
    if (!isNumber || n < 0)
        return false;
    if (!host.isEmpty() && host != QStringLiteral("unix"))
        return true;
    return socketAccepts(QByteArrayLiteral("/tmp/.X11-unix/X") + QByteArray::number(n), true);
}

bool waylandReachable(const DisplayVariables& variables)
{
    const QString name = variables.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : variables.waylandDisplay;
    const QString path = QDir::isAbsolutePath(name) ? name : variables.runtimeFolder + u'/' + name;
    return socketAccepts(QFile::encodeName(path), false);
}
#endif

} // namespace

DisplayVariables DisplayVariables::ofEnvironment()
{
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
            variable("XDG_RUNTIME_DIR")};
}

QString noDisplayLine(const DisplayVariables& variables)
{
    QString problem;
    if (!variables.display.isEmpty() && !variables.waylandDisplay.isEmpty())
        problem = QStringLiteral("neither the display \"%1\" nor the Wayland display \"%2\" can be reached")
                      .arg(variables.display, variables.waylandDisplay);
    else if (!variables.display.isEmpty())
        problem = QStringLiteral("the display \"%1\" cannot be reached").arg(variables.display);
    else if (!variables.waylandDisplay.isEmpty())
        problem = QStringLiteral("the Wayland display \"%1\" cannot be reached").arg(variables.waylandDisplay);
    else
        problem = QStringLiteral("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
    return QStringLiteral("fyear: no window can be opened: %1; fyear --no-window runs without one.").arg(problem);
}

std::optional<QString> noWindowReason(const DisplayVariables& variables)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The window system named first decides; "xcb:option" names X11.
    const QString named = variables.platform.section(u';', 0, 0).section(u':', 0, 0).trimmed();
    const bool x11 = named.isEmpty() || named == QStringLiteral("xcb");
    const bool wayland = named.startsWith(QStringLiteral("wayland"));
    if (!x11 && !wayland)
        return std::nullopt;
    if (wayland)
        return waylandReachable(variables) ? std::nullopt : std::optional<QString>(noDisplayLine(variables));
    if (variables.display.isEmpty() && variables.waylandDisplay.isEmpty())
        return noDisplayLine(variables);
    if (!variables.display.isEmpty() && xDisplayReachable(variables.display))
        return std::nullopt;
    if (!variables.waylandDisplay.isEmpty() && waylandReachable(variables))
        return std::nullopt;
    return noDisplayLine(variables);
#else
    Q_UNUSED(variables);
    return std::nullopt;
#endif
}

} // namespace fyear
