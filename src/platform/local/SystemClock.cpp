/*
 * Gives the current date and time in local time.
 */
#include "platform/local/SystemClock.h"

namespace fyear {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace fyear
