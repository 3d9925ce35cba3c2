#pragma once

#include "platform/Connection.h"
#include "platform/RegionalSettings.h"
#include "platform/database/DatabaseEngines.h"

namespace fyear {

class SettingsStore;

// Makes the program's real connections (DatabaseConnection): new and closed;
// the engine is chosen when each is opened, among the engines registered
// here (the entry point registers them; see DatabaseEngines).
class DatabaseConnectionFactory : public ConnectionFactory {
public:
    // The settings store must outlive the factory and every connection it
    // makes; so must the notice, which the connections tell of long waits for
    // a database that another program holds locked (null: nobody is told).
    DatabaseConnectionFactory(SettingsStore& settings, const RegionalSettings& regional,
                              DatabaseEngines engines, LockWaitNotice* notice = nullptr);
    std::unique_ptr<Connection> createConnection() override;
    // Through the embedded engine, whichever engine opens the file: only it
    // reads a database's committed state whole.
    bool copyDatabaseFile(const QString& source, const QString& target) override;
    // The embedded engine's, for its own database files.
    std::unique_ptr<LockedDatabaseFile> lockDatabaseFile(const QString& file) override;
    std::optional<QString> checkDatabaseFile(const QString& file) override;

private:
    SettingsStore& settings_;
    RegionalSettings regional_;
    DatabaseEngines engines_;
    LockWaitNotice* notice_;
};

} // namespace fyear
