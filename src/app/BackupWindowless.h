#pragma once

#include "platform/Services.h"

namespace fyear {
// Without a window: File Location, then Start Backup, with the dialogs of services (a console
// front end in windowless mode: the file dialog reads a path from standard input). Returns the
// exit status: ExitStatus::Ok when nothing was refused or failed, ExitStatus::Failed when either
// command was refused or failed (its message has been shown). An error that no handler traps is
// thrown on to the caller.
int runBackupWindowless(Services services);
}
