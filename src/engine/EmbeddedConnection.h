#pragma once

#include "engine/EmbeddedBackup.h"

#include "engine/EngineClock.h"
#include "engine/LockWait.h"
#include "platform/Connection.h"
#include "platform/RegionalSettings.h"

#include <QScopeGuard>
#include <QString>

#include <memory>

struct sqlite3;

namespace fyear {

struct DatabaseEngines;

// The embedded database engine (SQLite): it stands in for Access and for SQL
// Server where neither exists, and accepts their statements as the system
// sends them (see SqlDialectTranslator).
// - Access mode: the SQLite file named by an Access string's DBQ.
// - Server mode: a folder plays a server (see EmbeddedServerFolder). The
//   database "master", when the folder holds none of that name, is the
//   server's own: an empty database that a login may open to send
//   "Backup Database" and "Restore Database" statements from. A restore is
//   refused as in use (ErrorNumber::DatabaseInUse) while a connection of this
//   process is open on that database; connections of other processes are
//   not seen.
// Dates are stored as ISO text and yes/no flags as 0/1, as any SQLite tool
// writes them; values are read as text by the rule of ValueText. A lock that
// another connection holds is waited for (see LockWait): while opening for as
// long as the connection timeout, afterwards as long as the command timeout;
// a wait that lasts is told to the notice given, and its end when the call
// that waited returns. Window thread only.
class EmbeddedConnection : public Connection {
public:
    // serverFolder: the folder that serves SQL Server strings; empty when this
    // connection is only for Access strings. clock: what the time limits are
    // measured by. files: where a "Backup Database" makes its file (the
    // program's own file system; none: the local one). notice: told of long
    // lock waits, or null. Both must outlive the connection.
    explicit EmbeddedConnection(RegionalSettings regional, QString serverFolder = QString(),
                                EngineClock& clock = EngineClock::steady(), FileSystem* files = nullptr,
                                LockWaitNotice* notice = nullptr);
    ~EmbeddedConnection() override;
    EmbeddedConnection(const EmbeddedConnection&) = delete;
    EmbeddedConnection& operator=(const EmbeddedConnection&) = delete;

    void open(const QString& connectionString) override;
    // Access mode on a database file; readOnly: opened as a file that cannot
    // change, nothing written to it or beside it (an Access string's
    // "ReadOnly=1").
    void openFile(const QString& path, bool readOnly = false);
    // Server mode: checks the login, then opens the database.
    void openServer(const QString& folder, const QString& database, const QString& userId,
                    const QString& password);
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

    // True when the file starts with the SQLite header.
    static bool isSqliteFile(const QString& path);

private:
    void openHandle(const QString& path, bool readOnly = false);
    void requireOpen() const;
    [[noreturn]] void fail(const QString& description = QString()) const;
    QString translate(const QString& sql) const;
    // Runs sql; the rows of its first statement that gives any go into
    // result, or to batches a batch at a time, when either is given.
    void run(const QString& sql, RecordSet* result, const RowBatches* batches = nullptr);
    // Reads the whole table in the order of keys (an ORDER BY list) as
    // "SELECT * FROM table ORDER BY keys" would, without sorting the rows
    // themselves; false, nothing read, when the table cannot be read so.
    bool readInKeyOrder(const QString& table, const QString& keys, RecordSet* result, const RowBatches* batches);
    // Runs a "Backup Database" statement; false for any other statement.
    bool backupStatement(const QString& sql);
    // Runs a "Restore Database" statement; false for any other statement.
    bool restoreStatement(const QString& sql);
    // Copies a database file as the server's statements do (see
    // EmbeddedBackup), giving it its name as how says; false, with nothing
    // written, when a name it may not replace is held. Throws with
    // notWritten when the copy cannot be made or put in place. terminating
    // ends every description.
    bool copyDatabase(const QString& source, const QString& target, const QString& terminating,
                      const QString& notWritten, Placing how);
    // Runs sql when it is one of the server's own statements.
    bool serverStatement(const QString& sql);
    void applyTimeouts();
    static int progress(void* connection);
    // Tells the notice, when the caller returns, that a lock wait it was told
    // of is over: held by every call that may wait.
    [[nodiscard]] auto noticeWaitOverOnReturn()
    {
        return qScopeGuard([this] { lockWait_.noticeOver(); });
    }

    RegionalSettings regional_;
    QString serverFolder_;
    EngineClock& clock_;
    // The local file system of a connection made without one.
    std::unique_ptr<FileSystem> ownFiles_;
    FileSystem& files_;
    LockWait lockWait_;
    sqlite3* db_ = nullptr;
    bool serverMode_ = false;
    QString folder_;
    QString database_;
    QString file_;
    // The database file this connection counts as using; "" when none.
    QString inUse_;
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
    // When the running statement started by clock_; -1 while none runs.
    qint64 statementStart_ = -1;
};

// Registers this engine with the connection factory's engines (its file test
// and its connections, on the steady clock). The engine's copies (a backup,
// a restore's kept copy) are made through files, the program's own file
// system, which must outlive the engines.
void registerEmbeddedEngine(DatabaseEngines& engines, FileSystem& files);

} // namespace fyear
