#include "app/Windowless.h"

#include "environment/Globel.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "platform/TerminalText.h"

#include <QTextStream>

namespace fyear {

namespace {

// A field on one line: its tabs, line ends and every other control
// character (ESC, BEL, NUL...) shown as escapes, so that neither the columns
// nor the terminal can be disturbed by what the data holds.
QString escaped(const QString& field)
{
    return terminal::escaped(field);
}

} // namespace

void Windowless::print(const QString& location, const QString& fileName, const Grid& grid, int nextYearRow,
                       QTextStream& out)
{
    out << "Location\t" << escaped(location) << '\n';
    out << "FileName\t" << escaped(fileName) << '\n';
    for (int r = 0; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells << escaped(grid.textMatrix(r, c));
        if (r == nextYearRow)
            cells << QStringLiteral("next");
        out << cells.join(u'\t') << '\n';
    }
    out.flush();
}

int Windowless::exitStatusOf(CommandOutcome outcome)
{
    switch (outcome) {
    case CommandOutcome::Listed:
    case CommandOutcome::Nothing:
        return ExitStatus::Ok;
    case CommandOutcome::Refused:
        return ExitStatus::Refused;
    case CommandOutcome::NoNextYear:
    case CommandOutcome::Failed:
        break;
    }
    return ExitStatus::Failed;
}

int Windowless::run(Services services, CommandLine::Version version, bool update, QTextStream& out)
{
    RunState state;
    Globel globel(services, state);
    MemoryFinancialYearView view;
    FinancialYear window(globel, view);

    CommandOutcome loaded = CommandOutcome::Nothing;
    try {
        switch (version) {
        case CommandLine::Version::Automatic:
            loaded = window.Form_Load();
            break;
        case CommandLine::Version::Vel:
            view.selectOptVel();
            loaded = window.cmd_initial_Click();
            break;
        case CommandLine::Version::Ka5:
            view.selectOptKa();
            loaded = window.cmd_initial_Click();
            break;
        }
    } catch (const RunTimeError& error) {
        // What the window would not trap ends the program, as it does there.
        services.dialogs.messageBox(error.description(), MsgStyle::Critical, QString());
        services.program.end(ExitStatus::Failed);
    }
    print(view.locationText(), view.fileNameText(), view.grid(), window.nextYearRow(), out);

    if (!update)
        return exitStatusOf(loaded);
    // A completed rollover ends the program with status 0 and does not come
    // back here.
    return exitStatusOf(window.cmdFYearUpdate_Click());
}

} // namespace fyear
