#pragma once

// A file's path as a program of the machine's own system takes it: a test
// server run by the host's python3, a host ODBC driver reached through
// Wine's driver manager. Under Wine these are the host's paths, which Wine's
// kernel32 makes of Windows ones (wine_get_unix_file_name, an export of
// Wine's alone); elsewhere a path is passed as it is.

#include <QString>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#endif

namespace fyear::test {

inline QString hostPath(const QString& path)
{
#ifdef Q_OS_WIN
    using ToUnix = char*(CDECL*)(const wchar_t*);
    static const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return path;
    char* unixPath = toUnix(QDir::toNativeSeparators(path).toStdWString().c_str());
    if (!unixPath)
        return path;
    const QString converted = QString::fromUtf8(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return converted;
#else
    return path;
#endif
}

} // namespace fyear::test
