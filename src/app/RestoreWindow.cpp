/*
 * Puts a backup back through dialogs. It finds the installation with the helpers shared with the
 * windowless restore and opens a file dialog in the data file's folder, or the program folder for
 * a server. Restore then turns the chosen file into a plan, and any refusal is shown. A Yes/No
 * question spells out the plan before PlanExecutor runs it. Every return before PlanExecutor
 * leaves the data untouched, and each outcome maps to one message box and one exit status.
 */
#include "app/RestoreWindow.h"

#include "app/RestoreWindowless.h"
#include "environment/InstallationService.h"
#include "financial_year/PlanExecutor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "views/MessageBoxes.h"

namespace fyear {

namespace {

// The caption of every dialog this restore shows.
const QString Caption = QStringLiteral("fyear: put a backup back");

// What the operator is asked before anything is written: the plan in words.
QString question(const RestorePlan& plan)
{
    // An Access-style data file is replaced on this machine; the other branch describes a server
    // database.
    if (plan.access) {
        QString text = QStringLiteral("Put this backup back?\r\n\r\nBackup: %1\r\nReplaces the data file: %2\r\n")
                           .arg(paths::shownPath(plan.file), paths::shownPath(plan.dataFile));
        // An empty keptCopy means no copy of the current data file is made, so the line is left
        // out.
        if (!plan.keptCopy.isEmpty())
            text += QStringLiteral("The data file as it is now is kept as: %1\r\n").arg(paths::shownPath(plan.keptCopy));
        return text + QStringLiteral("\r\nClose the main window and every other program that uses the data file "
                                     "first.");
    }
    // The server's backup path is shown as given, not through shownPath, because it names a file
    // on the server.
    return QStringLiteral("Put this backup back?\r\n\r\nBackup on the server: %1\r\nReplaces the database: %2\r\n"
                          "The database as it is now is not kept: back it up first if it matters.\r\n\r\nClose every "
                          "program connected to the database first.")
        .arg(plan.file, plan.database);
}

} // namespace

int runRestoreWindow(Services services)
{
    MessageBoxes operatorView(services.dialogs, services.regional);
    InstallationService service(services, operatorView);
    // A failed connection still leaves the data path or server names behind, so only FatalStop
    // ends the run here; whether enough was learnt is checked next.
    const ConnectOutcome found = findInstallation(service, CommandLine::Version::Automatic);
    if (found == ConnectOutcome::FatalStop)
        return ExitStatus::FatalStop;
    if (!installationKnown(service.installation())) {
        services.dialogs.messageBox(
            QStringLiteral("The installation's database could not be found: nothing was restored."),
            MsgStyle::Critical, Caption);
        return ExitStatus::Failed;
    }

    // The rollover writes its backup beside an Access-style data file; a
    // server writes it into the program folder's path on its own machine.
    const InstallationDetails& installation = service.installation();
    const QString start = installation.kind == DatabaseKind::AccessFile
                              ? paths::parentFolderName(installation.dataPath)
                              : services.program.programFolder();
    const QString file = services.dialogs.chooseExistingFile(Caption, paths::shownPath(start));
    // An empty name, as when no file is chosen, ends with Ok and nothing changed.
    if (file.isEmpty())
        return ExitStatus::Ok;

    Restore restore(service);
    // The plan is built from the chosen file and the current time; nothing is written until
    // PlanExecutor runs it.
    const RestorePlan plan = restore.plan(file, services.clock.now());
    if (const auto why = restore.refusal(plan)) {
        services.dialogs.messageBox(QStringLiteral("%1 cannot be put back: %2.\r\nNothing was changed.")
                                        .arg(paths::shownPath(file), *why),
                                    MsgStyle::Critical, Caption);
        return ExitStatus::Refused;
    }
    // DefaultButton2 makes No the default, so a hasty Enter writes nothing.
    if (services.dialogs.messageBox(question(plan), MsgStyle::Question | MsgStyle::YesNo | MsgStyle::DefaultButton2,
                                    Caption)
        != MsgAnswer::Yes)
        return ExitStatus::Ok;

    const RestoreResult done = PlanExecutor(service).run(plan);
    // Failed breaks out of the switch, so it shares the critical message and Failed status after
    // the switch with any outcome the cases do not list.
    switch (done.outcome) {
    case RestoreOutcome::Restored:
        services.dialogs.messageBox(done.message, MsgStyle::Information, Caption);
        return ExitStatus::Ok;
    case RestoreOutcome::Refused:
        services.dialogs.messageBox(done.message, MsgStyle::Critical, Caption);
        return ExitStatus::Refused;
    case RestoreOutcome::Failed:
        break;
    }
    services.dialogs.messageBox(done.message, MsgStyle::Critical, Caption);
    return ExitStatus::Failed;
}

} // namespace fyear
