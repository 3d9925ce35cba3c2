/*
 * Locks an SQLite database file against every other connection and then copies it out, overwrites
 * it from another file, or tests a file's integrity. The constructor opens the file read-write and
 * sets exclusive locking mode. It then retries a short exclusive transaction until one succeeds or
 * the wait runs out, so the lock it takes stays held until the destructor closes the handle.
 * copyInto and replaceWith work only through that locked handle. check is static: it opens the
 * file it is given on its own handle and takes no lock.
 */
#include "engine/EmbeddedLock.h"

#include "platform/Paths.h"
#include "platform/RunTimeError.h"

#include <QUrl>

#include <sqlite3.h>

#include <algorithm>

namespace fyear {

namespace {

// Pause between two tries of the lock, shortened to what is left of the wait; with 30 ms left the
// pause is 30 ms.
constexpr int RetryPauseMs = 50;

// When sqlite3_open_v2 cannot even allocate a handle it leaves db null, so there is no message to
// ask for.
QString errorOf(sqlite3* db)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

// One text value of a statement's first row; "" when it gives none.
QString firstValue(sqlite3* db, const char* sql, int* rc = nullptr)
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    QString value;
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    // rc gets the prepare code when preparing failed, else the step's: SQLITE_ROW when a row came,
    // SQLITE_DONE when none did.
    if (rc)
        *rc = result;
    return value;
}

// An SQLite handle closed when it goes.
struct Handle {
    sqlite3* db = nullptr;
    // sqlite3_close on null does nothing, so a Handle whose open never set db may still go.
    ~Handle() { sqlite3_close(db); }
};

} // namespace

QString EmbeddedLockedFile::immutableUri(const QString& path)
{
    const QString normal = paths::normalized(path);
    const QByteArray encoded = QUrl::toPercentEncoding(normal, "/:");
    return QStringLiteral("file://") + (normal.startsWith(u'/') ? QString() : QStringLiteral("/"))
           + QString::fromLatin1(encoded) + QStringLiteral("?immutable=1");
}

EmbeddedLockedFile::EmbeddedLockedFile(const QString& file, qint64 waitMs, EngineClock& clock)
    : file_(paths::normalized(file)), lockWait_(clock)
{
    const QString shown = paths::shownPath(file);
    if (sqlite3_open_v2(file_.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const QString why = errorOf(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw RunTimeError(ErrorNumber::DatabaseError, QStringLiteral("%1: %2").arg(shown, why));
    }
    // Each try waits a little for the lock itself; the loop bounds the whole.
    lockWait_.setLimit(std::min<qint64>(waitMs > 0 ? waitMs : LockWait::NoLimitCeilingMs, 1000));
    lockWait_.install(db_);
    // Held from the first lock until the handle closes; and the change is on
    // the disk, the journal's removal included, before a commit returns.
    sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    const qint64 start = clock.milliseconds();
    for (;;) {
        int rc = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            // Reading the schema makes the exclusive lock real; in exclusive locking mode the
            // COMMIT keeps it. A file that is not a database fails here with an error that is
            // neither busy nor locked.
            firstValue(db_, "SELECT count(*) FROM sqlite_master", &rc);
            if (rc == SQLITE_ROW)
                rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            else
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK)
            return;
        const QString why = errorOf(db_);
        // Only busy and locked are worth retrying; any other error ends the constructor at once.
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw RunTimeError(ErrorNumber::DatabaseError, QStringLiteral("%1: %2").arg(shown, why));
        }
        // With waitMs zero or less, the first busy try already throws.
        const qint64 remaining = waitMs - (clock.milliseconds() - start);
        if (remaining <= 0) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw RunTimeError(ErrorNumber::DatabaseInUse,
                               QStringLiteral("The database %1 stayed in use by another program for %2 seconds (%3)")
                                   .arg(shown)
                                   .arg(waitMs / 1000)
                                   .arg(why));
        }
        clock.sleep(int(std::min<qint64>(RetryPauseMs, remaining)));
    }
}

EmbeddedLockedFile::~EmbeddedLockedFile()
{
    sqlite3_close(db_);
}

void EmbeddedLockedFile::fail(const QString& what) const
{
    throw RunTimeError(ErrorNumber::DatabaseError,
                       QStringLiteral("%1 %2: %3").arg(what, paths::shownPath(file_), errorOf(db_)));
}

// While the lock is held no writer can change the file, so in rollback-journal mode its bytes are
// the whole database.
void EmbeddedLockedFile::copyInto(FileSystem& files, HeldFile& file)
{
    // Locked, a database in rollback-journal mode is its file's bytes; one
    // in write-ahead mode goes page by page, through its log.
    if (firstValue(db_, "PRAGMA journal_mode").compare(u"wal", Qt::CaseInsensitive) != 0) {
        files.copyIntoFile(file.handle(), file_);
        return;
    }
    // Handle closes the copy on every throw below.
    Handle copy;
    // Never through a link put at the file's name since it was made; what
    // is written there is checked when the file is given its name.
    if (sqlite3_open_v2(paths::normalized(file.path()).toUtf8().constData(), &copy.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        throw RunTimeError(ErrorNumber::PermissionDenied,
                           QStringLiteral("%1: %2").arg(paths::shownPath(file.path()), errorOf(copy.db)));
    sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", db_, "main");
    if (!backup)
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("%1: %2").arg(paths::shownPath(file.path()), errorOf(copy.db)));
    // A count of -1 copies every page in one step, so a result other than SQLITE_DONE means the
    // copy did not finish.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw RunTimeError(ErrorNumber::DatabaseError, QStringLiteral("%1: %2").arg(
                                                           paths::shownPath(file.path()),
                                                           QString::fromUtf8(sqlite3_errstr(rc))));
}

void EmbeddedLockedFile::replaceWith(const QString& source)
{
    Handle from;
    // The source is opened immutable so that no lock is taken on it and no journal is read;
    // NOFOLLOW refuses a source that is a symbolic link.
    if (sqlite3_open_v2(immutableUri(source).toUtf8().constData(), &from.db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("%1: %2").arg(paths::shownPath(source), errorOf(from.db)));
    sqlite3_backup* backup = sqlite3_backup_init(db_, "main", from.db, "main");
    if (!backup)
        fail(QStringLiteral("Cannot write"));
    // One step: every page in one transaction of the locked handle.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw RunTimeError(ErrorNumber::DatabaseError, QStringLiteral("%1 could not be written: %2")
                                                           .arg(paths::shownPath(file_),
                                                                QString::fromUtf8(sqlite3_errstr(rc))));
}

// Returns nothing when the file passes, else the reason as text; integrity_check(1) stops at the
// first problem, so the verdict names at most one.
std::optional<QString> EmbeddedLockedFile::check(const QString& file)
{
    Handle db;
    if (sqlite3_open_v2(immutableUri(file).toUtf8().constData(), &db.db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return errorOf(db.db);
    int rc = SQLITE_OK;
    const QString verdict = firstValue(db.db, "PRAGMA integrity_check(1)", &rc);
    // A statement that gives no row, as on a file that is not a database, reports SQLite's message
    // instead of a verdict.
    if (rc != SQLITE_ROW)
        return errorOf(db.db);
    if (verdict != u"ok")
        return QStringLiteral("it fails the database's integrity check: ") + verdict;
    return std::nullopt;
}

} // namespace fyear
