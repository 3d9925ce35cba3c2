/*
 * Builds the program's engine set, registering the embedded engine with files first, then ODBC.
 */
#include "app/EngineRegistration.h"

#include "engine/EmbeddedConnection.h"
#include "platform/odbc/OdbcConnection.h"

namespace fyear {

DatabaseEngines registeredEngines(FileSystem& files)
{
    DatabaseEngines engines;
    registerEmbeddedEngine(engines, files);
    registerOdbcEngine(engines);
    return engines;
}

} // namespace fyear
