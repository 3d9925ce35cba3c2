#pragma once

#include <QString>

namespace fyear {

// How grave a recorded event is.
enum class EventLevel { Information, Warning, Error };

// Where the outcome of a run nobody watches (the scheduled rollover) is
// recorded for the machine's administrators: on Windows the Event Log's
// Application log, under the program's own source; where the system keeps
// a service's standard output and error itself (systemd's journal), nothing
// more is needed.
class EventLog {
public:
    virtual ~EventLog() = default;
    virtual void record(EventLevel level, const QString& text) = 0;
};

} // namespace fyear
