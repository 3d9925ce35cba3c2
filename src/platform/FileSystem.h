#pragma once

#include <QString>
#include <QStringList>

namespace fyear {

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
};

} // namespace fyear
