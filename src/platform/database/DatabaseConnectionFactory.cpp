#include "platform/database/DatabaseConnectionFactory.h"

#include "platform/database/DatabaseConnection.h"

namespace fyear {

DatabaseConnectionFactory::DatabaseConnectionFactory(SettingsStore& settings, const RegionalSettings& regional)
    : settings_(settings), regional_(regional)
{
}

std::unique_ptr<Connection> DatabaseConnectionFactory::createConnection()
{
    return std::make_unique<DatabaseConnection>(settings_, regional_, &open_);
}

} // namespace fyear
