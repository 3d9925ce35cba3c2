#pragma once

#include "platform/Connection.h"
#include "platform/RegionalSettings.h"

#include <QElapsedTimer>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace fyear {

// The embedded database engine (SQLite): it stands in for Access and for SQL
// Server where neither exists, and accepts their statements as the system
// sends them (see SqlDialectTranslator).
// - Access mode: the SQLite file named by an Access string's DBQ.
// - Server mode: a folder plays a server; database D is "<folder>/D.sqlite"
//   and the logins are the lines "name:password" of "<folder>/logins".
// Dates are stored as ISO text and yes/no flags as 0/1, as any SQLite tool
// writes them. Window thread only.
class EmbeddedConnection : public Connection {
public:
    // serverFolder: the folder that serves SQL Server strings; empty when this
    // connection is only for Access strings.
    explicit EmbeddedConnection(RegionalSettings regional, QString serverFolder = QString());
    ~EmbeddedConnection() override;
    EmbeddedConnection(const EmbeddedConnection&) = delete;
    EmbeddedConnection& operator=(const EmbeddedConnection&) = delete;

    void open(const QString& connectionString) override;
    // Access mode on a database file.
    void openFile(const QString& path);
    // Server mode: checks the login, then opens the database.
    void openServer(const QString& folder, const QString& database, const QString& userId,
                    const QString& password);
    void close() override;
    int state() const override;

    void setConnectionTimeout(int seconds) override;
    void setCommandTimeout(int seconds) override;
    void setCursorLocation(int location) override;

    void execute(const QString& sql) override;
    RecordSet openRecordSet(const QString& sql, CursorType cursor) override;

    void beginTransaction() override;
    void commit() override;
    void rollback() override;

    // True when the file starts with the SQLite header.
    static bool isSqliteFile(const QString& path);

private:
    void openHandle(const QString& path);
    void requireOpen() const;
    [[noreturn]] void fail(const QString& description = QString()) const;
    QString translate(const QString& sql) const;
    // Runs every statement of the text; the rows of the first one that
    // returns columns go into result when it is given.
    void run(const QString& sql, RecordSet* result);
    bool backupStatement(const QString& sql);
    QString textOf(sqlite3_stmt* statement, int column) const;
    void applyTimeouts();

    RegionalSettings regional_;
    QString serverFolder_;
    sqlite3* db_ = nullptr;
    bool serverMode_ = false;
    QString folder_;
    QString database_;
    int commandTimeout_ = 30;
    QElapsedTimer statementClock_;
    static int progress(void* connection);
};

} // namespace fyear
