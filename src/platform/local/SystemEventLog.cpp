/*
 * Writes each event to the Windows Application log, registering the event source for that one
 * record and deregistering it afterwards. On other systems record ignores its arguments.
 */
#include "platform/local/SystemEventLog.h"

#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace fyear {

QString SystemEventLog::sourceName()
{
    return QStringLiteral("fyear");
}

// Error, and any level not named below, maps to 3.
unsigned SystemEventLog::eventId(EventLevel level)
{
    switch (level) {
    case EventLevel::Information:
        return 1;
    case EventLevel::Warning:
        return 2;
    case EventLevel::Error:
        break;
    }
    return 3;
}

void SystemEventLog::record(EventLevel level, const QString& text)
{
#ifdef Q_OS_WIN
    HANDLE source = RegisterEventSourceW(nullptr, sourceName().toStdWString().c_str());
    // If the source cannot be registered, the event is dropped.
    if (!source)
        return;
    WORD type = EVENTLOG_ERROR_TYPE;
    if (level == EventLevel::Information)
        type = EVENTLOG_INFORMATION_TYPE;
    else if (level == EventLevel::Warning)
        type = EVENTLOG_WARNING_TYPE;
    const std::wstring wide = text.toStdWString();
    const wchar_t* strings[] = {wide.c_str()};
    // The whole text is the single insertion string, with category 0 and no user SID or raw data.
    ReportEventW(source, type, 0, eventId(level), nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(source);
#else
    Q_UNUSED(level);
    Q_UNUSED(text);
#endif
}

} // namespace fyear
