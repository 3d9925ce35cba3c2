#pragma once

#include "engine/LockWait.h"
#include "platform/FileSystem.h"

#include <QFileDevice>
#include <QString>


struct sqlite3;

namespace fyear {

// Writes a copy of an embedded database file: one committed state of it,
// holding everything committed before the copy began, while other
// connections (and other programs) use the source. A read transaction holds
// that state while its bytes are copied as a file is copied (page by page
// through SQLite's online backup for a database in write-ahead mode, whose
// latest commits may still be beside the file). The copy goes to a new file
// beside the target ("<target>.<six letters>.partial", made through the file
// system's durable steps: exclusive, never through a link, written, synced
// and renamed through the descriptors held), readable by no more people than
// the source file, is written to the disk, and only then takes the target's
// name, in one step that never follows or writes whatever holds that name
// (and, unless told to replace, never replaces it); the folder is synced
// then, so that the name is on the disk too before the copy is reported
// done. Whatever fails, nothing is left under the target's name and no
// partial copy beside it.
class EmbeddedBackup {
public:
    enum class Outcome {
        Done,
        CannotCreate,  // no new file could be made beside the target
        CopyFailed,    // the source could not be read or the copy not written
        TimedOut,      // the source stayed busy for longer than the time limit
        NameTaken,     // something already holds the target's name: left as it was
        CannotPlace,   // the complete copy could not be given the target's name
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        QString detail; // the system's or the engine's own description
    };
    // timeoutMs: how long the copy keeps trying again while the source is
    // busy (written to by another connection); 0 is no limit. Every handle the
    // copy opens waits for locks through lockWait, whose clock also measures
    // the time limit. files: where the copy is made; how: whether it may
    // replace a file under the target's name (a restore does).
    EmbeddedBackup(LockWait& lockWait, qint64 timeoutMs, FileSystem& files, Placing how = Placing::NoReplace);

    // What the source is: one of the engine's databases, copied as one
    // committed state under its read lock; or a file of another engine (an
    // Access file the platform's own driver writes), copied as its bytes.
    enum class Source { Database, OtherFile };
    Result write(const QString& sourceFile, const QString& targetFile, Source source = Source::Database) const;

    // The copy that ConnectionFactory::copyDatabaseFile promises, of files
    // named as the program names them, made through files: true when
    // written, false when something holds the target's name; every other
    // outcome thrown as a RunTimeError that names the file. A writer holding
    // the source longer than timeoutMs ends the wait.
    static bool copyDatabaseFile(FileSystem& files, const QString& sourceFile, const QString& targetFile,
                                 qint64 timeoutMs, Source kind = Source::Database);

private:
    Result readLock(sqlite3* db) const;
    Result pageByPage(sqlite3* source, const QString& partialFile) const;

    LockWait& lockWait_;
    qint64 timeoutMs_;
    FileSystem& files_;
    Placing how_;
};

} // namespace fyear
