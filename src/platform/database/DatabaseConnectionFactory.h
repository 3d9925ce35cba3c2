#pragma once

#include "platform/Connection.h"
#include "platform/RegionalSettings.h"
#include "platform/database/DatabaseEngines.h"
#include "platform/database/OpenConnections.h"

namespace fyear {

class SettingsStore;

// Makes the program's real connections (DatabaseConnection): new and closed;
// the engine is chosen when each is opened, among the engines registered
// here (the entry point registers them; see DatabaseEngines).
class DatabaseConnectionFactory : public ConnectionFactory {
public:
    // The settings store must outlive the factory and every connection it makes.
    DatabaseConnectionFactory(SettingsStore& settings, const RegionalSettings& regional,
                              DatabaseEngines engines);
    std::unique_ptr<Connection> createConnection() override;

    // Closes every connection made here that still exists and is open (see
    // OpenConnections); for the end of the program.
    void closeAll() noexcept { open_.closeAll(); }

private:
    SettingsStore& settings_;
    RegionalSettings regional_;
    DatabaseEngines engines_;
    OpenConnections open_;
};

} // namespace fyear
