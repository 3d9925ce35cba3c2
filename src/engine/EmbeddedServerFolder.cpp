/*
 * Maps database names to ".sqlite" files in one folder and keeps a logins file of "name:password"
 * lines. Each database lookup checks the name first, then scans the folder for a case-insensitive
 * match, so databasePath reuses an existing file's spelling before it builds a new path. The
 * logins file is read whole by readLogins on every check and every change. setLogin rebuilds the
 * list without the old entry of that name and writes it back through a save file, which replaces
 * the old file only on commit.
 */
#include "engine/EmbeddedServerFolder.h"

#include "platform/FileText.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/Secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSaveFile>
#include <QStringList>

namespace fyear {

namespace {

const QString DatabaseSuffix = QStringLiteral(".sqlite");

struct Login {
    QString userId;
    QString password;
};

// The logins file line by line; lines without a name before a ":" are kept
// as they stand (userId empty) so that rewriting the file loses nothing.
QList<Login> readLogins(const QString& file)
{
    QList<Login> logins;
    // No file, no logins; a pipe, a device or a huge file in its place is
    // refused with a message rather than read.
    if (!QFileInfo::exists(file))
        return logins;
    keepSecretsOutOfCoreFiles();
    for (QString line : filetext::decode(filetext::readSmallFile(file, file)).split(u'\n')) {
        // A file written with CRLF endings splits into lines such as "a:b\r", so the carriage
        // return is cut before the password is taken.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(u':');
        // A colon at 0 means an empty name, as does no colon (-1), so ":x" is kept whole as a
        // nameless line and never matches a login.
        if (colon <= 0)
            logins.append({QString(), line});
        else
            logins.append({line.left(colon), line.mid(colon + 1)});
    }
    return logins;
}

} // namespace

EmbeddedServerFolder::EmbeddedServerFolder(const QString& folder) : path_(paths::normalized(folder))
{
}

bool EmbeddedServerFolder::exists() const
{
    // An empty path counts as no folder.
    return !path_.isEmpty() && QFileInfo(path_).isDir();
}

bool EmbeddedServerFolder::isValidDatabaseName(const QString& name)
{
    // Any "..", even inside a name such as "a..b", is refused, along with the separators and ":"
    // that could point outside the folder.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u"..")
           && !name.contains(u':');
}

QString EmbeddedServerFolder::databaseFile(const QString& name) const
{
    if (!isValidDatabaseName(name))
        return QString();
    const QDir dir(path_);
    const QStringList files = dir.entryList({QStringLiteral("*") + DatabaseSuffix}, QDir::Files);
    // On a file system that tells case apart, "A.sqlite" and "a.sqlite" can both be present, and
    // the first one in the listing wins.
    for (const QString& file : files)
        if (file.compare(name + DatabaseSuffix, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    return QString();
}

QString EmbeddedServerFolder::databasePath(const QString& name) const
{
    if (!isValidDatabaseName(name))
        return QString();
    const QString existing = databaseFile(name);
    // A name that differs from an existing file only in case gets that file, not a second one
    // beside it.
    return existing.isEmpty() ? QDir(path_).filePath(name + DatabaseSuffix) : existing;
}

QString EmbeddedServerFolder::loginsFile() const
{
    return QDir(path_).filePath(QStringLiteral("logins"));
}

bool EmbeddedServerFolder::isValidLogin(const QString& userId, const QString& password)
{
    return !userId.isEmpty() && !userId.contains(u':') && !userId.contains(u'\n') && !userId.contains(u'\r')
           && !password.contains(u'\n') && !password.contains(u'\r');
}

bool EmbeddedServerFolder::acceptsLogin(const QString& userId, const QString& password) const
{
    // The file is read again on each call, so a login changed by setLogin counts at once; nameless
    // lines are skipped.
    const QList<Login> logins = readLogins(loginsFile());
    for (const Login& login : logins)
        if (!login.userId.isEmpty() && login.userId.compare(userId, Qt::CaseInsensitive) == 0
            && login.password == password)
            return true;
    return false;
}

void EmbeddedServerFolder::setLogin(const QString& userId, const QString& password) const
{
    if (!isValidLogin(userId, password))
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("A login name must be non-empty without \":\", and neither part may hold "
                                          "a line break."));
    QStringList lines;
    for (const Login& login : readLogins(loginsFile())) {
        if (login.userId.isEmpty()) {
            // Blank lines are dropped, including the empty last element left by the trailing
            // newline that every write adds, so they do not build up.
            if (!login.password.isEmpty())
                lines.append(login.password);
        } else if (login.userId.compare(userId, Qt::CaseInsensitive) != 0) {
            // Every entry with the same name in any case is dropped, and the new line added below
            // takes its place at the end.
            lines.append(login.userId + u':' + login.password);
        }
    }
    lines.append(userId + u':' + password);
    // The passwords are in clear: the file is its owner's alone, whatever
    // the umask, from the moment the temporary file holds them.
    QSaveFile out(loginsFile());
    const QByteArray bytes = (lines.join(u'\n') + u'\n').toUtf8();
    // The owner-only permission is set on the temporary file before any byte is written. On any
    // failure the throw leaves the save file uncommitted, so the old logins file stays as it was.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !filetext::writeWhole(out, bytes)
        || !out.commit())
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The file '%1' cannot be written.").arg(loginsFile()));
}

} // namespace fyear
