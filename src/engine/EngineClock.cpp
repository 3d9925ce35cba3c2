/*
 * Supplies the real EngineClock, which reads std::chrono::steady_clock and sleeps the calling
 * thread.
 */
#include "engine/EngineClock.h"

#include <chrono>
#include <thread>

namespace fyear {

namespace {

class SteadyClock : public EngineClock {
public:
    qint64 milliseconds() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void sleep(int milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

EngineClock& EngineClock::steady()
{
    // The clock is made on the first call and shared by all later callers.
    static SteadyClock clock;
    return clock;
}

} // namespace fyear
