#pragma once

#include "platform/database/DatabaseEngines.h"

namespace fyear {

// The database engines the program registers with its connection factory:
// the embedded engine and ODBC. Nothing else chooses an engine.
DatabaseEngines registeredEngines();

} // namespace fyear
