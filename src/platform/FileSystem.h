#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

namespace fyear {

// A file this program is creating, held open by the file system from its
// creation until it is closed or discarded (see FileSystem's durable steps).
struct FileHandle {
    quint64 id = 0;
    friend bool operator==(FileHandle, FileHandle) = default;
};

// How a held file takes its final name.
enum class Placing {
    NoReplace, // only when nothing (file, folder, link) holds the name
    Replace,   // a file (or a link) under the name is replaced in one step
};

// Files and folders. Paths may use "\" and "/" as separators on every platform
// (see Paths.h). Text files are written as single-byte Windows-1252; they are
// read as UTF-8 when they are valid UTF-8 (a leading byte-order mark is no
// part of the content) and as Windows-1252 otherwise. The methods here take
// and return decoded text.
//
// Failing operations throw RunTimeError (53 when a file is missing, 76 when a
// folder on the way is missing, 75 or 70 when access is refused) with the
// operating system's description. All methods are called on the window thread.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True when a file (not a folder) exists at path, hidden or not.
    virtual bool fileExists(const QString& path) const = 0;
    // True when a folder exists at path, hidden or not. "" is never a folder.
    virtual bool folderExists(const QString& path) const = 0;

    // True when this process may write the file at path, or, for a folder,
    // make, rename and remove files in it, as a write would find it: its
    // permissions for this user, the file system mounted read-only, and
    // marks that forbid writing (immutable) all count. False when path is
    // absent. Only looks: nothing is written.
    virtual bool writable(const QString& path) const = 0;

    // Directory-listing tests: like fileExists / folderExists, but an entry the
    // platform marks hidden or system counts as absent.
    virtual bool fileListed(const QString& path) const = 0;
    virtual bool folderListed(const QString& path) const = 0;

    // Creates one folder; its parent must exist. Throws 76 when the parent is
    // missing, 75 when the name is taken or the folder cannot be made.
    virtual void createFolder(const QString& path) = 0;
    // Clears the hidden, system and read-only marks. Throws 53 when absent.
    virtual void setAttributesNormal(const QString& path) = 0;
    // Copies a file, replacing the target if it exists. Throws 53 when the
    // source is missing, 76 when the target's folder is, 70 when the target is
    // read-only or cannot be written, or the source is no regular file; a
    // failed copy leaves no partial target behind (an existing target keeps
    // its old content). Like any write, the copy is in the system's hands when
    // this returns, not yet on the disk: flushFile puts it there.
    virtual void copyFile(const QString& source, const QString& target) = 0;
    // Writes a file, and its name in its folder, to the disk: once this
    // returns, a crash or a power cut leaves the file as it stands. Throws 53
    // when absent, 70 when the disk refuses.
    virtual void flushFile(const QString& path) = 0;
    // Creates an empty file at path only when nothing is there, in one step
    // no other process can come between: true when this call made it, false
    // when the name was taken. Throws 76 when its folder is missing, 75 when
    // the file cannot be made.
    virtual bool createNewFile(const QString& path) = 0;
    // Deletes a file, also a read-only one. Throws 53 when absent.
    virtual void deleteFile(const QString& path) = 0;
    // Gives the file source the name target in the same folder, replacing a
    // file of that name in one step: a reader finds the old target or the
    // whole source, never neither. Throws 53 when source is absent, 70 when
    // the target is a folder or read-only, or the rename is refused. Like any
    // write, the new name is on the disk only after flushFile(target).
    virtual void renameFile(const QString& source, const QString& target) = 0;

    // The whole content, line ends included. Throws 53 when absent, 75 when
    // the path is not a regular file (a folder, pipe or device) or is larger
    // than any configuration file gets (see FileText.h).
    virtual QString readAll(const QString& path) const = 0;
    // The lines of the file; a line ends at CR, CR LF or LF, and the line end
    // is not part of the line. A final line without a line end is still a
    // line; an empty file has no lines. Throws 53 when absent.
    virtual QStringList readLines(const QString& path) const = 0;
    // Replaces the file's content with text (created when absent). Throws 76
    // when its folder is missing, 75 when the file is read-only or cannot be
    // written.
    virtual void writeText(const QString& path, const QString& text) = 0;

    // The durable steps. Every file the program writes into an installation
    // is made through these, one call per step, so that each step can be
    // watched or failed on its own:
    //   createFile -> writeFile / copyIntoFile / truncateFile ->
    //   setFilePermissions -> syncFile -> placeFile -> syncFolder
    // and closeFile (keep it) or discardFile (remove what was made).
    // A held file is written, synced and renamed through the descriptors
    // taken when it was made (the file's and its folder's), never again by
    // its name: a link or another file put at its name meanwhile is never
    // written, and never given the final name.

    // Creates a new, empty file at path, readable and writable by its owner
    // only, and holds it open: only when nothing at all holds the name (a
    // link, dangling or not, counts), never following a link, in one step
    // no other process can come between (exclusive create, no-follow,
    // relative to its folder held open). Nothing when the name is taken.
    // Throws 76 when the folder is missing, 75 when the file cannot be made.
    virtual std::optional<FileHandle> createFile(const QString& path) = 0;
    // Appends bytes. Throws 70 when not every byte was written.
    virtual void writeFile(FileHandle file, const QByteArray& bytes) = 0;
    // Appends the whole content of the regular file source (a link at source
    // is followed: it names what is read, never what is written). Throws 53
    // when source is missing, 70 when it is no regular file, cannot be read,
    // or not every byte was written.
    virtual void copyIntoFile(FileHandle file, const QString& source) = 0;
    // Cuts the file to size bytes (or extends it with zeros). Throws 70.
    virtual void truncateFile(FileHandle file, qint64 size) = 0;
    // Gives the file these read and write permissions. A file system without
    // permissions leaves it as it is. Throws 70.
    virtual void setFilePermissions(FileHandle file, QFileDevice::Permissions permissions) = 0;
    // Writes the file's content to the disk. Throws 70 when the disk refuses.
    virtual void syncFile(FileHandle file) = 0;
    // Gives the held file the name name in the same folder (a path whose
    // folder is the held file's), in one step. It must still be the file
    // this call holds under the name it had: a file or link put there
    // instead is refused (70), never renamed. NoReplace: false, nothing
    // changed, when something holds name. Replace: a file or link under name
    // is replaced; a folder there is refused (70). The new name is on the
    // disk only after syncFolder.
    virtual bool placeFile(FileHandle file, const QString& name, Placing how) = 0;
    // Lets go of the file; it stays under its current name.
    virtual void closeFile(FileHandle file) = 0;
    // Removes the file from its current name, when that name still holds it,
    // and lets go of it. Never throws.
    virtual void discardFile(FileHandle file) noexcept = 0;
    // Writes the folder's list of names to the disk: renames, new and
    // removed files in it survive a crash once this returns. Throws 70 when
    // the disk refuses; a file system that writes its folders itself counts
    // as done.
    virtual void syncFolder(const QString& folder) = 0;

    // The file path names, with every link on the way resolved; "" when
    // nothing is there. Reads only.
    virtual QString resolvedPath(const QString& path) const = 0;
    // True when both paths name the same existing file (after links).
    virtual bool sameFile(const QString& a, const QString& b) const = 0;
    // The permissions of the file path names (after links); none when
    // nothing is there or the file system has none. Reads only.
    virtual QFileDevice::Permissions filePermissions(const QString& path) const = 0;
};

// The permissions of a copy of a file with these permissions: its read and
// write permissions for owner, group and others, so that whoever may put the
// file back may put its copy back; owner-only when they are not known (none
// at all).
QFileDevice::Permissions permissionsOfCopy(QFileDevice::Permissions source);

// A file made by FileSystem::createFile, discarded when it goes unless it was
// kept: what a failure leaves behind is never a partial file under any name.
class HeldFile {
public:
    // Creates path (see FileSystem::createFile); nothing when it is taken.
    static std::optional<HeldFile> create(FileSystem& files, const QString& path);

    HeldFile(HeldFile&& other) noexcept;
    // Discards the file held so far, then holds other's.
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile();

    // The name it has now.
    const QString& path() const { return path_; }
    FileHandle handle() const { return handle_; }

    void write(const QByteArray& bytes) { files_->writeFile(handle_, bytes); }
    void copyFrom(const QString& source) { files_->copyIntoFile(handle_, source); }
    void truncate(qint64 size) { files_->truncateFile(handle_, size); }
    void setPermissions(QFileDevice::Permissions permissions) { files_->setFilePermissions(handle_, permissions); }
    void sync() { files_->syncFile(handle_); }
    // See FileSystem::placeFile; the name is the file's from now on.
    bool place(const QString& name, Placing how);
    // Closes it under its current name; it is no longer discarded.
    void keep();
    // Removes it now.
    void discard() noexcept;

private:
    HeldFile(FileSystem& files, FileHandle handle, QString path);

    FileSystem* files_;
    FileHandle handle_;
    QString path_;
    bool open_ = true;
};

} // namespace fyear
