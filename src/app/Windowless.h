#pragma once

#include "app/CommandLine.h"
#include "financial_year/CommandOutcome.h"
#include "platform/Services.h"

class QTextStream;

namespace fyear {

class Grid;

// The main window's commands without a window: the same handlers on a view
// held in memory, with the console dialogs of services.
class Windowless {
public:
    // Starts up like the window (the automatic choice of version, or the one
    // given), prints what the window would show, then presses "Update
    // Financial Year" when asked. Returns the exit status of what the last
    // command reported; a fatal stop, a completed rollover and an untrapped
    // error end the program through services.program.
    static int run(Services services, CommandLine::Version version, bool update, QTextStream& out);

    // ExitStatus::Ok for a listing with its next year or nothing done,
    // Refused for the date guard's refusal, Failed for everything that went
    // wrong (no next year included).
    static int exitStatusOf(CommandOutcome outcome);

    // Location, FileName and every grid row, one line each, cells joined by
    // TAB; row nextYearRow (-1 for none) ends with one more field, "next". In each field
    // a TAB is written \t, a CR \r and a LF \n, so that a value can neither
    // shift the fields nor split the line. Backslashes stay as they are: the
    // values are mostly Windows paths, which scripts compare as they stand.
    static void print(const QString& location, const QString& fileName, const Grid& grid, int nextYearRow,
                      QTextStream& out);
};

} // namespace fyear
