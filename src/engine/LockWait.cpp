#include "engine/LockWait.h"

#include "platform/LockWaitNotice.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace fyear {

void LockWait::setLimit(qint64 milliseconds)
{
    limit_ = milliseconds <= 0 ? NoLimitCeilingMs : milliseconds;
}

void LockWait::install(sqlite3* db, const QString& file)
{
    file_ = file;
    sqlite3_busy_handler(db, &LockWait::retry, this);
}

void LockWait::noticeOver()
{
    if (!noticed_)
        return;
    noticed_ = false;
    notice_->lockWaitEnded();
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
    const qint64 waited = now - wait->waitStart_;
    const qint64 remaining = wait->limit_ - waited;
    if (remaining <= 0) {
        wait->noticeOver();
        return 0;
    }
    if (wait->notice_) {
        if (wait->noticed_) {
            wait->notice_->lockWaitGoesOn();
        } else if (waited >= NoticeAfterMs) {
            wait->noticed_ = true;
            wait->notice_->lockWaitStarted(wait->file_);
        }
    }
    const int delay = count < int(std::size(Delays)) ? Delays[count] : Delays[std::size(Delays) - 1];
    wait->clock_.sleep(int(std::min<qint64>(delay, remaining)));
    return 1;
}

} // namespace fyear
