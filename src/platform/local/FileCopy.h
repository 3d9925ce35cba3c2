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

} // namespace fyear::filecopy
