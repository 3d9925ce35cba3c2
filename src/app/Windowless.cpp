#include "app/Windowless.h"

#include "environment/Globel.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"

#include <QColor>
#include <QTextStream>

namespace fyear {

ConsoleDialogs::Outcomes Windowless::outcomes()
{
    ConsoleDialogs::Outcomes o;
    o.successTexts << QStringLiteral("Financial Year Updated Successfully!!!");
    o.successPrefixes << QStringLiteral("Backup Saved Successfuly To Disk: ");
    o.refusedTexts << QStringLiteral("You Can not Update Financial Year\r\nCheck Your System Date.");
    return o;
}

namespace {

QString escaped(const QString& field)
{
    QString text;
    text.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case u'\t':
            text += QStringLiteral("\\t");
            break;
        case u'\r':
            text += QStringLiteral("\\r");
            break;
        case u'\n':
            text += QStringLiteral("\\n");
            break;
        default:
            text += c;
        }
    }
    return text;
}

} // namespace

void Windowless::print(const QString& location, const QString& fileName, const Grid& grid, QTextStream& out)
{
    const QColor nextYear(255, 255, 0);
    out << "Location\t" << escaped(location) << '\n';
    out << "FileName\t" << escaped(fileName) << '\n';
    for (int r = 0; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells << escaped(grid.textMatrix(r, c));
        if (grid.cols() > 0 && grid.cellBackColor(r, 0) == nextYear)
            cells << QStringLiteral("next");
        out << cells.join(u'\t') << '\n';
    }
    out.flush();
}

int Windowless::run(Services services, const ConsoleDialogs& dialogs, CommandLine::Version version, bool update,
                    QTextStream& out, QTextStream& err)
{
    RunState state;
    Globel globel(services, state);
    MemoryFinancialYearView view;
    FinancialYear window(globel, view);

    try {
        switch (version) {
        case CommandLine::Version::Automatic:
            window.Form_Load();
            break;
        case CommandLine::Version::Vel:
            view.selectOptVel();
            window.cmd_initial_Click();
            break;
        case CommandLine::Version::Ka5:
            view.selectOptKa();
            window.cmd_initial_Click();
            break;
        }
    } catch (const RunTimeError& error) {
        // What the window would not trap ends the program, as it does there.
        services.dialogs.messageBox(error.description(), MsgStyle::Critical, QString());
        services.program.end(ExitStatus::Failed);
    }
    print(view.locationText(), view.fileNameText(), view.grid(), out);

    if (update) {
        err << "Update Financial Year: the rollover is not available in this build; nothing was changed.\n";
        err.flush();
        return ExitStatus::Failed;
    }
    return dialogs.exitStatus();
}

} // namespace fyear
