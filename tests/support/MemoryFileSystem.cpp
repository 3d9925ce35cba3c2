/*
 * Simulates a file system in memory for tests. Every path is reduced by key() to one spelling, and
 * that key indexes the content map, the map of names as last given, and the sets of folders,
 * hidden, read-only, unflushed and unsynced entries. Each FileSystem call appends a line to log
 * and then checks its fault switch, so a test can read what ran and in what order. The handle
 * calls form a sequence: createFile, writeFile or copyIntoFile, syncFile, placeFile, syncFolder,
 * and then closeFile or discardFile. durable() reports whether that sequence was finished.
 */
#include "support/MemoryFileSystem.h"

#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"

namespace fyear::test {

// Two paths name the same entry exactly when their keys are equal. Trailing slashes left after
// normalizing are chopped, so "x/y//" loses both, while a lone "/" is kept so a root stays a root.
QString MemoryFileSystem::key(const QString& path)
{
    QString k = paths::normalized(path);
    if (!LocalNamesAreCaseSensitive)
        k = k.toCaseFolded();
    while (k.size() > 1 && k.endsWith(u'/'))
        k.chop(1);
    return k;
}

// Walks up from the immediate parent and adds each missing folder. It stops at an empty parent, at
// a folder already known (whose ancestors were added when it was), or when parentFolderName
// returns its input, as at a root, which would otherwise loop forever.
void MemoryFileSystem::ensureParents(const QString& path)
{
    QString parent = paths::parentFolderName(path);
    while (!parent.isEmpty() && !folders_.contains(key(parent))) {
        folders_.insert(key(parent));
        const QString next = paths::parentFolderName(parent);
        if (next == parent)
            break;
        parent = next;
    }
}

// The number is read before the switch is reset, and the switch is reset before the throw, so only
// the next matching call fails and a retry succeeds.
void MemoryFileSystem::fail(int& sw, const QString& what) const
{
    const int number = sw;
    sw = 0;
    throw RunTimeError(number, QStringLiteral("Simulated failure: %1").arg(what));
}

// Set-up only: no log line and no fault switch. The file is not marked unflushed, so flushed() and
// durable() are true for it at once unless its folder is unsynced.
void MemoryFileSystem::addFile(const QString& path, const QString& content)
{
    ensureParents(path);
    files_[key(path)] = content;
    names_[key(path)] = path;
}

void MemoryFileSystem::addFolder(const QString& path)
{
    ensureParents(path);
    folders_.insert(key(path));
}

void MemoryFileSystem::setHidden(const QString& path, bool hidden)
{
    if (hidden)
        hidden_.insert(key(path));
    else
        hidden_.remove(key(path));
}

bool MemoryFileSystem::hasFile(const QString& path) const
{
    return files_.contains(key(path));
}

QString MemoryFileSystem::content(const QString& path) const
{
    return files_.value(key(path));
}

bool MemoryFileSystem::isReadOnly(const QString& path) const
{
    return readOnly_.contains(key(path));
}

void MemoryFileSystem::setReadOnly(const QString& path, bool readOnly)
{
    if (readOnly)
        readOnly_.insert(key(path));
    else
        readOnly_.remove(key(path));
}

bool MemoryFileSystem::fileExists(const QString& path) const
{
    return files_.contains(key(path));
}

bool MemoryFileSystem::folderExists(const QString& path) const
{
    return !path.isEmpty() && folders_.contains(key(path));
}

// Folders count too; a path that is neither a file nor a folder is never writable.
bool MemoryFileSystem::writable(const QString& path) const
{
    return (files_.contains(key(path)) || folders_.contains(key(path))) && !readOnly_.contains(key(path));
}

bool MemoryFileSystem::fileListed(const QString& path) const
{
    return fileExists(path) && !hidden_.contains(key(path));
}

bool MemoryFileSystem::folderListed(const QString& path) const
{
    return folderExists(path) && !hidden_.contains(key(path));
}

// The log line and the hook come before the switch and the checks. A hook that adds this folder,
// as another process might, makes the call throw PathFileAccessError, and a failed call still
// shows in log.
void MemoryFileSystem::createFolder(const QString& path)
{
    log << QStringLiteral("createFolder ") + path;
    if (onCreateFolder)
        onCreateFolder(path);
    if (failCreateFolder)
        fail(failCreateFolder, QStringLiteral("create folder ") + path);
    const QString parent = paths::parentFolderName(path);
    if (!parent.isEmpty() && !folders_.contains(key(parent)))
        throw RunTimeError(ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
    if (folders_.contains(key(path)) || files_.contains(key(path)))
        throw RunTimeError(ErrorNumber::PathFileAccessError, QStringLiteral("Path/File access error"));
    folders_.insert(key(path));
}

void MemoryFileSystem::setAttributesNormal(const QString& path)
{
    log << QStringLiteral("setAttributesNormal ") + path;
    if (!folders_.contains(key(path)) && !files_.contains(key(path)))
        throw RunTimeError::fileNotFound(path);
    hidden_.remove(key(path));
    readOnly_.remove(key(path));
}

// The target is replaced if it exists, provided it is not read-only. It is marked unflushed, so
// flushed(target) stays false until flushFile.
void MemoryFileSystem::copyFile(const QString& source, const QString& target)
{
    log << QStringLiteral("copy %1 -> %2").arg(source, target);
    if (failCopy)
        fail(failCopy, QStringLiteral("copy ") + source);
    if (!files_.contains(key(source)))
        throw RunTimeError::fileNotFound(source);
    const QString parent = paths::parentFolderName(target);
    if (!parent.isEmpty() && !folders_.contains(key(parent)))
        throw RunTimeError(ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
    // The platform refuses to replace a read-only file, overwrite or not.
    if (readOnly_.contains(key(target)))
        throw RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("Permission denied"));
    files_[key(target)] = files_.value(key(source));
    names_[key(target)] = target;
    unflushed_.insert(key(target));
}

// The hook runs before the switch and before the existence check, so it sees the state just ahead
// of the flush.
void MemoryFileSystem::flushFile(const QString& path)
{
    log << QStringLiteral("flush ") + path;
    if (onFlush)
        onFlush(path);
    if (failFlush)
        fail(failFlush, QStringLiteral("flush ") + path);
    if (!files_.contains(key(path)))
        throw RunTimeError::fileNotFound(path);
    unflushed_.remove(key(path));
}

bool MemoryFileSystem::flushed(const QString& path) const
{
    return files_.contains(key(path)) && !unflushed_.contains(key(path));
}

// Returns false, without throwing, when either a file or a folder holds the name. It has no fault
// switch, and the new empty file is not marked unflushed.
bool MemoryFileSystem::createNewFile(const QString& path)
{
    log << QStringLiteral("createNew ") + path;
    if (files_.contains(key(path)) || folders_.contains(key(path)))
        return false;
    const QString parent = paths::parentFolderName(path);
    if (!parent.isEmpty() && !folders_.contains(key(parent)))
        throw RunTimeError(ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
    files_[key(path)] = QString();
    names_[key(path)] = path;
    return true;
}

// QMap::remove returns the count removed, so 0 means the file was absent. All marks on the key are
// dropped, so a later file of that name starts clean.
void MemoryFileSystem::deleteFile(const QString& path)
{
    log << QStringLiteral("delete ") + path;
    if (failDelete)
        fail(failDelete, QStringLiteral("delete ") + path);
    if (!files_.remove(key(path)))
        throw RunTimeError::fileNotFound(path);
    names_.remove(key(path));
    readOnly_.remove(key(path));
    hidden_.remove(key(path));
    unflushed_.remove(key(path));
}

// An existing target file is replaced silently unless it is read-only. Its own hidden mark is
// cleared first and the source's mark, if any, is carried over. The read-only mark is not carried.
void MemoryFileSystem::renameFile(const QString& source, const QString& target)
{
    log << QStringLiteral("rename %1 -> %2").arg(source, target);
    if (failRename)
        fail(failRename, QStringLiteral("rename ") + source);
    if (!files_.contains(key(source)))
        throw RunTimeError::fileNotFound(source);
    if (folders_.contains(key(target)) || readOnly_.contains(key(target)))
        throw RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("Permission denied"));
    const QString parent = paths::parentFolderName(target);
    if (!parent.isEmpty() && !folders_.contains(key(parent)))
        throw RunTimeError(ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
    files_[key(target)] = files_.take(key(source));
    names_.remove(key(source));
    names_[key(target)] = target;
    hidden_.remove(key(target));
    if (hidden_.remove(key(source)))
        hidden_.insert(key(target));
    unflushed_.remove(key(source));
    // The new name is on the disk only once flushed.
    unflushed_.insert(key(target));
}

// failRead is mutable because this method is const.
QString MemoryFileSystem::readAll(const QString& path) const
{
    if (failRead)
        fail(failRead, QStringLiteral("read ") + path);
    if (!files_.contains(key(path)))
        throw RunTimeError::fileNotFound(path);
    return files_.value(key(path));
}

QStringList MemoryFileSystem::readLines(const QString& path) const
{
    return text::splitLines(readAll(path));
}

// A read-only target throws PathFileAccessError here, where copyFile throws PermissionDenied. The
// written file is not marked unflushed.
void MemoryFileSystem::writeText(const QString& path, const QString& text)
{
    log << QStringLiteral("write ") + path;
    if (onWrite)
        onWrite(path);
    if (failWrite)
        fail(failWrite, QStringLiteral("write ") + path);
    const QString parent = paths::parentFolderName(path);
    if (!parent.isEmpty() && !folders_.contains(key(parent)))
        throw RunTimeError(ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
    if (readOnly_.contains(key(path)))
        throw RunTimeError(ErrorNumber::PathFileAccessError, QStringLiteral("Path/File access error"));
    files_[key(path)] = text;
    names_[key(path)] = path;
}

// Returns a reference into held_, so placeFile can repoint the handle at the file's new key.
QString& MemoryFileSystem::heldName(FileHandle file)
{
    const auto it = held_.find(file.id);
    if (it == held_.end())
        throw RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("No such file is being written."));
    return it.value();
}

// Returns nullopt when the name is taken by a file or a folder. The new empty file starts
// unflushed and its folder unsynced. Handle ids start at 1 and only rise, so a closed handle's id
// is never reused.
std::optional<FileHandle> MemoryFileSystem::createFile(const QString& path)
{
    log << QStringLiteral("createFile ") + path;
    if (failCreateFile)
        fail(failCreateFile, QStringLiteral("createFile ") + path);
    if (files_.contains(key(path)) || folders_.contains(key(path)))
        return std::nullopt;
    const QString parent = paths::parentFolderName(path);
    if (!parent.isEmpty() && !folders_.contains(key(parent)))
        throw RunTimeError(ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
    files_[key(path)] = QString();
    names_[key(path)] = path;
    unflushed_.insert(key(path));
    unsynced_.insert(key(parent));
    const FileHandle handle{nextHandle_++};
    held_[handle.id] = key(path);
    return handle;
}

// Appends; each byte becomes one Latin-1 character, so the content grows by exactly bytes.size()
// characters.
void MemoryFileSystem::writeFile(FileHandle file, const QByteArray& bytes)
{
    const QString name = heldName(file);
    log << QStringLiteral("writeFile ") + names_.value(name);
    if (failWriteFile)
        fail(failWriteFile, QStringLiteral("writeFile ") + names_.value(name));
    files_[name] += QString::fromLatin1(bytes);
    unflushed_.insert(name);
}

void MemoryFileSystem::copyIntoFile(FileHandle file, const QString& source)
{
    const QString name = heldName(file);
    log << QStringLiteral("copyIntoFile %1 -> %2").arg(source, names_.value(name));
    if (failWriteFile)
        fail(failWriteFile, QStringLiteral("copyIntoFile ") + source);
    if (!files_.contains(key(source)))
        throw RunTimeError::fileNotFound(source);
    files_[name] += files_.value(key(source));
    unflushed_.insert(name);
}

// Cuts or pads with NUL characters to exactly size: "abc" with size 5 becomes "abc" plus two NULs,
// and with size 2 becomes "ab". It has no fault switch.
void MemoryFileSystem::truncateFile(FileHandle file, qint64 size)
{
    const QString name = heldName(file);
    log << QStringLiteral("truncateFile ") + names_.value(name);
    QString& content = files_[name];
    content = content.left(qsizetype(size)).leftJustified(qsizetype(size), QChar(0));
    unflushed_.insert(name);
}

// Only WriteOwner is looked at; without it the file becomes read-only.
void MemoryFileSystem::setFilePermissions(FileHandle file, QFileDevice::Permissions permissions)
{
    const QString name = heldName(file);
    if (permissions & QFileDevice::WriteOwner)
        readOnly_.remove(name);
    else
        readOnly_.insert(name);
}

void MemoryFileSystem::syncFile(FileHandle file)
{
    const QString name = heldName(file);
    log << QStringLiteral("syncFile ") + names_.value(name);
    if (failSyncFile)
        fail(failSyncFile, QStringLiteral("syncFile ") + names_.value(name));
    unflushed_.remove(name);
}

// Example: a handle on "d/tmp1" placed as "d/data.mdb" moves the content to the new key, keeps any
// unflushed and read-only marks, and marks "d" unsynced, so durable("d/data.mdb") is false until
// syncFolder("d"). With Replace an existing file is overwritten; with NoReplace this returns false
// and nothing moves.
bool MemoryFileSystem::placeFile(FileHandle file, const QString& name, Placing how)
{
    QString& current = heldName(file);
    log << QStringLiteral("placeFile %1 -> %2").arg(names_.value(current), name);
    if (failPlace)
        fail(failPlace, QStringLiteral("placeFile ") + name);
    if (key(paths::parentFolderName(name)) != key(paths::parentFolderName(names_.value(current))))
        throw RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("Not in the same folder"));
    // Throws if the handle's file was deleted or renamed away since this program made or last
    // placed it.
    if (!files_.contains(current))
        throw RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("No longer the file this program wrote"));
    if (folders_.contains(key(name)))
        throw RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("Permission denied"));
    if (how == Placing::NoReplace && files_.contains(key(name)))
        return false;
    const bool unflushed = unflushed_.remove(current);
    files_[key(name)] = files_.take(current);
    names_.remove(current);
    names_[key(name)] = name;
    readOnly_.remove(key(name));
    if (readOnly_.remove(current))
        readOnly_.insert(key(name));
    unsynced_.insert(key(paths::parentFolderName(name)));
    if (unflushed)
        unflushed_.insert(key(name));
    current = key(name);
    return true;
}

// Only the handle is dropped; the file and its marks stay.
void MemoryFileSystem::closeFile(FileHandle file)
{
    log << QStringLiteral("closeFile ") + names_.value(held_.value(file.id));
    held_.remove(file.id);
}

// Removes the file itself as well as the handle. An unknown handle makes take() return an empty
// key, and the removals then find nothing under it.
void MemoryFileSystem::discardFile(FileHandle file) noexcept
{
    const QString name = held_.take(file.id);
    log << QStringLiteral("discardFile ") + names_.value(name);
    files_.remove(name);
    names_.remove(name);
    readOnly_.remove(name);
    unflushed_.remove(name);
}

void MemoryFileSystem::syncFolder(const QString& folder)
{
    log << QStringLiteral("syncFolder ") + folder;
    if (failSyncFolder)
        fail(failSyncFolder, QStringLiteral("syncFolder ") + folder);
    unsynced_.remove(key(folder));
}

// Looks only at the marks, not at how the file was made: a file added by addFile is durable unless
// its folder is unsynced.
bool MemoryFileSystem::durable(const QString& path) const
{
    return files_.contains(key(path)) && !unflushed_.contains(key(path))
           && !unsynced_.contains(key(paths::parentFolderName(path)));
}

// Gives the spelling last used to create, write, copy, rename or place the file, or "" when it is
// absent.
QString MemoryFileSystem::resolvedPath(const QString& path) const
{
    return files_.contains(key(path)) ? names_.value(key(path)) : QString();
}

// An absent file has no permissions. Otherwise all three read bits are set, plus WriteOwner unless
// the file is read-only.
QFileDevice::Permissions MemoryFileSystem::filePermissions(const QString& path) const
{
    if (!files_.contains(key(path)))
        return {};
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    return readOnly_.contains(key(path)) ? readable : readable | QFileDevice::WriteOwner;
}

// Where names are not case-sensitive, "Data.mdb" and "data.mdb" share a key and so are the same
// file. The answer is false whenever a is absent.
bool MemoryFileSystem::sameFile(const QString& a, const QString& b) const
{
    return files_.contains(key(a)) && key(a) == key(b);
}

} // namespace fyear::test
