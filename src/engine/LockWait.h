#pragma once

#include "engine/EngineClock.h"

#include <QString>

struct sqlite3;

namespace fyear {

class LockWaitNotice;

// How long an embedded connection waits for a lock that another connection
// holds before it fails with "database is locked": installed on every SQLite
// handle the engine opens, before its first read, so that a second program
// opening or writing the same database waits its turn. The wait is always
// bounded: a limit of 0 ("no limit" for the timeouts it follows) waits at most
// NoLimitCeilingMs, so that a lock that is never released cannot hang the
// program.
// A wait that lasts NoticeAfterMs is told to the notice, when there is one,
// naming the file; it goes on being told between tries, and its end is told
// by noticeOver(), which whoever started the call that waited calls when
// that call returns (the engine says nothing when a lock it waited for is
// granted).
class LockWait {
public:
    static constexpr qint64 NoLimitCeilingMs = 60'000;
    // Shorter waits, which a writer's commit usually takes, go unannounced.
    static constexpr qint64 NoticeAfterMs = 500;

    explicit LockWait(EngineClock& clock, LockWaitNotice* notice = nullptr) : clock_(clock), notice_(notice) {}
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // Milliseconds one wait may last; 0 is the ceiling.
    void setLimit(qint64 milliseconds);
    qint64 limit() const { return limit_; }
    EngineClock& clock() const { return clock_; }

    // Makes db wait through this object, told as waiting for file (a handle
    // whose waits are told to nobody may leave it out). It must outlive db.
    void install(sqlite3* db, const QString& file = QString());

    // Tells the notice that a wait it was told of is over; nothing otherwise.
    void noticeOver();

private:
    static int retry(void* self, int count);

    EngineClock& clock_;
    LockWaitNotice* notice_;
    qint64 limit_ = NoLimitCeilingMs;
    qint64 waitStart_ = 0;
    QString file_;
    bool noticed_ = false;
};

} // namespace fyear
