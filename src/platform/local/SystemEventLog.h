#pragma once

#include "platform/EventLog.h"

namespace fyear {

// The system's own log of events: on Windows the Application log, each
// event under the source "fyear" (registered by the installer with the
// program's message table, so that the Event Viewer shows the text as it
// stands), with the event ID of its level (1 information, 2 warning, 3
// error). Elsewhere it records nothing: the journal keeps what the
// scheduled run's service writes. A log that cannot be written is not
// reported: the run's outcome stays what it was.
class SystemEventLog : public EventLog {
public:
    // The event source's name under the Application log.
    static QString sourceName();
    // The event ID of an event of level.
    static unsigned eventId(EventLevel level);

    void record(EventLevel level, const QString& text) override;
};

} // namespace fyear
