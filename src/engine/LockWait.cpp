#include "engine/LockWait.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace fyear {

void LockWait::setLimit(qint64 milliseconds)
{
    limit_ = milliseconds <= 0 ? NoLimitCeilingMs : milliseconds;
}

void LockWait::install(sqlite3* db)
{
    sqlite3_busy_handler(db, &LockWait::retry, this);
}

int LockWait::retry(void* self, int count)
{
    // SQLite's own busy timeout waits in these steps: short ones first, for a
    // lock that is about to go, then a tenth of a second at a time.
    static constexpr int Delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto* wait = static_cast<LockWait*>(self);
    const qint64 now = wait->clock_.milliseconds();
    if (count == 0)
        wait->waitStart_ = now;
    const qint64 remaining = wait->limit_ - (now - wait->waitStart_);
    if (remaining <= 0)
        return 0;
    const int delay = count < int(std::size(Delays)) ? Delays[count] : Delays[std::size(Delays) - 1];
    wait->clock_.sleep(int(std::min<qint64>(delay, remaining)));
    return 1;
}

} // namespace fyear
