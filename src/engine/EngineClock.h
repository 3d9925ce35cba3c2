#pragma once

#include <QtGlobal>

namespace fyear {

// The time by which the embedded engine measures its limits (a statement's
// command timeout, a lock wait, a backup's retries) and waits between tries.
// A steady count, so that a change of the wall clock neither ends a statement
// early nor lets it run on; tests give the engine a clock they move themselves.
class EngineClock {
public:
    virtual ~EngineClock() = default;
    // Milliseconds from some fixed point; never goes back.
    virtual qint64 milliseconds() = 0;
    // Lets about that many milliseconds pass.
    virtual void sleep(int milliseconds) = 0;

    // The machine's steady clock.
    static EngineClock& steady();
};

} // namespace fyear
