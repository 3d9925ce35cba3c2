/*
 * Finds the running program's executable path, first from the system and otherwise from the
 * program's first argument.
 */
#include "platform/local/ExecutableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#endif

namespace fyear {

namespace {

// What the system says the running executable is; "" where it cannot tell.
QString executableFromSystem()
{
#if defined(Q_OS_LINUX)
    // On Linux, /proc/self/exe is a link to the executable; its target is empty when it cannot be
    // read.
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
#elif defined(Q_OS_WIN)
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A length equal to the buffer size means the path was cut short, so it is not used.
    if (length == 0 || length >= buffer.size())
        return QString();
    return QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), static_cast<int>(length)));
#else
    return QString();
#endif
}

} // namespace

QString executableFileNamed(const QString& argv0)
{
    if (argv0.isEmpty())
        return QString();
    // A name with a separator is a path, relative to the current folder; a bare name such as
    // "fyear" is searched for in the PATH.
    const bool hasSeparator = argv0.contains(u'/') || argv0.contains(QDir::separator());
    const QString path = hasSeparator ? argv0 : QStandardPaths::findExecutable(argv0);
    if (path.isEmpty())
        return QString();
    // canonicalFilePath resolves links and gives "" for a file that does not exist.
    return QFileInfo(path).canonicalFilePath();
}

QString executableFile(const char* argv0)
{
    // The system's answer is preferred, since argv0 can name a link or any text the program was
    // started with.
    const QString fromSystem = executableFromSystem();
    if (!fromSystem.isEmpty())
        return fromSystem;
    return executableFileNamed(argv0 ? QString::fromLocal8Bit(argv0) : QString());
}

} // namespace fyear
