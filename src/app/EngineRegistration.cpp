#include "app/EngineRegistration.h"

#include "engine/EmbeddedConnection.h"
#include "platform/odbc/OdbcConnection.h"

namespace fyear {

DatabaseEngines registeredEngines()
{
    DatabaseEngines engines;
    registerEmbeddedEngine(engines);
    registerOdbcEngine(engines);
    return engines;
}

} // namespace fyear
