/*
 * Each mutating FileSystem call runs on the real file system first, then reports the low-level
 * steps that call made to the Recorder: create, write, truncate, sync, link, rename, unlink and
 * folder sync. Paths are normalized and each step is tagged with the method's name. Handle-based
 * calls share held_, keyed by handle id, which holds each created file's current name and byte
 * count. createFile adds an entry, writes advance its size, placeFile moves its name, and
 * closeFile or discardFile drop it. Whole-file copies and text writes are recorded by reading back
 * what the real call left in the target.
 */
#include "support/RecordingServices.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace fyear::test::crash {

namespace {

// Reads the whole file after normalizing its path. A file that cannot be opened yields empty
// bytes, so the write recorded from it is empty too.
QByteArray bytesOf(const QString& path)
{
    QFile file(paths::normalized(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The absolute folder of the normalized path: the folder whose sync is recorded.
QString folderOf(const QString& path)
{
    return QFileInfo(paths::normalized(path)).absolutePath();
}

} // namespace

void RecordingFileSystem::copyFile(const QString& source, const QString& target)
{
    // The real copy runs first, so the bytes read back below are exactly what the copy left in the
    // target.
    real_.copyFile(source, target);
    // LocalFileSystem: a new file beside the target, every byte, then the
    // target's name in one rename; nothing synced.
    const QString beside = paths::normalized(target) + QStringLiteral(".XXXXXX");
    const QString by = QStringLiteral("FileSystem::copyFile");
    recorder_.create(beside, by);
    // The whole target is recorded as one write at offset 0 into the temporary name. For example,
    // a 4096-byte target gives a single 4096-byte write.
    recorder_.write(beside, 0, bytesOf(target), by);
    recorder_.rename(beside, paths::normalized(target), by);
}

void RecordingFileSystem::flushFile(const QString& path)
{
    // The file's sync is recorded before its folder's, in the order the real call makes them.
    real_.flushFile(path);
    const QString by = QStringLiteral("FileSystem::flushFile");
    recorder_.sync(paths::normalized(path), by);
    recorder_.syncFolder(folderOf(path), by);
}

bool RecordingFileSystem::createNewFile(const QString& path)
{
    const bool made = real_.createNewFile(path);
    // Recorded only when the real call made the file; a name that already existed records nothing.
    if (made)
        recorder_.create(paths::normalized(path), QStringLiteral("FileSystem::createNewFile"));
    return made;
}

void RecordingFileSystem::deleteFile(const QString& path)
{
    real_.deleteFile(path);
    recorder_.unlink(paths::normalized(path), QStringLiteral("FileSystem::deleteFile"));
}

void RecordingFileSystem::renameFile(const QString& source, const QString& target)
{
    real_.renameFile(source, target);
    recorder_.rename(paths::normalized(source), paths::normalized(target), QStringLiteral("FileSystem::renameFile"));
}

void RecordingFileSystem::writeText(const QString& path, const QString& text)
{
    real_.writeText(path, text);
    // QSaveFile: a new file beside it, its bytes, synced, then renamed.
    const QString beside = paths::normalized(path) + QStringLiteral(".XXXXXX");
    const QString by = QStringLiteral("FileSystem::writeText");
    recorder_.create(beside, by);
    recorder_.write(beside, 0, bytesOf(path), by);
    recorder_.sync(beside, by);
    recorder_.rename(beside, paths::normalized(path), by);
}

RecordingFileSystem::Held& RecordingFileSystem::held(FileHandle file)
{
    // Looks up by handle id and returns the entry for the caller to update in place.
    return held_[file.id];
}

std::optional<FileHandle> RecordingFileSystem::createFile(const QString& path)
{
    const std::optional<FileHandle> made = real_.createFile(path);
    if (made) {
        // Tracking starts at size 0, the offset the first writeFile is recorded at.
        held_.insert(made->id, Held{paths::normalized(path), 0});
        // openat(O_CREAT | O_EXCL | O_NOFOLLOW) relative to the folder.
        recorder_.create(paths::normalized(path), QStringLiteral("FileSystem::createFile"));
    }
    return made;
}

void RecordingFileSystem::writeFile(FileHandle file, const QByteArray& bytes)
{
    real_.writeFile(file, bytes);
    Held& h = held(file);
    // The bytes are recorded at the file's current end, then the size grows. For example, writes
    // of 10 and then 5 bytes are recorded at offsets 0 and 10, leaving size 15.
    recorder_.write(h.path, h.size, bytes, QStringLiteral("FileSystem::writeFile"));
    h.size += bytes.size();
}

void RecordingFileSystem::copyIntoFile(FileHandle file, const QString& source)
{
    real_.copyIntoFile(file, source);
    // Appended through the descriptor: what the file holds past its former
    // end is what was written.
    Held& h = held(file);
    const QByteArray now = bytesOf(h.path);
    // Only the new tail is recorded. With size 15 and a file now 40 bytes long, 25 bytes are
    // recorded at offset 15.
    recorder_.write(h.path, h.size, now.mid(h.size), QStringLiteral("FileSystem::copyIntoFile"));
    h.size = now.size();
}

void RecordingFileSystem::truncateFile(FileHandle file, qint64 size)
{
    real_.truncateFile(file, size);
    Held& h = held(file);
    recorder_.truncate(h.path, size, QStringLiteral("FileSystem::truncateFile"));
    // Later writes are recorded from the cut size onward.
    h.size = size;
}

void RecordingFileSystem::setFilePermissions(FileHandle file, QFileDevice::Permissions permissions)
{
    // Its mode, no part of what a power cut can tear.
    real_.setFilePermissions(file, permissions);
}

void RecordingFileSystem::syncFile(FileHandle file)
{
    real_.syncFile(file);
    recorder_.sync(held(file).path, QStringLiteral("FileSystem::syncFile"));
}

bool RecordingFileSystem::placeFile(FileHandle file, const QString& name, Placing how)
{
    const bool placed = real_.placeFile(file, name, how);
    // A refused placing records nothing and leaves the held name unchanged.
    if (!placed)
        return false;
    Held& h = held(file);
    const QString to = paths::normalized(name);
    const QString by = QStringLiteral("FileSystem::placeFile");
    // LocalFileSystem on Linux: a second name for the held file (linkat of
    // its descriptor) where none stands; to replace, that name beside the
    // target first, renamed over it; then the old name goes.
    if (how == Placing::Replace) {
        // For example, a held a.tmp replacing a is recorded as link a.tmp to a.placing, rename
        // a.placing to a, then unlink a.tmp.
        const QString beside = to + QStringLiteral(".placing");
        recorder_.link(h.path, beside, by);
        recorder_.rename(beside, to, by);
    } else {
        recorder_.link(h.path, to, by);
    }
    recorder_.unlink(h.path, by);
    // Later syncs and writes on this handle are then recorded against the new name.
    h.path = to;
    return true;
}

void RecordingFileSystem::closeFile(FileHandle file)
{
    real_.closeFile(file);
    // Closing makes no persistence step; only the tracking entry goes.
    held_.remove(file.id);
}

void RecordingFileSystem::discardFile(FileHandle file) noexcept
{
    const auto it = held_.constFind(file.id);
    // Existence is checked before and after the real discard, so an unlink is recorded only when
    // this call actually removed a file that was there.
    const bool there = it != held_.constEnd() && QFileInfo::exists(it->path);
    real_.discardFile(file);
    if (there && !QFileInfo::exists(it->path))
        recorder_.unlink(it->path, QStringLiteral("FileSystem::discardFile"));
    held_.remove(file.id);
}

void RecordingFileSystem::syncFolder(const QString& folder)
{
    real_.syncFolder(folder);
    // The folder is recorded normalized, like every other path this wrapper reports.
    recorder_.syncFolder(paths::normalized(folder), QStringLiteral("FileSystem::syncFolder"));
}

} // namespace fyear::test::crash
