#include "engine/EmbeddedBackup.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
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
        lockWait.install(db_);
        return QString();
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

std::filesystem::path filesystemPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

EmbeddedBackup::EmbeddedBackup(LockWait& lockWait, qint64 timeoutMs, Replace replace)
    : lockWait_(lockWait), timeoutMs_(timeoutMs < 0 ? 0 : timeoutMs), replace_(std::move(replace))
{
}

bool EmbeddedBackup::replaceFile(const QString& from, const QString& to)
{
    // rename replaces an existing target in one step (MoveFileEx with
    // MOVEFILE_REPLACE_EXISTING on Windows); QFile::rename would refuse it.
    std::error_code error;
    std::filesystem::rename(filesystemPath(from), filesystemPath(to), error);
    return !error;
}

QFileDevice::Permissions EmbeddedBackup::copyPermissions(QFileDevice::Permissions source)
{
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QFileDevice::Permissions known = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther
                                           | QFileDevice::ExeOther;
    if (!(source & known))
        return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return source & readWrite;
}

EmbeddedBackup::Result EmbeddedBackup::write(const QString& sourceFile, const QString& targetFile) const
{
    // Made owner-only, so that nobody reads the copy before it has the
    // source's permissions; removed again unless it became the target.
    QTemporaryFile partial(targetFile + QStringLiteral(".XXXXXX.partial"));
    if (!partial.open())
        return {Outcome::CannotCreate, partial.errorString()};
    const QString partialFile = partial.fileName();
    partial.close();

    {
        Handle source;
        QString failure = source.open(sourceFile, SQLITE_OPEN_READONLY, lockWait_);
        if (!failure.isEmpty())
            return {Outcome::CopyFailed, failure};
        Handle destination;
        failure = destination.open(partialFile, SQLITE_OPEN_READWRITE, lockWait_);
        if (!failure.isEmpty())
            return {Outcome::CopyFailed, failure};
        sqlite3_backup* copy = sqlite3_backup_init(destination.get(), "main", source.get(), "main");
        if (!copy)
            return {Outcome::CopyFailed, QString::fromUtf8(sqlite3_errmsg(destination.get()))};
        EngineClock& clock = lockWait_.clock();
        const qint64 start = clock.milliseconds();
        int rc;
        bool timedOut = false;
        while ((rc = sqlite3_backup_step(copy, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            qint64 pause = RetryPauseMs;
            if (timeoutMs_ > 0) {
                const qint64 remaining = timeoutMs_ - (clock.milliseconds() - start);
                if (remaining <= 0) {
                    timedOut = true;
                    break;
                }
                pause = std::min(pause, remaining);
            }
            clock.sleep(int(pause));
        }
        sqlite3_backup_finish(copy);
        if (timedOut)
            return {Outcome::TimedOut, QString::fromUtf8(sqlite3_errstr(rc))};
        if (rc != SQLITE_DONE)
            return {Outcome::CopyFailed, QString::fromUtf8(sqlite3_errstr(rc))};
    }

    if (!QFile::setPermissions(partialFile, copyPermissions(QFile::permissions(sourceFile))))
        return {Outcome::CannotCreate, QStringLiteral("The permissions of '%1' cannot be set.").arg(partialFile)};
    if (!replace_(partialFile, targetFile))
        return {Outcome::CannotReplace, QString()};
    partial.setAutoRemove(false);
    return {};
}

} // namespace fyear
