#pragma once

#include "platform/FileSystem.h"
#include "platform/database/DatabaseEngines.h"

namespace fyear {

// The database engines the program registers with its connection factory:
// the embedded engine and ODBC. Nothing else chooses an engine. files: the
// program's file system, through which the embedded engine makes its copies;
// it must outlive the engines.
DatabaseEngines registeredEngines(FileSystem& files);

} // namespace fyear
