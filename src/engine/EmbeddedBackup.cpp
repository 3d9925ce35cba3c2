#include "engine/EmbeddedBackup.h"

#include "engine/EngineClock.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace fyear {

namespace {

constexpr int RetryPauseMs = 50;

// An SQLite handle closed when it goes.
class Handle {
public:
    Handle() = default;
    ~Handle() { sqlite3_close(db_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Returns the engine's description of a failure, empty when open.
    QString open(const QString& path, int flags, LockWait& lockWait)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK)
            return QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
        lockWait.install(db_, path);
        return QString();
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The engine's description of the handle's last failure.
QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

QString journalMode(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))).toLower();
    sqlite3_finalize(statement);
    return mode;
}

} // namespace

// Waits (as the page-by-page copy waits for a busy source) until the source
// can be read, and keeps it read: the read lock is held until the transaction
// is rolled back.
EmbeddedBackup::Result EmbeddedBackup::readLock(sqlite3* db) const
{
    EngineClock& clock = lockWait_.clock();
    const qint64 start = clock.milliseconds();
    for (;;) {
        if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            return {Outcome::CopyFailed, lastError(db)};
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (rc == SQLITE_ROW)
            return {};
        const QString failure = lastError(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            return {Outcome::CopyFailed, failure};
        qint64 pause = RetryPauseMs;
        if (timeoutMs_ > 0) {
            const qint64 remaining = timeoutMs_ - (clock.milliseconds() - start);
            if (remaining <= 0)
                return {Outcome::TimedOut, QString::fromUtf8(sqlite3_errstr(rc))};
            pause = std::min(pause, remaining);
        }
        clock.sleep(int(pause));
    }
}

EmbeddedBackup::Result EmbeddedBackup::pageByPage(sqlite3* source, const QString& partialFile) const
{
    Handle destination;
    // Never through a link put where the new file was made.
    const QString failure = destination.open(partialFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, lockWait_);
    if (!failure.isEmpty())
        return {Outcome::CopyFailed, failure};
    sqlite3_backup* copy = sqlite3_backup_init(destination.get(), "main", source, "main");
    if (!copy)
        return {Outcome::CopyFailed, lastError(destination.get())};
    // The source is read-locked already: one step copies it whole.
    const int rc = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE)
        return {Outcome::CopyFailed, QString::fromUtf8(sqlite3_errstr(rc))};
    return {};
}

EmbeddedBackup::EmbeddedBackup(LockWait& lockWait, qint64 timeoutMs, FileSystem& files, Placing how)
    : lockWait_(lockWait), timeoutMs_(timeoutMs < 0 ? 0 : timeoutMs), files_(files), how_(how)
{
}

bool EmbeddedBackup::copyDatabaseFile(FileSystem& files, const QString& sourceFile, const QString& targetFile,
                                      qint64 timeoutMs, Source kind)
{
    LockWait lockWait(EngineClock::steady());
    const EmbeddedBackup backup(lockWait, timeoutMs, files);
    const Result written = backup.write(paths::normalized(sourceFile), paths::normalized(targetFile), kind);
    const QString source = paths::shownPath(sourceFile);
    const QString target = paths::shownPath(targetFile);
    switch (written.outcome) {
    case Outcome::Done:
        return true;
    case Outcome::NameTaken:
        return false;
    case Outcome::TimedOut:
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The database %1 stayed locked by another program for longer than %2 "
                                          "seconds; no backup was made.")
                               .arg(source)
                               .arg(timeoutMs / 1000));
    case Outcome::CopyFailed:
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The database %1 could not be backed up to %2: %3")
                               .arg(source, target, written.detail));
    case Outcome::CannotCreate:
        throw RunTimeError(ErrorNumber::PathFileAccessError,
                           QStringLiteral("Path/File access error: %1: %2").arg(target, written.detail));
    case Outcome::CannotPlace:
        break;
    }
    throw RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("Permission denied: %1").arg(target));
}

EmbeddedBackup::Result EmbeddedBackup::write(const QString& sourceFile, const QString& targetFile, Source kind) const
{
    // Made owner-only, exclusive and never through a link, under a name of
    // its own beside the target; it is given the source's permissions before
    // its first byte, written and synced through the descriptor held, and
    // removed again unless it became the target.
    std::optional<HeldFile> partial;
    try {
        static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        for (int attempt = 0; !partial && attempt < 100; ++attempt) {
            QString tag;
            for (int i = 0; i < 6; ++i)
                tag += letters.at(int(QRandomGenerator::global()->bounded(quint32(letters.size()))));
            partial = HeldFile::create(files_, targetFile + u'.' + tag + QStringLiteral(".partial"));
        }
        if (!partial)
            return {Outcome::CannotCreate, QStringLiteral("No free name beside '%1'.").arg(targetFile)};
        partial->setPermissions(permissionsOfCopy(QFile::permissions(sourceFile)));
    } catch (const RunTimeError& error) {
        return {Outcome::CannotCreate, error.description()};
    }

    try {
        if (kind == Source::OtherFile) {
            partial->copyFrom(sourceFile);
        } else {
            Handle source;
            QString failure = source.open(sourceFile, SQLITE_OPEN_READONLY, lockWait_);
            if (!failure.isEmpty())
                return {Outcome::CopyFailed, failure};
            // A read transaction on the source keeps every writer from
            // changing the file (they wait for the lock), so the file's bytes
            // are one committed state of the database: they are copied as
            // they are, at the speed of a file copy. A database in
            // write-ahead mode keeps its latest commits beside the file, and
            // goes page by page.
            const Result locked = readLock(source.get());
            if (locked.outcome != Outcome::Done)
                return locked;
            Result copied;
            if (journalMode(source.get()) == u"wal")
                copied = pageByPage(source.get(), partial->path());
            else
                partial->copyFrom(sourceFile);
            sqlite3_exec(source.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            if (copied.outcome != Outcome::Done)
                return copied;
        }
        // On the disk before it takes its name, as the engine's own writes
        // are: a crash never leaves a name on a copy the disk holds only
        // part of.
        partial->sync();
    } catch (const RunTimeError& error) {
        return {Outcome::CopyFailed, error.description()};
    }

    // Two backups in the same second, or a link put at the name, must never
    // lose an earlier backup or write outside the target's folder: the name
    // is taken only when free, and only by the file written here.
    try {
        if (!partial->place(targetFile, how_))
            return {Outcome::NameTaken, QString()};
    } catch (const RunTimeError& error) {
        return {Outcome::CannotPlace, error.description()};
    }
    // The name on the disk as well: a power cut after the copy is reported
    // done (and a rollover has changed its table) still finds it under its
    // name. A name the disk did not confirm is taken away again.
    try {
        files_.syncFolder(QFileInfo(targetFile).absolutePath());
    } catch (const RunTimeError& error) {
        return {Outcome::CopyFailed, error.description()};
    }
    partial->keep();
    return {};
}

} // namespace fyear
