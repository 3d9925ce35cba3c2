#pragma once

// The persistence steps of one run, in the order the program made them, as a
// power cut sees them: what was created, written, cut, synced, renamed,
// linked and unlinked, and which folders were synced. Recorded by the
// wrapper around the program's file system (RecordingFileSystem), through
// which the engine makes its copies too, and around the engine's file layer
// (RecordingVfs), in the manner of ALICE's traces and
// CrashMonkey's block log; CrashStates turns it into the states a power cut
// could leave.
//
// Only files under one folder (the root: the installation and whatever it
// writes) are recorded; paths in the log are relative to it, with "/".
// Every file has an identity (its inode) from its creation or from the
// snapshot taken when the recording starts, so that a sync or a rename
// names the file it reached, whatever its name later is.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace fyear::test::crash {

struct Step {
    enum class Kind {
        Create,     // a new empty file at path
        Write,      // bytes at offset
        Truncate,   // the file cut (or grown) to offset bytes
        Sync,       // the file's bytes on the disk (fsync/fdatasync)
        Rename,     // path takes the name target, replacing what held it
        Link,       // a second name target for path's file
        Unlink,     // the name path goes
        SyncFolder, // the folder path's names on the disk
        Mark,       // no file step: what the program reported at this point (target)
    };
    Kind kind = Kind::Mark;
    QString path;
    QString target;
    int file = -1; // the file's identity (-1 for a folder sync or a mark)
    qint64 offset = 0;
    QByteArray bytes;
    QString by; // which layer made it ("FileSystem::copyFile", "SQLite journal"...)

    // "write prog/Data.mdb-journal @0+512 (SQLite journal)".
    QString describe() const;
    // The folder whose names the step changes ("" for data steps and marks).
    QString folder() const;
    bool changesNames() const;
    bool changesBytes() const { return kind == Kind::Write || kind == Kind::Truncate; }
};

// The files under the root as they stand, by relative path.
using Files = QMap<QString, QByteArray>;

// Reads every regular file under root (links are not followed).
Files snapshot(const QString& root);
// Makes root hold exactly files (every other file under it removed; folders
// stay).
void materialise(const QString& root, const Files& files);

class Recorder {
public:
    // root: an existing folder.
    explicit Recorder(const QString& root);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Takes the snapshot the log starts from and makes this the recorder the
    // engine's file layer reports to. stop() ends it.
    void start();
    void stop();
    bool recording() const { return active_; }

    // The recorder the engine's file layer reports to now, or none.
    static Recorder* active();

    const QString& root() const { return root_; }
    // path relative to the root, "/" separators; "" when it is not under it.
    QString relative(const QString& path) const;

    // Each takes a path as the program names it (absolute, "\" or "/");
    // paths outside the root are not recorded.
    void create(const QString& path, const QString& by);
    void write(const QString& path, qint64 offset, const QByteArray& bytes, const QString& by);
    void truncate(const QString& path, qint64 size, const QString& by);
    void sync(const QString& path, const QString& by);
    void rename(const QString& from, const QString& to, const QString& by);
    void link(const QString& from, const QString& to, const QString& by);
    void unlink(const QString& path, const QString& by);
    void syncFolder(const QString& folder, const QString& by);
    // Whatever the program reported at this point (a success line).
    void mark(const QString& what);

    const Files& initial() const { return initial_; }
    const QList<Step>& steps() const { return steps_; }
    // The identity the snapshot gave each file of initial().
    const QHash<QString, int>& initialIds() const { return initialIds_; }

private:
    int fileAt(const QString& rel);
    void add(Step step);

    QString root_;
    bool active_ = false;
    Files initial_;
    QHash<QString, int> initialIds_;
    QHash<QString, int> live_;
    int nextId_ = 0;
    QList<Step> steps_;
};

} // namespace fyear::test::crash
