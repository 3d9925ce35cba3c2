#pragma once

// Fault injection around the real services, in the manner of LevelDB's
// SpecialEnv: the real embedded engine and the real files do the work, and a
// switch makes one chosen step fail instead. A test then looks at what the
// database and the files really hold after the failure, not at a log of calls.
//
// Every switch fires once: the step it names throws RunTimeError without
// reaching the real service, the switch turns itself off, and the steps after
// it run for real again.

#include "platform/Connection.h"
#include "platform/FileSystem.h"
#include "platform/RunTimeError.h"

#include <QString>

#include <QMap>

#include <functional>
#include <map>
#include <memory>

namespace fyear::test {

// The error a fired switch throws.
struct InjectedFault {
    int number = ErrorNumber::DatabaseError;
    QString description = QStringLiteral("Injected failure");
};

// Makes the real factory's connections, each wrapped so that the switches
// below (shared by every connection it made) can fail one open, statement or
// commit.
class FaultyConnectionFactory : public ConnectionFactory {
public:
    // real must outlive this factory and every connection it makes.
    explicit FaultyConnectionFactory(ConnectionFactory& real);
    std::unique_ptr<Connection> createConnection() override;

    // The next open() fails; the connection stays closed.
    void failNextOpen(InjectedFault fault = {});
    // The nth execute() from now fails (1: the next one), on whichever
    // connection it comes; the statements before it run.
    void failExecute(int nth, InjectedFault fault = {});
    // The next statement (execute or openRecordSet) whose text starts with
    // start, blanks before it and case ignored, fails; with skip, the one
    // after skip such statements have run.
    void failNextStatementStartingWith(const QString& start, InjectedFault fault = {}, int skip = 0);
    // The next commit() fails; the transaction stays open, so the caller's
    // rollback decides what the table keeps.
    void failNextCommit(InjectedFault fault = {});

    // The next copyDatabaseFile() fails before anything is written, with 70
    // as a refused copy does.
    void failNextDatabaseCopy(
        InjectedFault fault = {ErrorNumber::PermissionDenied, QStringLiteral("Injected copy failure")});
    // Runs once a database copy has been asked for, before the real one
    // starts (a test puts something at the name there).
    std::function<void(const QString& source, const QString& target)> beforeDatabaseCopy;
    // Runs before every statement (execute or openRecordSet) that no switch
    // fails, on whichever connection it comes.
    std::function<void(const QString& sql)> beforeEachStatement;
    bool copyDatabaseFile(const QString& source, const QString& target) override;
    std::unique_ptr<LockedDatabaseFile> lockDatabaseFile(const QString& file) override
    {
        return real_.lockDatabaseFile(file);
    }
    std::optional<QString> checkDatabaseFile(const QString& file) override { return real_.checkDatabaseFile(file); }

    // How many switches have fired so far.
    int faultsFired() const { return fired_; }

private:
    friend class FaultyConnection;
    struct Switch {
        bool armed = false;
        InjectedFault fault;
    };
    [[noreturn]] void fire(Switch& sw);
    void beforeOpen();
    void beforeStatement(const QString& sql, bool isExecute);
    void beforeCommit();

    ConnectionFactory& real_;
    Switch open_;
    Switch nthExecute_;
    int executesLeft_ = 0;
    Switch startingWith_;
    QString start_;
    int startingWithToSkip_ = 0;
    Switch commit_;
    Switch databaseCopy_;
    int fired_ = 0;
};

// A file system whose next claim, copy, flush or rename fails (or whose next
// sync is skipped), around a real one (usually LocalFileSystem). Everything
// else goes straight through. With
// skip, the switch lets that many calls of its kind through first, so that a
// later step of a sequence can be broken.
class FaultyFileSystem : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& real) : real_(real) {}

    // The next copyFile() fails before anything is written, with 70 as a
    // refused copy does; the target keeps what it held.
    void failNextCopy(InjectedFault fault = {ErrorNumber::PermissionDenied, QStringLiteral("Injected copy failure")},
                      int skip = 0);
    // The next flushFile() fails, with 70 as a disk that refuses a write
    // does; the file stays as the copy left it.
    void failNextFlush(InjectedFault fault = {ErrorNumber::PermissionDenied, QStringLiteral("Injected flush failure")},
                       int skip = 0);
    // The next renameFile() fails before anything is renamed.
    void failNextRename(InjectedFault fault = {ErrorNumber::PermissionDenied,
                                               QStringLiteral("Injected rename failure")},
                        int skip = 0);
    // The next createNewFile() fails before anything is made, with 75 as a
    // file that cannot be made does.
    void failNextCreate(InjectedFault fault = {ErrorNumber::PathFileAccessError,
                                               QStringLiteral("Injected create failure")},
                        int skip = 0);
    int faultsFired() const { return fired_; }

    // The durable steps (see FileSystem), each of which a test can fail.
    enum class Step {
        Create,      // createFile: fails before anything is made
        Write,       // writeFile or copyIntoFile: nothing appended
        Truncate,    // truncateFile
        Permissions, // setFilePermissions
        Sync,        // syncFile: the file stays as written
        Place,       // placeFile: nothing renamed
        SyncFolder,  // syncFolder
    };
    // The next call of that step fails (after skip calls of it pass), with
    // 70 (75 for Create) as the system's refusal does.
    void failNext(Step step, int skip = 0);
    void failNext(Step step, InjectedFault fault, int skip = 0);
    // The next syncFile() or syncFolder() (step Sync or SyncFolder; after
    // skip calls of it pass) does nothing and reports success, as a disk
    // that loses its write cache would. For the power-cut harness's check
    // of itself.
    void skipNext(Step step, int skip = 0);
    // Runs before every durable step that no switch fails, with the path the
    // step is about (the held file's name at that moment; the folder for
    // SyncFolder; the new name for Create): a test changes the files there,
    // as another process might.
    std::function<void(Step step, const QString& path)> beforeStep;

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
    void deleteFile(const QString& path) override { real_.deleteFile(path); }
    void renameFile(const QString& source, const QString& target) override;
    QString readAll(const QString& path) const override { return real_.readAll(path); }
    QStringList readLines(const QString& path) const override { return real_.readLines(path); }
    void writeText(const QString& path, const QString& text) override { real_.writeText(path, text); }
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
    struct Switch {
        bool armed = false;
        int skip = 0;
        InjectedFault fault;
    };
    static void arm(Switch& sw, InjectedFault fault, int skip);
    // Throws when sw is armed and its skips are used up.
    void pass(Switch& sw);

    FileSystem& real_;
    Switch copy_;
    Switch flush_;
    Switch rename_;
    Switch create_;
    std::map<Step, Switch> steps_;
    QMap<quint64, QString> heldPaths_;
    int fired_ = 0;

    void step(Step which, const QString& path);
    // True when the step is to be skipped now (and counts it as fired).
    bool skipped(Step which);
    std::map<Step, Switch> skips_;
};

} // namespace fyear::test
