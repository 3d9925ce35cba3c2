#pragma once

#include "engine/EngineClock.h"

#include <functional>

namespace fyear::test {

// An engine clock that moves only when the engine reads it (by tick) or
// waits on it (by the time it waits), so that time limits are tested without
// waiting for them.
class ManualEngineClock : public EngineClock {
public:
    qint64 now = 0;
    // Added at every reading.
    qint64 tick = 0;
    // Called after every wait, with the time then.
    std::function<void(qint64 now)> afterSleep;

    qint64 milliseconds() override
    {
        now += tick;
        return now;
    }
    void sleep(int milliseconds) override
    {
        now += milliseconds;
        if (afterSleep)
            afterSleep(now);
    }
};

} // namespace fyear::test
