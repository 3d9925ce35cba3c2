#pragma once

#include <QDateTime>

namespace fyear {

// The system clock. Called on the window thread.
class Clock {
public:
    virtual ~Clock() = default;
    // Current local date and time.
    virtual QDateTime now() const = 0;
};

} // namespace fyear
