#pragma once

#include "app/CommandLine.h"
#include "platform/Services.h"
#include "platform/console/ConsoleDialogs.h"

class QTextStream;

namespace fyear {

class Grid;

// The main window's commands without a window: the same handlers on a view
// held in memory, with the console dialogs of services.
class Windowless {
public:
    // How the console dialogs tell the messages of a run apart.
    static ConsoleDialogs::Outcomes outcomes();

    // Starts up like the window (the automatic choice of version, or the one
    // given), prints what the window would show, then presses "Update
    // Financial Year" when asked. services.dialogs must be dialogs. Returns
    // the exit status; a fatal stop ends the program through services.program.
    static int run(Services services, const ConsoleDialogs& dialogs, CommandLine::Version version, bool update,
                   QTextStream& out, QTextStream& err);

    // Location, FileName and every grid row, one line each, cells joined by
    // TAB; the next-year row ends with one more field, "next". In each field
    // a TAB is written \t, a CR \r and a LF \n, so that a value can neither
    // shift the fields nor split the line. Backslashes stay as they are: the
    // values are mostly Windows paths, which scripts compare as they stand.
    static void print(const QString& location, const QString& fileName, const Grid& grid, QTextStream& out);
};

} // namespace fyear
