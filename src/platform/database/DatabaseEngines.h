#pragma once

#include "platform/Connection.h"
#include "platform/LockWaitNotice.h"
#include "platform/RegionalSettings.h"

#include <QString>

#include <functional>
#include <memory>

namespace fyear {

// The database engines a DatabaseConnection may choose from, registered by
// the program's entry point (and by each test for what it needs). The
// platform knows the engines only through these: an engine left unregistered
// is never chosen, and a connection string that only it could serve is
// refused with ErrorNumber::EngineNotRegistered.
// The settings of the ODBC route to SQL Server (section Odbc of the program's
// settings).
struct OdbcSettings {
    QString sqlServerDriver; // the driver for SQL Server strings, "" for the default
    QString encryption;      // what the driver is told about encryption, "" for its own default
};

struct DatabaseEngines {
    // The embedded engine: whether a file is one of its databases, and a new,
    // closed connection of it (serverFolder empty: Access strings only;
    // otherwise the folder that serves SQL Server strings; notice: told of
    // long waits for a database that another program holds locked, or null).
    std::function<bool(const QString& file)> isEmbeddedFile;
    std::function<std::unique_ptr<Connection>(const RegionalSettings& regional, const QString& serverFolder,
                                              LockWaitNotice* notice)>
        embedded;
    // The embedded engine's copy of a file under a name nothing holds: one of
    // its own databases as one committed state (asDatabase), any other file
    // as its bytes (see ConnectionFactory::copyDatabaseFile).
    std::function<bool(const QString& source, const QString& target, bool asDatabase)> copyEmbeddedFile;
    // The embedded engine's exclusive lock on one of its databases, and its
    // own check of one (see ConnectionFactory::lockDatabaseFile and
    // checkDatabaseFile).
    std::function<std::unique_ptr<LockedDatabaseFile>(const QString& file)> lockEmbeddedFile;
    std::function<std::optional<QString>(const QString& file)> checkEmbeddedFile;

    // ODBC: whether a driver of that name is installed, and a new, closed
    // connection through the driver manager.
    std::function<bool(const QString& driver)> odbcDriverInstalled;
    std::function<std::unique_ptr<Connection>(const RegionalSettings& regional, const OdbcSettings& settings)> odbc;

    bool hasEmbedded() const { return isEmbeddedFile && embedded; }
    bool hasOdbc() const { return odbcDriverInstalled && odbc; }
};

} // namespace fyear
