#include "platform/local/LocalFileSystem.h"

#include "platform/FileText.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "platform/local/FileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fyear {

namespace {

const QString kPathNotFound = QStringLiteral("Path not found");
const QString kPermissionDenied = QStringLiteral("Permission denied");
const QString kAccessError = QStringLiteral("Path/File access error");

// The path as the operating system takes it: "/" separators and no trailing
// separator (a trailing one would make QFileInfo report an empty name, which
// hides a hidden folder's dot).
QString local(const QString& path)
{
    QString p = paths::normalized(path);
    while (p.size() > 1 && p.endsWith(u'/') && !(p.size() == 3 && paths::hasDriveLetter(p)))
        p.chop(1);
    return p;
}

std::filesystem::path osPath(const QString& p)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(p.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(p).toStdString());
#endif
}

[[noreturn]] void fail(int number, const QString& reason, const QString& path)
{
    throw RunTimeError(number, QStringLiteral("%1: %2").arg(reason, path));
}

bool isHidden(const QFileInfo& info)
{
    const QString name = info.fileName();
    if (name == u"." || name == u"..")
        return false;
    return name.startsWith(u'.') || info.isHidden();
}

bool isReadOnly(const QFileInfo& info)
{
    return !(info.permissions() & QFileDevice::WriteOwner);
}

// The folder that will hold p must exist: 76 otherwise, as when a folder on
// the way is missing.
void requireParentFolder(const QString& p, const QString& path)
{
    if (!QFileInfo(QFileInfo(p).absolutePath()).isDir())
        fail(ErrorNumber::PathNotFound, kPathNotFound, path);
}

} // namespace

bool LocalFileSystem::fileExists(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(local(path));
    return info.exists() && !info.isDir();
}

bool LocalFileSystem::folderExists(const QString& path) const
{
    return !path.isEmpty() && QFileInfo(local(path)).isDir();
}

bool LocalFileSystem::writable(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const QString p = local(path);
#ifdef Q_OS_WIN
    // The read-only attribute; a folder's says nothing about its files.
    const QFileInfo info(p);
    return info.exists() && (info.isDir() || info.isWritable());
#else
    // The system's own answer for the effective user, which counts a
    // read-only mount and an immutable file even for the superuser.
    return ::faccessat(AT_FDCWD, QFile::encodeName(p).constData(), W_OK | (QFileInfo(p).isDir() ? X_OK : 0),
                       AT_EACCESS)
           == 0;
#endif
}

bool LocalFileSystem::fileListed(const QString& path) const
{
    return fileExists(path) && !isHidden(QFileInfo(local(path)));
}

bool LocalFileSystem::folderListed(const QString& path) const
{
    return folderExists(path) && !isHidden(QFileInfo(local(path)));
}

void LocalFileSystem::createFolder(const QString& path)
{
    const QString p = local(path);
    if (p.isEmpty())
        fail(ErrorNumber::PathNotFound, kPathNotFound, path);
    if (QFileInfo(p).exists() || QFileInfo(p).isSymLink())
        fail(ErrorNumber::PathFileAccessError, kAccessError, path);
    requireParentFolder(p, path);
    std::error_code ec;
    std::filesystem::create_directory(osPath(p), ec);
    if (ec)
        fail(ErrorNumber::PathFileAccessError, QString::fromLocal8Bit(ec.message()), path);
}

void LocalFileSystem::setAttributesNormal(const QString& path)
{
    const QString p = local(path);
    const QFileInfo info(p);
    if (path.isEmpty() || !info.exists())
        throw RunTimeError::fileNotFound(path);
    if (!isReadOnly(info))
        return;
    QFile file(p);
    if (!file.setPermissions(info.permissions() | QFileDevice::WriteOwner))
        fail(ErrorNumber::PathFileAccessError, file.errorString(), path);
}

void LocalFileSystem::copyFile(const QString& source, const QString& target)
{
    const QString from = local(source);
    const QString to = local(target);
    const QFileInfo sourceInfo(from);
    if (source.isEmpty() || !sourceInfo.exists() || sourceInfo.isDir())
        throw RunTimeError::fileNotFound(source);
    const QFileInfo targetInfo(to);
    if (target.isEmpty() || targetInfo.isDir())
        fail(ErrorNumber::PermissionDenied, kPermissionDenied, target);
    // A pipe would block the copy for ever and a device never ends.
    if (!sourceInfo.isFile())
        fail(ErrorNumber::PermissionDenied, QStringLiteral("Not a regular file"), source);
    requireParentFolder(to, target);
    if (targetInfo.exists() && isReadOnly(targetInfo))
        fail(ErrorNumber::PermissionDenied, kPermissionDenied, target);

    // The kind checked again on what was opened, without waiting: a pipe
    // put there since the look above is refused instead of blocking.
    QFile in;
    QString reason;
    switch (filetext::openRegularFile(in, from, &reason)) {
    case filetext::RegularOpen::Opened:
        break;
    case filetext::RegularOpen::Missing:
        throw RunTimeError::fileNotFound(source);
    case filetext::RegularOpen::NotRegular:
        fail(ErrorNumber::PermissionDenied, QStringLiteral("Not a regular file"), source);
    case filetext::RegularOpen::Failed:
        fail(ErrorNumber::PermissionDenied, reason, source);
    }
    // A link is followed to the file it names, which the copy replaces; the
    // link stays.
    QString finalTo = to;
    QFileInfo linked(to);
    for (int depth = 0; linked.isSymLink() && depth < 128; ++depth) {
        linked.setFile(linked.symLinkTarget());
        finalTo = linked.filePath();
    }
    // The bytes go into a temporary file beside the target, which takes the
    // target's name only once every byte arrived. No direct-write fallback:
    // when the temporary file cannot be made there, the copy fails instead of
    // overwriting the target in place.
    auto held = std::make_unique<QTemporaryFile>(finalTo + QStringLiteral(".XXXXXX"));
    QTemporaryFile& out = *held;
    if (!out.open())
        fail(ErrorNumber::PermissionDenied, out.errorString(), target);
    // The source's permissions before its bytes: the temporary file is made
    // readable by its owner only and never by more users than the source
    // while the copy goes on. A file system without permissions (a FAT disk,
    // some shares) refuses, and the copy goes on with what it gives every file.
    out.setPermissions(sourceInfo.permissions());

    const filecopy::Result copied = filecopy::copyAll(in, out);
    if (!copied.ok)
        fail(ErrorNumber::PermissionDenied, copied.detail, copied.sourceFailed ? source : target);
    if (out.flush())
        out.setFileTime(sourceInfo.lastModified(), QFileDevice::FileModificationTime);
    const QString written = out.fileName();
    out.close();
    if (out.error() != QFileDevice::NoError)
        fail(ErrorNumber::PermissionDenied, out.errorString(), target);
    // A temporary file keeps its handle after close(), and Windows renames
    // no open file: the handle goes before the rename, and the copy is
    // removed by name when the rename fails.
    out.setAutoRemove(false);
    held.reset();
    // Renaming replaces the old target in one step: a reader sees the old
    // file or the whole copy, never part of it.
    std::error_code ec;
    std::filesystem::rename(osPath(written), osPath(finalTo), ec);
    if (ec) {
        QFile::remove(written);
        fail(ErrorNumber::PermissionDenied, QString::fromLocal8Bit(ec.message()), target);
    }
}

void LocalFileSystem::flushFile(const QString& path)
{
    const QString p = local(path);
    const QFileInfo info(p);
    if (path.isEmpty() || !info.exists() || info.isDir())
        throw RunTimeError::fileNotFound(path);
    QFile file(p);
    if (!file.open(QIODevice::ReadOnly))
        fail(ErrorNumber::PermissionDenied, file.errorString(), path);
    if (!filecopy::syncToDisk(file)) {
        const int error = errno;
        fail(ErrorNumber::PermissionDenied, QString::fromLocal8Bit(std::strerror(error)), path);
    }
    file.close();
    // The name as well as the bytes: the entry of the folder the file is in
    // (a link's file, in the folder of the file it names) is written too.
    const filecopy::Result named = filecopy::syncFolder(QFileInfo(info.canonicalFilePath()).absolutePath());
    if (!named.ok)
        fail(ErrorNumber::PermissionDenied, named.detail, path);
}

void LocalFileSystem::renameFile(const QString& source, const QString& target)
{
    const QString from = local(source);
    const QString to = local(target);
    const QFileInfo sourceInfo(from);
    if (source.isEmpty() || !sourceInfo.exists() || sourceInfo.isDir())
        throw RunTimeError::fileNotFound(source);
    const QFileInfo targetInfo(to);
    if (target.isEmpty() || targetInfo.isDir() || (targetInfo.exists() && isReadOnly(targetInfo)))
        fail(ErrorNumber::PermissionDenied, kPermissionDenied, target);
    requireParentFolder(to, target);
    std::error_code ec;
    std::filesystem::rename(osPath(from), osPath(to), ec);
    if (ec)
        fail(ErrorNumber::PermissionDenied, QString::fromLocal8Bit(ec.message()), target);
}

bool LocalFileSystem::createNewFile(const QString& path)
{
    const QString p = local(path);
    if (path.isEmpty())
        fail(ErrorNumber::PathFileAccessError, kAccessError, path);
    requireParentFolder(p, path);
    const QFileInfo info(p);
    if (info.exists() || info.isSymLink())
        return false;
    // O_EXCL: of two processes asking at once, one gets the name.
    QFile file(p);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    if (QFileInfo(p).exists() || QFileInfo(p).isSymLink())
        return false;
    fail(ErrorNumber::PathFileAccessError, file.errorString(), path);
}

void LocalFileSystem::deleteFile(const QString& path)
{
    const QString p = local(path);
    const QFileInfo info(p);
    if (path.isEmpty() || info.isDir() || (!info.exists() && !info.isSymLink()))
        throw RunTimeError::fileNotFound(path);
    // Some platforms refuse to delete a read-only file; the delete is forced.
    if (!info.isSymLink() && isReadOnly(info))
        QFile::setPermissions(p, info.permissions() | QFileDevice::WriteOwner);
    QFile file(p);
    if (!file.remove())
        fail(ErrorNumber::PermissionDenied, file.errorString(), path);
}

QString LocalFileSystem::readAll(const QString& path) const
{
    const QString p = local(path);
    if (path.isEmpty() || !QFileInfo::exists(p))
        throw RunTimeError::fileNotFound(path);
    // Only a regular file of a sane size: a pipe in a file's place would block
    // the read for ever, a link to a device would never end.
    return filetext::decode(filetext::readSmallFile(p, path));
}

QStringList LocalFileSystem::readLines(const QString& path) const
{
    return text::splitLines(readAll(path));
}

void LocalFileSystem::writeText(const QString& path, const QString& text)
{
    const QString p = local(path);
    const QFileInfo info(p);
    if (path.isEmpty() || info.isDir())
        fail(ErrorNumber::PathFileAccessError, kAccessError, path);
    requireParentFolder(p, path);
    if (info.exists() && isReadOnly(info))
        fail(ErrorNumber::PathFileAccessError, kPermissionDenied, path);
    // Written beside the target and renamed over it: a write that fails
    // half-way (a full disk) leaves the old file as it was. No direct-write
    // fallback, which would give that up in a folder that admits no new
    // entries. An existing file keeps its permissions.
    QSaveFile file(p);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(ErrorNumber::PathFileAccessError, file.errorString(), path);
    const QByteArray bytes = text::encodeWindows1252(text);
    if (!filetext::writeWhole(file, bytes)) {
        const QString reason = filetext::incompleteWrite(file);
        file.cancelWriting();
        fail(ErrorNumber::PathFileAccessError, reason, path);
    }
    if (!file.commit())
        fail(ErrorNumber::PathFileAccessError, file.errorString(), path);
}

} // namespace fyear
