#pragma once

#include "app/CommandLine.h"
#include "environment/InstallationService.h"
#include "platform/Services.h"

class QTextStream;

namespace fyear {

struct RestorePlan;

// Finds the installation to restore as the window's "Load Data" does for the
// version given, without listing it; what the connection routines learnt
// stays in the service's installation even when the connection failed.
ConnectOutcome findInstallation(InstallationService& service, CommandLine::Version version);
// Whether installation names a data file or a server's database to restore.
bool installationKnown(const InstallationDetails& installation);

// fyear --no-window --restore FILE [--dry-run]: finds the installation as
// the window's "Load Data" does (the version given, or the automatic
// choice), without listing it, then puts FILE back (Restore). A restore
// writes one line on out saying what it did; a refusal or failure is one
// message. With dryRun the plan's lines and whether it would go ahead,
// nothing written. Returns ExitStatus::Ok (restored; would go ahead),
// Refused (FILE is no backup of this installation, or the database is in
// use; nothing changed), Failed (a step failed, or the installation could
// not be found), FatalStop (a fatal stop of the connection routines).
int runRestoreWindowless(Services services, const CommandLine& line, QTextStream& out);

// The plan's lines: "Restore<TAB>file", then Access-style "Replaces<TAB>data
// file", "Kept<TAB>copy" (when there is a data file to keep) and
// "Staged<TAB>file", or on a server "Connection<TAB>text" and
// "Statement<TAB>sql"; fields escaped as in the listing.
void printRestorePlan(const RestorePlan& plan, QTextStream& out);

} // namespace fyear
