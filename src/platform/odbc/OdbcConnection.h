#pragma once

#include "platform/Connection.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"
#include "platform/odbc/OdbcConnectionString.h"

#include <QStringList>

class QSqlDatabase;
class QSqlQuery;

namespace fyear {

struct DatabaseEngines;

// A connection through the ODBC driver manager (QtSql's ODBC driver): what a
// real installation uses, for the Access ODBC driver and for SQL Server. Each
// object owns one QtSql connection under a name of its own, removed again on
// close and destruction. Window thread only.
class OdbcConnection : public Connection {
public:
    // sqlServerDriver: the ODBC driver that serves SQL Server strings
    // (OdbcConnectionString::defaultSqlServerDriver() when empty); encryption: what it is told about encryption
    // (see OdbcConnectionString::from).
    OdbcConnection(RegionalSettings regional, QString sqlServerDriver, QString encryption = QString());
    ~OdbcConnection() override;
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // True when the driver manager knows a driver of this name (case ignored).
    static bool driverInstalled(const QString& driver);
    // The library registered for the driver of this name ("Driver=" of its
    // registration, as the driver manager lists it); "" when the driver is
    // not registered or its registration names none.
    static QString registeredLibrary(const QString& driver);
    // The SQL Server driver the settings name (the platform's default when
    // empty), of the kind its registered library tells.
    static SqlServerDriver sqlServerDriver(const QString& name);

    // Maps the string (see OdbcConnectionString) and opens it.
    void open(const QString& connectionString) override;
    // Opens with a string for the driver manager exactly as it stands; the
    // secrets are masked out of every error description of this connection.
    void openOdbc(const QString& odbcConnectionString, const QStringList& secrets = {},
                  const QStringList& loginNames = {});
    void close() override;
    bool isOpen() const override;

    void setConnectionTimeout(int seconds) override;
    void setCommandTimeout(int seconds) override;

    void execute(const QString& sql) override;
    RecordSet openRecordSet(const QString& sql) override;

    void beginTransaction() override;
    void commit() override;
    void rollback() override;

private:
    // The library of the driver that serves the open connection, as the
    // driver manager reports it (SQL_DRIVER_NAME); "" when it does not say.
    QString loadedLibrary() const;
    void requireOpen() const;
    bool run(QSqlQuery& query, const QString& sql) const;
    [[noreturn]] void fail(const QString& driverText, const QString& databaseText) const;
    // inUse: the server refused a restore because the database is in use
    // (ErrorNumber::DatabaseInUse instead of DatabaseError).
    RunTimeError failure(const QString& driverText, const QString& databaseText, bool inUse = false) const;
    QString textOf(const QVariant& value, int sqlType) const;
    // The QtSql connection of this object (invalid when there is none).
    QSqlDatabase db() const;

    RegionalSettings regional_;
    QString sqlServerDriver_;
    QString encryption_;
    QString name_;
    QStringList secrets_;
    QStringList loginNames_;
    // Seconds an open and a statement may take until the caller says otherwise.
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
};

// Registers ODBC with the connection factory's engines (its driver test and
// its connections).
void registerOdbcEngine(DatabaseEngines& engines);

} // namespace fyear
