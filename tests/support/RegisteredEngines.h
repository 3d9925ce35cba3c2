#pragma once

#include "platform/FileSystem.h"
#include "platform/database/DatabaseEngines.h"

namespace fyear::test {

// The engines a test registers with its connection factory, as the program's
// entry point does: the embedded engine, ODBC, or both. The embedded engine
// makes its copies through files (by default a local file system of the
// process), which must outlive the engines.
DatabaseEngines embeddedEngine();
DatabaseEngines embeddedEngine(FileSystem& files);
DatabaseEngines odbcEngine();
DatabaseEngines registeredEngines();
DatabaseEngines registeredEngines(FileSystem& files);

} // namespace fyear::test
