#pragma once

namespace fyear {

// Called once at the start of the program: a write that reaches the file size
// limit of the process (ulimit -f) then fails like a write to a full disk,
// and the program reports it and removes what it had begun writing, instead
// of the system ending the program at once and leaving a partial file.
// Where the system has no such limit it does nothing.
void failWritesPastTheFileSizeLimit();

} // namespace fyear
