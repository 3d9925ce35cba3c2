#pragma once

#include "platform/database/DatabaseEngines.h"

namespace fyear::test {

// The engines a test registers with its connection factory, as the program's
// entry point does: the embedded engine, ODBC, or both.
DatabaseEngines embeddedEngine();
DatabaseEngines odbcEngine();
DatabaseEngines registeredEngines();

} // namespace fyear::test
