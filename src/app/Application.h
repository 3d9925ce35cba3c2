#pragma once

#include "app/CommandLine.h"
#include "platform/Services.h"

namespace fyear {

// The program's entry: builds the real services and runs the windows.
int runApplication(int argc, char** argv);

// The window of a mode that has one, on the services given: the data backup
// window for BackupWindow, the main window for Window. Runs until the window
// is closed and returns the exit status. Needs a QApplication.
int runWindowMode(CommandLine::Mode mode, Services services);

} // namespace fyear
