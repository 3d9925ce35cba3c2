#include "platform/database/DatabaseConnectionFactory.h"

#include "platform/database/DatabaseConnection.h"

#include <utility>

namespace fyear {

DatabaseConnectionFactory::DatabaseConnectionFactory(SettingsStore& settings, const RegionalSettings& regional,
                                                     DatabaseEngines engines)
    : settings_(settings), regional_(regional), engines_(std::move(engines))
{
}

std::unique_ptr<Connection> DatabaseConnectionFactory::createConnection()
{
    return std::make_unique<DatabaseConnection>(settings_, regional_, engines_);
}

} // namespace fyear
