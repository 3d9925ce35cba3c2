#pragma once

#include "app/CommandLine.h"
#include "app/RealServices.h"
#include "platform/Services.h"

namespace fyear {

// The whole program in one process, windows included: builds the real
// services and runs the mode the command line asks for. The window module's
// entry.
int runApplication(int argc, char** argv);

// The window of a mode that has one, on the services given: the data backup
// window for BackupWindow, the restore's dialogs for RestoreWindow, the main
// window for Window. Runs until the window
// is closed and returns the exit status. Needs a QApplication.
int runWindowMode(CommandLine::Mode mode, Services services);

// The front end of the modes with a window: Qt's dialogs and program.
RealServices::WindowFrontEnd qtFrontEnd(const QString& programFolder);

} // namespace fyear
