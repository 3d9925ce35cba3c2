#include "platform/local/StandardStreams.h"

#include <QFileDevice>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <cstdio>
#include <io.h>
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

#ifdef Q_OS_WIN
// A program started without one of its standard handles (none given to it,
// or one that was closed) has no stream there: the C library's descriptor
// has no handle. It is opened on the null device, as on Unix.
bool reopenedIfClosed(DWORD which, FILE* stream, const char* mode)
{
    const HANDLE handle = GetStdHandle(which);
    const int descriptor = _fileno(stream);
    const bool closed = handle == nullptr || handle == INVALID_HANDLE_VALUE || descriptor < 0
                        || _get_osfhandle(descriptor) < 0;
    if (!closed)
        return false;
    if (std::freopen("NUL", mode, stream))
        SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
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
#ifdef Q_OS_WIN
    closed.input = reopenedIfClosed(STD_INPUT_HANDLE, stdin, "r");
    closed.output = reopenedIfClosed(STD_OUTPUT_HANDLE, stdout, "w");
    closed.error = reopenedIfClosed(STD_ERROR_HANDLE, stderr, "w");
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
