#pragma once

#include "app/CommandLine.h"
#include "platform/Services.h"

#include <optional>

namespace fyear {

class Dialogs;
class RunTimeError;

// What every run starts with, with or without a window; QtCore only.

// The program's arguments as a command line, the program's name first.
CommandLine commandLineOf(int argc, char** argv);

// Runs a command line that needs no window, and returns its exit status:
// one answered before anything starts (a wrong one: one line saying why,
// then the synopsis, on standard error; the help and the version on standard
// output), and the modes without a window (the listing, the rollover, the
// backup) on the real services with the console's dialogs, in a
// QCoreApplication it makes. Nothing for a command line that asks for a
// window.
std::optional<int> runUnlessWindow(const CommandLine& line, int argc, char** argv);

// The regional settings, and the installation remembered for the user, are
// read before any window or handler exists, so no handler traps a per-user
// settings file that cannot be read (a folder in its place, no permission):
// it is reported here like any other failure, and the run ends with the
// failed status, which is returned.
int startFailed(Dialogs& dialogs, const RunTimeError& error);

// What becomes of an error that no handler traps, in either window and mode:
// its description is shown, and the status the program then ends with (the
// failed status) is returned for the caller to end with.
int reportUntrappedError(Services services, const RunTimeError& error);

} // namespace fyear
