#include "platform/local/LocalFileSystem.h"

#include "platform/FileText.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "platform/local/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Opens the regular file a copy reads: 53 when it is missing, 70 when it is
// no regular file or cannot be read.
void openSourceFile(QFile& in, const QString& source)
{
    QString reason;
    switch (filetext::openRegularFile(in, local(source), &reason)) {
    case filetext::RegularOpen::Opened:
        return;
    case filetext::RegularOpen::Missing:
        throw RunTimeError::fileNotFound(source);
    case filetext::RegularOpen::NotRegular:
        fail(ErrorNumber::PermissionDenied, QStringLiteral("Not a regular file"), source);
    case filetext::RegularOpen::Failed:
        fail(ErrorNumber::PermissionDenied, reason, source);
    }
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

#ifndef Q_OS_WIN
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

#ifdef Q_OS_WIN
QString windowsError(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString description = length ? QString::fromWCharArray(text, int(length)).trimmed()
                                  : QStringLiteral("Windows error %1").arg(error);
    LocalFree(text);
    return description;
}
#endif

} // namespace

// A file made by createFile: its descriptor (handle), its folder's, and the
// name it has in that folder now.
struct LocalFileSystem::Held {
#ifdef Q_OS_WIN
    HANDLE file = INVALID_HANDLE_VALUE;
#else
    int file = -1;
    int folder = -1;
#endif
    QString folderPath; // the folder, as the system is given it
    QString name;       // its name in the folder now
    QString shown;      // the path as the caller named it, for messages
};

LocalFileSystem::LocalFileSystem() = default;

LocalFileSystem::~LocalFileSystem()
{
    // A file still held when the file system goes was never kept.
    while (!held_.empty())
        discardFile(FileHandle{held_.begin()->first});
}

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
    // Asked of the system by opening it as a write would, without writing:
    // a file for its data, a folder for adding files. The read-only mark, the
    // access list for this user and a write-protected disk all refuse the
    // open (a folder's read-only mark says nothing about its files). Another
    // program holding it open without sharing it says nothing about the
    // right to write it.
    const QFileInfo info(p);
    if (!info.exists())
        return false;
    const bool folder = info.isDir();
    const HANDLE opened = CreateFileW(QDir::toNativeSeparators(p).toStdWString().c_str(),
                                      folder ? FILE_ADD_FILE : FILE_WRITE_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      folder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    }
    CloseHandle(opened);
    return true;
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
    openSourceFile(in, source);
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

namespace fyear {

LocalFileSystem::Held& LocalFileSystem::held(FileHandle file)
{
    const auto it = held_.find(file.id);
    if (it == held_.end())
        throw RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("No such file is being written."));
    return *it->second;
}

QString LocalFileSystem::resolvedPath(const QString& path) const
{
    if (path.isEmpty())
        return QString();
    return QFileInfo(local(path)).canonicalFilePath();
}

QFileDevice::Permissions LocalFileSystem::filePermissions(const QString& path) const
{
    if (path.isEmpty())
        return {};
    return QFile::permissions(local(path));
}

bool LocalFileSystem::sameFile(const QString& a, const QString& b) const
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const QString first = resolvedPath(a);
    return !first.isEmpty() && first.compare(resolvedPath(b), Qt::CaseInsensitive) == 0;
#else
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(local(a)).constData(), &first) == 0
           && ::stat(QFile::encodeName(local(b)).constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
#endif
}

void LocalFileSystem::syncFolder(const QString& folder)
{
    const filecopy::Result synced = filecopy::syncFolder(local(folder));
    if (!synced.ok)
        fail(ErrorNumber::PermissionDenied, synced.detail, folder);
}

#ifndef Q_OS_WIN

namespace {

// True when name in the folder is, without following a link, the very file
// the descriptor holds.
bool stillNamed(int folder, const QByteArray& name, int file)
{
    struct stat mine {};
    struct stat there {};
    return ::fstat(file, &mine) == 0 && ::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
           && mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}};
    for (const auto& [permission, bit] : bits)
        if (permissions & permission)
            mode |= bit;
    return mode;
}

} // namespace

std::optional<FileHandle> LocalFileSystem::createFile(const QString& path)
{
    const QString p = local(path);
    if (path.isEmpty())
        fail(ErrorNumber::PathFileAccessError, kAccessError, path);
    const QFileInfo info(p);
    const QString folderPath = info.absolutePath();
    const int folder = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            fail(ErrorNumber::PathNotFound, kPathNotFound, path);
        fail(ErrorNumber::PathFileAccessError, systemError(error), path);
    }
    const int file = ::openat(folder, QFile::encodeName(info.fileName()).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (file < 0) {
        const int error = errno;
        ::close(folder);
        if (error == EEXIST)
            return std::nullopt;
        fail(ErrorNumber::PathFileAccessError, systemError(error), path);
    }
    auto entry = std::make_unique<Held>();
    entry->file = file;
    entry->folder = folder;
    entry->folderPath = folderPath;
    entry->name = info.fileName();
    entry->shown = path;
    const FileHandle handle{nextHandle_++};
    held_[handle.id] = std::move(entry);
    return handle;
}

void LocalFileSystem::writeFile(FileHandle file, const QByteArray& bytes)
{
    Held& h = held(file);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(h.file, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(ErrorNumber::PermissionDenied, systemError(n < 0 ? errno : ENOSPC), h.shown);
        data += n;
        left -= n;
    }
}

void LocalFileSystem::copyIntoFile(FileHandle file, const QString& source)
{
    Held& h = held(file);
    QFile in;
    openSourceFile(in, source);
    QFile out;
    if (!out.open(h.file, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        fail(ErrorNumber::PermissionDenied, out.errorString(), h.shown);
    const filecopy::Result copied = filecopy::copyAll(in, out);
    if (!copied.ok)
        fail(ErrorNumber::PermissionDenied, copied.detail, copied.sourceFailed ? source : h.shown);
}

void LocalFileSystem::truncateFile(FileHandle file, qint64 size)
{
    Held& h = held(file);
    if (::ftruncate(h.file, off_t(size)) != 0)
        fail(ErrorNumber::PermissionDenied, systemError(errno), h.shown);
}

void LocalFileSystem::setFilePermissions(FileHandle file, QFileDevice::Permissions permissions)
{
    Held& h = held(file);
    if (::fchmod(h.file, modeOf(permissions)) != 0 && errno != EPERM && errno != EOPNOTSUPP)
        fail(ErrorNumber::PermissionDenied, systemError(errno), h.shown);
}

void LocalFileSystem::syncFile(FileHandle file)
{
    Held& h = held(file);
    while (::fsync(h.file) != 0) {
        if (errno != EINTR)
            fail(ErrorNumber::PermissionDenied, systemError(errno), h.shown);
    }
}

bool LocalFileSystem::placeFile(FileHandle file, const QString& name, Placing how)
{
    Held& h = held(file);
    const QFileInfo target(local(name));
    if (name.isEmpty() || target.absolutePath() != h.folderPath)
        fail(ErrorNumber::PermissionDenied, QStringLiteral("Not in the folder of %1").arg(h.shown), name);
    const QByteArray from = QFile::encodeName(h.name);
    const QByteArray to = QFile::encodeName(target.fileName());
    // Only what this program wrote is ever given a final name.
    if (!stillNamed(h.folder, from, h.file))
        fail(ErrorNumber::PermissionDenied, QStringLiteral("No longer the file this program wrote"), h.shown);
#ifdef Q_OS_LINUX
    // The held file itself takes the new name, through its descriptor: what
    // stands at its old name meanwhile is never the one named.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(h.file);
    QByteArray linkName = to;
    if (how == Placing::Replace)
        linkName = to + ".placing" + QByteArray::number(quint64(h.file)) + QByteArray::number(::getpid());
    if (::linkat(AT_FDCWD, self.constData(), h.folder, linkName.constData(), AT_SYMLINK_FOLLOW) == 0) {
        if (how == Placing::Replace && ::renameat(h.folder, linkName.constData(), h.folder, to.constData()) != 0) {
            const int error = errno;
            if (stillNamed(h.folder, linkName, h.file))
                ::unlinkat(h.folder, linkName.constData(), 0);
            fail(ErrorNumber::PermissionDenied, systemError(error), name);
        }
        if (!stillNamed(h.folder, to, h.file))
            fail(ErrorNumber::PermissionDenied, QStringLiteral("No longer the file this program wrote"), name);
        if (stillNamed(h.folder, from, h.file))
            ::unlinkat(h.folder, from.constData(), 0);
        h.name = target.fileName();
        h.shown = name;
        return true;
    }
    if (errno == EEXIST && how == Placing::NoReplace)
        return false;
    // Without /proc (or where the file system makes no second names), by
    // name, checked before and after.
#endif
    if (how == Placing::Replace) {
        if (::renameat(h.folder, from.constData(), h.folder, to.constData()) != 0)
            fail(ErrorNumber::PermissionDenied, systemError(errno), name);
    } else {
        int error = 0;
#ifdef Q_OS_LINUX
        if (::renameat2(h.folder, from.constData(), h.folder, to.constData(), RENAME_NOREPLACE) != 0)
            error = errno;
#else
        error = EINVAL;
#endif
        if (error == EEXIST)
            return false;
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
            // A file system that cannot rename without replacing still makes
            // a second name only where none is.
            if (::linkat(h.folder, from.constData(), h.folder, to.constData(), 0) != 0) {
                if (errno == EEXIST)
                    return false;
                fail(ErrorNumber::PermissionDenied, systemError(errno), name);
            }
            ::unlinkat(h.folder, from.constData(), 0);
        } else if (error != 0) {
            fail(ErrorNumber::PermissionDenied, systemError(error), name);
        }
    }
    // What was renamed must be what was written: a swap between the check
    // and the rename is found here, and what it put there taken away again.
    if (!stillNamed(h.folder, to, h.file)) {
        if (how == Placing::NoReplace)
            ::unlinkat(h.folder, to.constData(), 0);
        fail(ErrorNumber::PermissionDenied, QStringLiteral("No longer the file this program wrote"), name);
    }
    h.name = target.fileName();
    h.shown = name;
    return true;
}

void LocalFileSystem::closeFile(FileHandle file)
{
    const auto it = held_.find(file.id);
    if (it == held_.end())
        return;
    ::close(it->second->file);
    ::close(it->second->folder);
    held_.erase(it);
}

void LocalFileSystem::discardFile(FileHandle file) noexcept
{
    const auto it = held_.find(file.id);
    if (it == held_.end())
        return;
    Held& h = *it->second;
    const QByteArray name = QFile::encodeName(h.name);
    if (stillNamed(h.folder, name, h.file))
        ::unlinkat(h.folder, name.constData(), 0);
    ::close(h.file);
    ::close(h.folder);
    held_.erase(it);
}

#else // Q_OS_WIN

namespace {

std::wstring nativeName(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// A second handle of the very file held, with the right to rename and
// remove it (whatever is at its name now), closed when it goes. Windows
// grants it only while no other program has the file open without
// allowing that, as when the engine still has it open.
class Deleting {
public:
    explicit Deleting(HANDLE file)
        : handle_(ReOpenFile(file, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             FILE_FLAG_OPEN_REPARSE_POINT)),
          error_(handle_ == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS)
    {
    }
    ~Deleting()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    Deleting(const Deleting&) = delete;
    Deleting& operator=(const Deleting&) = delete;

    HANDLE get() const { return handle_; }
    // Why it was not granted: ERROR_SUCCESS when it was.
    DWORD error() const { return error_; }

private:
    HANDLE handle_;
    DWORD error_;
};

} // namespace

std::optional<FileHandle> LocalFileSystem::createFile(const QString& path)
{
    const QString p = local(path);
    if (path.isEmpty())
        fail(ErrorNumber::PathFileAccessError, kAccessError, path);
    const QFileInfo info(p);
    // A reparse point (a link) at the name is opened, never followed; with
    // CREATE_NEW any entry at the name fails the call. Other programs may
    // read and write it (the engine writes a database copy into it by its
    // name).
    // The handle asks for no right to delete: every other program opening
    // the file (the engine, a reader of the copy) would then have to allow
    // its deletion, which none does, and would be refused. Renaming and
    // removing go through a second handle of the same file (deleting()).
    const HANDLE file = CreateFileW(nativeName(p).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return std::nullopt;
        if (error == ERROR_PATH_NOT_FOUND)
            fail(ErrorNumber::PathNotFound, kPathNotFound, path);
        fail(ErrorNumber::PathFileAccessError, windowsError(error), path);
    }
    auto entry = std::make_unique<Held>();
    entry->file = file;
    entry->folderPath = info.absolutePath();
    entry->name = info.fileName();
    entry->shown = path;
    const FileHandle handle{nextHandle_++};
    held_[handle.id] = std::move(entry);
    return handle;
}

void LocalFileSystem::writeFile(FileHandle file, const QByteArray& bytes)
{
    Held& h = held(file);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 20));
        if (!WriteFile(h.file, data, chunk, &written, nullptr) || written == 0)
            fail(ErrorNumber::PermissionDenied, windowsError(GetLastError()), h.shown);
        data += written;
        left -= written;
    }
}

void LocalFileSystem::copyIntoFile(FileHandle file, const QString& source)
{
    Held& h = held(file);
    QFile in;
    openSourceFile(in, source);
    constexpr qint64 chunkSize = 1 << 20;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), chunkSize);
        if (got < 0)
            fail(ErrorNumber::PermissionDenied, in.errorString(), source);
        if (got == 0)
            return;
        writeFile(file, QByteArray::fromRawData(buffer.constData(), qsizetype(got)));
        Q_UNUSED(h);
    }
}

void LocalFileSystem::truncateFile(FileHandle file, qint64 size)
{
    Held& h = held(file);
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    if (!SetFileInformationByHandle(h.file, FileEndOfFileInfo, &end, sizeof end))
        fail(ErrorNumber::PermissionDenied, windowsError(GetLastError()), h.shown);
}

void LocalFileSystem::setFilePermissions(FileHandle file, QFileDevice::Permissions permissions)
{
    // Windows has the read-only mark only, and a copy being written keeps
    // it off until it is done.
    held(file);
    Q_UNUSED(permissions);
}

void LocalFileSystem::syncFile(FileHandle file)
{
    Held& h = held(file);
    if (!FlushFileBuffers(h.file))
        fail(ErrorNumber::PermissionDenied, windowsError(GetLastError()), h.shown);
}

bool LocalFileSystem::placeFile(FileHandle file, const QString& name, Placing how)
{
    Held& h = held(file);
    const QFileInfo target(local(name));
    if (name.isEmpty() || target.absolutePath().compare(h.folderPath, Qt::CaseInsensitive) != 0)
        fail(ErrorNumber::PermissionDenied, QStringLiteral("Not in the folder of %1").arg(h.shown), name);
    // The handle renames the very file it holds, whatever is at its old name.
    const std::wstring to = nativeName(target.absoluteFilePath());
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + (to.size() + 1) * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = how == Placing::Replace;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = DWORD(to.size() * sizeof(wchar_t));
    std::copy(to.begin(), to.end(), rename->FileName);
    rename->FileName[to.size()] = L'\0';
    const Deleting renaming(h.file);
    if (renaming.error() != ERROR_SUCCESS)
        fail(ErrorNumber::PermissionDenied, windowsError(renaming.error()), h.shown);
    if (!SetFileInformationByHandle(renaming.get(), FileRenameInfo, rename, DWORD(buffer.size()))) {
        const DWORD error = GetLastError();
        if (how == Placing::NoReplace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
            return false;
        fail(ErrorNumber::PermissionDenied, windowsError(error), name);
    }
    // The file is held from here on through a handle taken from the one that
    // renamed it, at the same place in the file. On Windows it is the same
    // file either way; Wine opens a handle again by the name its original
    // was opened under, so only one taken after the rename still finds the
    // file to remove it if its name is not kept.
    const HANDLE renamed = ReOpenFile(renaming.get(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      FILE_FLAG_OPEN_REPARSE_POINT);
    LARGE_INTEGER position{};
    if (renamed != INVALID_HANDLE_VALUE && SetFilePointerEx(h.file, LARGE_INTEGER{}, &position, FILE_CURRENT)
        && SetFilePointerEx(renamed, position, nullptr, FILE_BEGIN)) {
        CloseHandle(h.file);
        h.file = renamed;
    } else if (renamed != INVALID_HANDLE_VALUE) {
        CloseHandle(renamed);
    }
    h.name = target.fileName();
    h.shown = name;
    return true;
}

void LocalFileSystem::closeFile(FileHandle file)
{
    const auto it = held_.find(file.id);
    if (it == held_.end())
        return;
    CloseHandle(it->second->file);
    held_.erase(it);
}

void LocalFileSystem::discardFile(FileHandle file) noexcept
{
    const auto it = held_.find(file.id);
    if (it == held_.end())
        return;
    // Removed through a handle of its own: the file made, whatever its name.
    // It goes when the last handle closes.
    {
        const Deleting removing(it->second->file);
        FILE_DISPOSITION_INFO remove{};
        remove.DeleteFile = TRUE;
        if (removing.error() == ERROR_SUCCESS)
            SetFileInformationByHandle(removing.get(), FileDispositionInfo, &remove, sizeof remove);
    }
    CloseHandle(it->second->file);
    held_.erase(it);
}

#endif

} // namespace fyear
