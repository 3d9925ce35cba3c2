#pragma once

#include "platform/Connection.h"
#include "platform/RegionalSettings.h"
#include "platform/database/DatabaseEngines.h"

#include <memory>

namespace fyear {

class ConnectionString;
class SettingsStore;

// The connection the program uses: open() chooses the engine from the
// connection string, among the engines registered (see DatabaseEngines); an
// engine that is not registered is never chosen, and a string that only it
// could serve is refused (ErrorNumber::EngineNotRegistered).
// - An Access string whose DBQ file is an SQLite database: the embedded engine.
//   Any other goes to ODBC as it stands, except that one naming the driver
//   "Microsoft Access Driver (*.mdb)" when only "Microsoft Access Driver
//   (*.mdb, *.accdb)" is installed names the latter instead. One whose file is
//   a folder or empty, or for which no such driver is installed, is refused
//   naming the file: as an Access database with no driver to open it when its
//   header says it is one, as not a database the program can open otherwise.
// - A SQL Server string whose server name is mapped in the settings
//   (fyear / EmbeddedServers / <server> = folder): the embedded engine's
//   server mode on that folder.
// - Anything else: ODBC, SQL Server strings through the driver named in
//   fyear / Odbc / SqlServerDriver (when unset, FreeTDS; on Windows "SQL Server").
class DatabaseConnection : public Connection {
public:
    // The settings store, and the notice told of long waits for a database
    // that another program holds locked (null: none), must outlive the
    // connection. Destroying it closes it: a transaction left open is rolled
    // back.
    DatabaseConnection(SettingsStore& settings, RegionalSettings regional, DatabaseEngines engines,
                       LockWaitNotice* notice = nullptr);
    ~DatabaseConnection() override;

    void open(const QString& connectionString) override;
    void close() override;
    bool isOpen() const override;

    void setConnectionTimeout(int seconds) override;
    void setCommandTimeout(int seconds) override;

    void execute(const QString& sql) override;
    RecordSet openRecordSet(const QString& sql) override;
    void readRecordSet(const QString& sql, const RowBatches& batches) override;

    void beginTransaction() override;
    void commit() override;
    void rollback() override;

    // Which engine serves the connection (for the window's status and tests).
    enum class Engine { None, Embedded, EmbeddedServer, Odbc };
    Engine engine() const { return engine_; }

private:
    Connection& backend() const;
    // The Access string (DBQ given, not an embedded file) as the ODBC backend
    // is to receive it; throws RunTimeError when it cannot serve it.
    QString odbcAccessString(const ConnectionString& parsed) const;

    SettingsStore& settings_;
    RegionalSettings regional_;
    DatabaseEngines engines_;
    LockWaitNotice* notice_;
    std::unique_ptr<Connection> backend_;
    Engine engine_ = Engine::None;
    // Seconds an open and a statement may take until the caller says otherwise.
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
};

} // namespace fyear
