#pragma once

#include "platform/Services.h"

namespace fyear {

// fyear --restore-window, the menu entry "fyear: put a backup back": puts a
// rollover's backup back for an operator who starts programs from the menu.
// Finds the installation as the window does, lets the operator choose the
// backup in a file dialog that opens in the installation's folder (the data
// file's, or the program folder for a server), shows the plan and asks
// before anything is written, then says what was put back and what was kept
// where. Everything goes through the services' dialogs; the restore itself is
// Restore's. Returns ExitStatus::Ok (restored, or nothing chosen or the
// question answered No: nothing changed), Refused (the file is no backup of
// this installation, or the database is in use), Failed (a step failed, or
// the installation could not be found), FatalStop.
int runRestoreWindow(Services services);

} // namespace fyear
