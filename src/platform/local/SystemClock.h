#pragma once

#include "platform/Clock.h"

namespace fyear {

// The machine's clock in its local time zone.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

} // namespace fyear
