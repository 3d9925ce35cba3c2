#pragma once

#include <QString>

class QFileDevice;

namespace fyear::filecopy {

struct Result {
    bool ok = true;
    bool sourceFailed = false; // reading failed (else writing did)
    QString detail;            // the system's description of the failure
};

// Copies every byte from the current position of in (open for reading) to
// the current position of out (open for writing, nothing buffered in it):
// inside the kernel where the system offers that (copy_file_range, which lets
// the file system share or copy the blocks without bringing them through the
// program), else through one reused buffer.
Result copyAll(QFileDevice& in, QFileDevice& out);

// Writes what the system still holds of an open file to the disk; false
// when it cannot.
bool syncToDisk(QFileDevice& file);

// Writes a folder's list of names to the disk, so that a file just renamed
// into it keeps that name after a crash. ok unless the disk refused; a file
// system that cannot write a folder on its own (or a folder that cannot be
// opened for this) counts as done, its names going with the next flush.
Result syncFolder(const QString& folder);

enum class Naming {
    Named, // the file now has the name, and no longer its old one
    Taken, // something (a file, a folder, a link, dangling or not) holds the name; nothing changed
    Failed,
};
// Gives the file at from the name to, only when nothing holds that name, in
// one step no other process can come between: whatever is at to is never
// followed, replaced or written. detail: the system's description when
// Failed.
Naming renameToFreeName(const QString& from, const QString& to, QString* detail = nullptr);

} // namespace fyear::filecopy
