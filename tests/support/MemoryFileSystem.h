#pragma once

#include "platform/FileSystem.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

namespace fyear::test {

// Whether the machine's own file system tells names apart by case: it does
// on Linux, so a program that asks for "data.mdb" where the installation
// holds "Data.mdb" finds nothing there, and its tests must see that too.
#ifdef Q_OS_WIN
inline constexpr bool LocalNamesAreCaseSensitive = false;
#else
inline constexpr bool LocalNamesAreCaseSensitive = true;
#endif

// Files and folders in memory. Paths are compared after turning "\" into "/"
// and, like LocalFileSystem on this platform, with regard to case where
// LocalNamesAreCaseSensitive. Parent folders of added files are created
// implicitly. Fault switches let a test break any step.
class MemoryFileSystem : public FileSystem {
public:
    // Test set-up.
    void addFile(const QString& path, const QString& content);
    void addFolder(const QString& path);
    void setHidden(const QString& path, bool hidden = true);
    bool hasFile(const QString& path) const;
    QString content(const QString& path) const; // "" when absent
    bool isReadOnly(const QString& path) const;
    void setReadOnly(const QString& path, bool readOnly = true);

    // Fault switches: the next matching call throws RunTimeError with this number.
    int failCreateFolder = 0;
    int failCopy = 0;
    int failFlush = 0;
    int failDelete = 0;
    int failRename = 0;
    mutable int failRead = 0;
    int failWrite = 0;
    // The durable steps' switches: createFile, writeFile / copyIntoFile,
    // syncFile, placeFile, syncFolder.
    int failCreateFile = 0;
    int failWriteFile = 0;
    int failSyncFile = 0;
    int failPlace = 0;
    int failSyncFolder = 0;
    // True when a file made by createFile has been synced since it was last
    // written, and the folder synced since it took its present name.
    bool durable(const QString& path) const;
    // Files made by createFile and not yet closed or discarded.
    int filesHeld() const { return int(held_.size()); }
    // Runs at the start of writeText (to look at the state then, or to throw).
    std::function<void(const QString& path)> onWrite;
    // Runs at the start of createFolder (to change the state then, as another
    // process might, or to throw).
    std::function<void(const QString& path)> onCreateFolder;
    // Runs at the start of flushFile (to look at the state then, or to throw).
    std::function<void(const QString& path)> onFlush;
    // True when the file is there and no copy has written it since its last
    // flush.
    bool flushed(const QString& path) const;

    // FileSystem
    bool fileExists(const QString& path) const override;
    bool folderExists(const QString& path) const override;
    // A file not marked read-only, or a folder not marked so.
    bool writable(const QString& path) const override;
    bool fileListed(const QString& path) const override;
    bool folderListed(const QString& path) const override;
    void createFolder(const QString& path) override;
    void setAttributesNormal(const QString& path) override;
    void copyFile(const QString& source, const QString& target) override;
    void flushFile(const QString& path) override;
    bool createNewFile(const QString& path) override;
    void deleteFile(const QString& path) override;
    void renameFile(const QString& source, const QString& target) override;
    QString readAll(const QString& path) const override;
    QStringList readLines(const QString& path) const override;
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

    // What happened, in order ("createFolder <path>", "copy <a> -> <b>", ...).
    QStringList log;

private:
    QString& heldName(FileHandle file);

    QSet<QString> unflushed_;
    // Held files: handle -> the key of the name each has now.
    QMap<quint64, QString> held_;
    quint64 nextHandle_ = 1;
    // Folders whose names changed since their last sync.
    QSet<QString> unsynced_;
    static QString key(const QString& path);
    void ensureParents(const QString& path);
    [[noreturn]] void fail(int& sw, const QString& what) const;

    QMap<QString, QString> files_;   // key -> content
    QMap<QString, QString> names_;   // key -> path as given
    QSet<QString> folders_;
    QSet<QString> hidden_;
    QSet<QString> readOnly_;
};

} // namespace fyear::test
