#pragma once

// The program's file steps, recorded for a power cut (see CrashLog.h). The
// wrapper hands each call to the real file system and records the
// persistence steps the call made, in the order LocalFileSystem makes them.
// The embedded engine makes its copies through the same file system (it is
// registered with it), so that they are recorded here too; what the engine
// writes into a database file is recorded by its file layer (RecordingVfs).

#include "platform/FileSystem.h"
#include "support/CrashLog.h"

#include <QHash>

namespace fyear::test::crash {

class RecordingFileSystem : public FileSystem {
public:
    RecordingFileSystem(FileSystem& real, Recorder& recorder) : real_(real), recorder_(recorder) {}

    bool fileExists(const QString& path) const override { return real_.fileExists(path); }
    bool folderExists(const QString& path) const override { return real_.folderExists(path); }
    bool writable(const QString& path) const override { return real_.writable(path); }
    bool fileListed(const QString& path) const override { return real_.fileListed(path); }
    bool folderListed(const QString& path) const override { return real_.folderListed(path); }
    void createFolder(const QString& path) override { real_.createFolder(path); }
    void setAttributesNormal(const QString& path) override { real_.setAttributesNormal(path); }
    void copyFile(const QString& source, const QString& target) override;
    void flushFile(const QString& path) override;
    bool createNewFile(const QString& path) override;
    void deleteFile(const QString& path) override;
    void renameFile(const QString& source, const QString& target) override;
    QString readAll(const QString& path) const override { return real_.readAll(path); }
    QStringList readLines(const QString& path) const override { return real_.readLines(path); }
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
    QString resolvedPath(const QString& path) const override { return real_.resolvedPath(path); }
    bool sameFile(const QString& a, const QString& b) const override { return real_.sameFile(a, b); }
    QFileDevice::Permissions filePermissions(const QString& path) const override
    {
        return real_.filePermissions(path);
    }

private:
    // A file made by createFile: its name now and how many bytes it holds.
    struct Held {
        QString path;
        qint64 size = 0;
    };
    Held& held(FileHandle file);

    FileSystem& real_;
    Recorder& recorder_;
    QHash<quint64, Held> held_;
};

} // namespace fyear::test::crash
