#pragma once

#include "engine/EngineClock.h"

struct sqlite3;

namespace fyear {

// How long an embedded connection waits for a lock that another connection
// holds before it fails with "database is locked": installed on every SQLite
// handle the engine opens, before its first read, so that a second program
// opening or writing the same database waits its turn. The wait is always
// bounded: a limit of 0 ("no limit" for the timeouts it follows) waits at most
// NoLimitCeilingMs, so that a lock that is never released cannot hang the
// program.
class LockWait {
public:
    static constexpr qint64 NoLimitCeilingMs = 60'000;

    explicit LockWait(EngineClock& clock) : clock_(clock) {}
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // Milliseconds one wait may last; 0 is the ceiling.
    void setLimit(qint64 milliseconds);
    qint64 limit() const { return limit_; }
    EngineClock& clock() const { return clock_; }

    // Makes db wait through this object. It must outlive db.
    void install(sqlite3* db);

private:
    static int retry(void* self, int count);

    EngineClock& clock_;
    qint64 limit_ = NoLimitCeilingMs;
    qint64 waitStart_ = 0;
};

} // namespace fyear
