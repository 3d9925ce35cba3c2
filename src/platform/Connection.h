#pragma once

#include "platform/FileSystem.h"
#include "platform/RecordSet.h"
#include "platform/RunTimeError.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace fyear {

// A time-out of this many seconds is no limit.
inline constexpr int NoTimeLimit = 0;

// A database connection. A new object is closed; open() decides from the
// connection string which database engine serves it. Destroying the object
// closes it. Every failure throws RunTimeError with the database's or the
// driver's own description (credentials never appear in it). Window thread only.
class Connection {
public:
    virtual ~Connection() = default;

    // Opens with a connection string of the Access ("DBQ=...;Driver={...};...")
    // or SQL Server ("Provider=SQLOLEDB;Server=...;...") form. On return the
    // connection is open, or RunTimeError was thrown and it stays closed.
    virtual void open(const QString& connectionString) = 0;
    virtual void close() = 0;
    // True from a successful open() until close().
    virtual bool isOpen() const = 0;

    // Seconds an open may take; NoTimeLimit (0) is no limit. Set before open().
    virtual void setConnectionTimeout(int seconds) = 0;
    // Seconds a statement may take; NoTimeLimit (0) is no limit.
    virtual void setCommandTimeout(int seconds) = 0;

    // Runs a statement to its end (every result and message it sends
    // consumed); throws if it or any of its results failed.
    virtual void execute(const QString& sql) = 0;
    // Runs a query and fetches all its rows (see RecordSet).
    virtual RecordSet openRecordSet(const QString& sql) = 0;
    // Hands the rows of a query on as they are read, a batch of consecutive
    // rows at a time (each a record set of its own, columns and all), for a
    // reader that need not hold them all at once; a batch is not kept once
    // handed on. An engine that fetches its rows whole hands them on in one.
    using RowBatches = std::function<void(RecordSet& batch)>;
    virtual void readRecordSet(const QString& sql, const RowBatches& batches)
    {
        RecordSet rs = openRecordSet(sql);
        batches(rs);
    }

    // One transaction at a time. The embedded engine takes its write lock at
    // the start (waiting for another writer within the busy time-out), so
    // that what is read inside it cannot change before the commit; SQL
    // Server locks what the statements' hints ask for.
    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

// A database file held under its engine's exclusive lock, the lock a
// rollover's transaction takes: while this lives no other connection, of this
// program or another, reads or writes the database. Destroying it lets go of
// the lock; a write-ahead log it leaves is moved into the file and removed
// then, as the last connection to a database does.
class LockedDatabaseFile {
public:
    virtual ~LockedDatabaseFile() = default;
    // Appends to file (made by files.createFile, still held) the locked
    // database as it stands, every commit in it, also those still in its
    // write-ahead log, moving nothing of that log into the database. Throws
    // RunTimeError when it cannot.
    virtual void copyInto(FileSystem& files, HeldFile& file) = 0;
    // Makes the locked database hold exactly what the database file source
    // holds, in one transaction of the engine's own: a failure, a kill or a
    // power cut leaves it as it was; once this returns the change is on the
    // disk. source is read only, never changed. Throws RunTimeError.
    virtual void replaceWith(const QString& source) = 0;
};

// Makes new, closed connections.
class ConnectionFactory {
public:
    virtual ~ConnectionFactory() = default;
    virtual std::unique_ptr<Connection> createConnection() = 0;

    // Copies the database file source to a new file target: one committed
    // state of the database, holding everything committed before the copy
    // began, while other programs go on writing to it (a writer waits at most
    // as long as the copy takes). The copy is a whole database file that
    // opens on its own; it is written to the disk and only then given the
    // name target, in one step that never follows, replaces or writes
    // whatever holds that name. True when copied; false, with nothing
    // written, when something holds target's name. Throws 53 when source is
    // missing, 3706 when no engine registered here can copy its databases,
    // DatabaseError when source is no database such an engine opens or stays
    // locked past the time limit, 70 or 75 when the copy cannot be made; a
    // failed copy leaves nothing at target and nothing beside it.
    virtual bool copyDatabaseFile(const QString& source, const QString& target) = 0;

    // Takes the exclusive lock of the engine whose database file is file,
    // waiting for it as long as a rollover waits for its own; a link at file
    // locks the file it names. Throws ErrorNumber::DatabaseInUse when the
    // database stays in use (a connection holds a lock, or keeps it open in
    // write-ahead mode) for all that time, EngineNotRegistered when no engine
    // registered here can lock such a file, DatabaseError when it is no
    // database.
    virtual std::unique_ptr<LockedDatabaseFile> lockDatabaseFile(const QString& file)
    {
        throw RunTimeError(ErrorNumber::EngineNotRegistered,
                           QStringLiteral("No engine registered with this program can lock %1.").arg(file));
    }
    // What is wrong with the database file file, read without changing a
    // byte of it or writing anything beside it (its engine's own check of
    // every page); nothing when its engine finds nothing wrong, or when no
    // engine registered here can check such a file.
    virtual std::optional<QString> checkDatabaseFile(const QString& file)
    {
        Q_UNUSED(file);
        return std::nullopt;
    }
};

} // namespace fyear
