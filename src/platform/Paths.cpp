/*
 * Pure text helpers over paths that take both "\" and "/" as separators. normalized rewrites the
 * separators. parentFolderName and fileNameOf first strip trailing separators, then split at the
 * last separator and keep the original characters.
 */
#include "platform/Paths.h"

namespace fyear::paths {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

QString normalized(const QString& path)
{
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        // Example: "a\\b//c" becomes "a/b/c". "\\srv" keeps both leading slashes, because out
        // holds only one character when the second arrives.
        const QChar c = isSeparator(path[i]) ? QChar(u'/') : path[i];
        // Keep a leading "//" (network path); fold any other doubled separator.
        if (c == u'/' && !out.isEmpty() && out.back() == u'/' && out.size() > 1)
            continue;
        out.append(c);
    }
    return out;
}

QString shownPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path;
#else
    return normalized(path);
#endif
}

static qsizetype lastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i]))
            return i;
    return -1;
}

QString parentFolderName(const QString& path)
{
    QString p = path;
    // Trailing separators are chopped, but a lone first character stays, so "/" is then caught as
    // the root.
    while (p.size() > 1 && isSeparator(p.back()))
        p.chop(1);
    if (p.size() == 1 && isSeparator(p[0]))
        return {}; // the root has no parent
    qsizetype i = lastSeparator(p);
    if (i < 0)
        return {};
    // "a\\b" has the parent "a", not "a\".
    while (i > 0 && isSeparator(p[i - 1]))
        --i;
    // i reaches 0 when every separator before the name is leading, as in "/a" or "//srv", and the
    // result is the first separator alone.
    if (i == 0)
        return p.left(1);
    if (i == 2 && hasDriveLetter(p))
        return p.left(3); // "C:\x" -> "C:\"
    return p.left(i);
}

QString fileNameOf(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && isSeparator(p.back()))
        p.chop(1);
    // A drive alone ("C:\") names no file.
    if (p.size() == 2 && hasDriveLetter(p))
        return {};
    const qsizetype i = lastSeparator(p);
    return i < 0 ? p : p.mid(i + 1);
}

bool hasDriveLetter(const QString& path)
{
    // Only ASCII letters count, so a non-Latin letter before a colon is no drive.
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 128;
}

bool isAbsolute(const QString& path)
{
    if (hasDriveLetter(path))
        return path.size() >= 3 && isSeparator(path[2]);
    return !path.isEmpty() && isSeparator(path[0]);
}

} // namespace fyear::paths
