#pragma once

#include "platform/Services.h"

namespace fyear {
// Shows the data backup window alone and runs the event loop until the program ends or the
// window is closed; returns the exit status (0).
int runBackupWindow(Services services);
// Without a window: File Location, then Start Backup, with the dialogs of services (a console
// front end in windowless mode: the file dialog reads a path from standard input).
void runBackupWindowless(Services services);
}
