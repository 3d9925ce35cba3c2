#pragma once

// The program's file steps and the engine's own copies, recorded for a power
// cut (see CrashLog.h). Each wrapper hands the call to the real service and
// records the persistence steps the call made, in the order the real service
// makes them: LocalFileSystem for the file system, EmbeddedBackup for the
// engine's copies (a new file beside the target, its bytes, its sync, then
// the target's name where none stands, with no folder sync of its own).

#include "platform/Connection.h"
#include "platform/FileSystem.h"
#include "support/CrashLog.h"

namespace fyear::test::crash {

class RecordingFileSystem : public FileSystem {
public:
    RecordingFileSystem(FileSystem& real, Recorder& recorder) : real_(real), recorder_(recorder) {}

    bool fileExists(const QString& path) const override { return real_.fileExists(path); }
    bool folderExists(const QString& path) const override { return real_.folderExists(path); }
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

private:
    FileSystem& real_;
    Recorder& recorder_;
};

// The real factory's connections and copies; a copy made by the engine
// itself (the Access-style backup, a server's "Backup Database") is recorded
// as a whole once it is done, the engine's file layer paused meanwhile.
class RecordingConnectionFactory : public ConnectionFactory {
public:
    RecordingConnectionFactory(ConnectionFactory& real, Recorder& recorder) : real_(real), recorder_(recorder) {}
    std::unique_ptr<Connection> createConnection() override;
    bool copyDatabaseFile(const QString& source, const QString& target) override;

    // Records the steps of an engine copy that left its whole content at
    // target.
    static void recordEngineCopy(Recorder& recorder, const QString& target);

private:
    ConnectionFactory& real_;
    Recorder& recorder_;
};

} // namespace fyear::test::crash
