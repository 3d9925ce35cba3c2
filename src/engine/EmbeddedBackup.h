#pragma once

#include "engine/LockWait.h"

#include <QFileDevice>
#include <QString>

#include <functional>

namespace fyear {

// Writes a copy of an embedded database file through SQLite's online backup,
// which copies a consistent state while other connections use the source.
// The copy goes to a new file beside the target, readable by no more people
// than the source file, and only a complete copy replaces the target, in one
// rename: whatever fails, an earlier file under the target's name stays as it
// was and no partial copy is left behind.
class EmbeddedBackup {
public:
    enum class Outcome {
        Done,
        CannotCreate,  // no new file could be made beside the target
        CopyFailed,    // the source could not be read or the copy not written
        TimedOut,      // the source stayed busy for longer than the time limit
        CannotReplace, // the complete copy could not be moved over the target
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        QString detail; // the system's or the engine's own description
    };
    // Moves the file from over the file to (replacing it, when there is one,
    // in one step); false when it cannot.
    using Replace = std::function<bool(const QString& from, const QString& to)>;

    // timeoutMs: how long the copy keeps trying again while the source is
    // busy (written to by another connection); 0 is no limit. Every handle the
    // copy opens waits for locks through lockWait, whose clock also measures
    // the time limit.
    EmbeddedBackup(LockWait& lockWait, qint64 timeoutMs, Replace replace = replaceFile);

    Result write(const QString& sourceFile, const QString& targetFile) const;

    static bool replaceFile(const QString& from, const QString& to);
    // The permissions of the copy of a file with these permissions: its read
    // and write permissions for owner, group and others; owner-only when they
    // are not known (none at all).
    static QFileDevice::Permissions copyPermissions(QFileDevice::Permissions source);

private:
    LockWait& lockWait_;
    qint64 timeoutMs_;
    Replace replace_;
};

} // namespace fyear
