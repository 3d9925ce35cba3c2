#include "support/RegisteredEngines.h"

#include "engine/EmbeddedConnection.h"
#include "platform/odbc/OdbcConnection.h"

namespace fyear::test {

DatabaseEngines embeddedEngine()
{
    DatabaseEngines engines;
    registerEmbeddedEngine(engines);
    return engines;
}

DatabaseEngines odbcEngine()
{
    DatabaseEngines engines;
    registerOdbcEngine(engines);
    return engines;
}

DatabaseEngines registeredEngines()
{
    DatabaseEngines engines;
    registerEmbeddedEngine(engines);
    registerOdbcEngine(engines);
    return engines;
}

} // namespace fyear::test
