#include "platform/local/StandardStreams.h"

#include <QFileDevice>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fyear {

namespace {

#ifdef Q_OS_UNIX
bool reopenedIfClosed(int descriptor)
{
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
        return false;
    // The lowest free descriptor is the closed one.
    const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != -1 && opened != descriptor) {
        ::dup2(opened, descriptor);
        ::close(opened);
    }
    return true;
}
#endif

} // namespace

ClosedStandardStreams reopenClosedStandardStreams()
{
    ClosedStandardStreams closed;
#ifdef Q_OS_UNIX
    closed.input = reopenedIfClosed(STDIN_FILENO);
    closed.output = reopenedIfClosed(STDOUT_FILENO);
    closed.error = reopenedIfClosed(STDERR_FILENO);
#endif
    return closed;
}

void releaseConsoleOfItsOwn()
{
#ifdef Q_OS_WIN
    // The console's process list holds only this program when nothing else
    // (a command prompt) shares it.
    DWORD processes[2];
    if (GetConsoleWindow() && GetConsoleProcessList(processes, 2) == 1)
        FreeConsole();
#endif
}

std::optional<QString> lostOutput(QTextStream& out)
{
    out.flush();
    auto* file = qobject_cast<QFileDevice*>(out.device());
    if (file && !file->flush() && file->error() == QFileDevice::NoError)
        return file->errorString();
    if (file && file->error() != QFileDevice::NoError)
        return file->errorString();
    if (out.status() != QTextStream::Ok)
        return QStringLiteral("it could not be written");
    return std::nullopt;
}

} // namespace fyear
