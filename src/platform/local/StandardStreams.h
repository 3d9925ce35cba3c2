#pragma once

#include <QString>

#include <optional>

class QTextStream;

namespace fyear {

// Which of the standard input, output and error the program was started
// without (closed, not merely redirected).
struct ClosedStandardStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Called once at the start of the program, before any file is opened: each
// standard stream that is closed is opened on the null device, so that no
// file the program opens later (a database, a backup) takes its place and
// receives what was meant for the terminal. Says which ones were closed.
// Where the system has no such streams it does nothing.
ClosedStandardStreams reopenClosedStandardStreams();

// For a run with a window: on Windows, a program started from the desktop
// (the Start menu, a shortcut) has a console window of its own behind its
// window, which is closed here; a console shared with the command prompt it
// was started from stays, with what the program writes there. Elsewhere it
// does nothing.
void releaseConsoleOfItsOwn();

// Writes out everything out holds, its device's buffer included, and says
// why the output was lost when any of it could not be written (a full disk,
// a closed pipe); nothing when all of it was written.
std::optional<QString> lostOutput(QTextStream& out);

} // namespace fyear
