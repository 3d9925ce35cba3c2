#pragma once

#include "platform/FileSystem.h"

#include <map>
#include <memory>

namespace fyear {

// The machine's own files through Qt. Paths may use "\" and "/"; both are
// turned into "/" before the operating system sees them.
//
// Hidden entries: an entry whose name starts with "." (the Unix convention)
// or that Qt reports hidden (the attribute, where the platform has one) is
// left out of fileListed / folderListed. Linux has no system mark, so nothing
// is hidden for that reason.
//
// Read-only means the owner may not write (no owner write permission); that is
// what setAttributesNormal clears, deleteFile overrides, and copyFile and
// writeText refuse to replace. The hidden mark of a dot name cannot be
// cleared without renaming the entry, so setAttributesNormal leaves the name.
//
// Error numbers follow the kind of operation: creating a folder and reading
// or writing a text file refuse with 75, copying and deleting a file with 70;
// a missing file is 53 and a missing folder on the way 76. The description
// carries the operating system's own text.
//
// The durable steps hold each new file and its folder open: on Linux the
// file is made with openat(O_CREAT | O_EXCL | O_NOFOLLOW) relative to the
// folder's descriptor and named with renameat2 relative to it (RENAME_NOREPLACE
// for a free name; link and unlink where the file system cannot), after
// checking that the name still holds the very file the descriptor holds. On
// Windows the file is made with CreateFileW(CREATE_NEW,
// FILE_FLAG_OPEN_REPARSE_POINT) and renamed and removed through its own handle
// (SetFileInformationByHandle), so whatever is put at its name meanwhile is
// never the one renamed; Windows writes a folder's names itself, and
// syncFolder has nothing to do there.
class LocalFileSystem : public FileSystem {
public:
    LocalFileSystem();
    ~LocalFileSystem() override;
    LocalFileSystem(const LocalFileSystem&) = delete;
    LocalFileSystem& operator=(const LocalFileSystem&) = delete;

    bool fileExists(const QString& path) const override;
    bool folderExists(const QString& path) const override;
    bool writable(const QString& path) const override;
    bool fileListed(const QString& path) const override;
    bool folderListed(const QString& path) const override;
    void createFolder(const QString& path) override;
    void setAttributesNormal(const QString& path) override;
    // Writes a temporary file beside the target and renames it over the target
    // only when every byte arrived, so a failed copy leaves the old target (or
    // none) in place. The copy keeps the source's permissions and modification
    // time. The disk is set writing as the copy goes, so that a flushFile
    // after it finds little left to write.
    void copyFile(const QString& source, const QString& target) override;
    void flushFile(const QString& path) override;
    bool createNewFile(const QString& path) override;
    void deleteFile(const QString& path) override;
    // A link at target is replaced by the file, not followed.
    void renameFile(const QString& source, const QString& target) override;
    QString readAll(const QString& path) const override;
    QStringList readLines(const QString& path) const override;
    // Written through a temporary file too, so a failed write keeps the old content.
    void writeText(const QString& path, const QString& text) override;

    std::optional<FileHandle> createFile(const QString& path) override;
    void writeFile(FileHandle file, const QByteArray& bytes) override;
    void copyIntoFile(FileHandle file, const QString& source) override;
    void truncateFile(FileHandle file, qint64 size) override;
    void setFilePermissions(FileHandle file, QFileDevice::Permissions permissions) override;
    void syncFile(FileHandle file) override;
    bool placeFile(FileHandle file, const QString& name, Placing how) override;
    void closeFile(FileHandle file) override;
    void discardFile(FileHandle file) noexcept override;
    void syncFolder(const QString& folder) override;
    QString resolvedPath(const QString& path) const override;
    bool sameFile(const QString& a, const QString& b) const override;
    QFileDevice::Permissions filePermissions(const QString& path) const override;

private:
    struct Held;
    Held& held(FileHandle file);

    std::map<quint64, std::unique_ptr<Held>> held_;
    quint64 nextHandle_ = 1;
};

} // namespace fyear
