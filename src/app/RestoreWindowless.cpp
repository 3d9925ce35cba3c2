#include "app/RestoreWindowless.h"

#include "environment/InstallationService.h"
#include "financial_year/PlanExecutor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/TerminalText.h"
#include "platform/local/StandardStreams.h"
#include "views/MessageBoxes.h"

#include <QDir>
#include <QTextStream>

namespace fyear {

namespace {

const QString Caption = QStringLiteral("Restore");

void printLine(const QString& key, const QString& field, QTextStream& out)
{
    out << key << '\t' << terminal::escaped(field) << '\n';
}

} // namespace

// Opens the installation as "Load Data" does for the version chosen, so that
// its data file or its server is known. A connection that failed still
// leaves what was learnt before it (the data file's path, the server's
// names): a damaged data file is what a restore is for.
ConnectOutcome findInstallation(InstallationService& service, CommandLine::Version version)
{
    switch (version) {
    case CommandLine::Version::Vel:
        return service.open(SoftwareVersion::Vel);
    case CommandLine::Version::Ka5:
        return service.open(SoftwareVersion::Ka5);
    case CommandLine::Version::Automatic:
        break;
    }
    return service.open(service.automaticVersion());
}

bool installationKnown(const InstallationDetails& installation)
{
    if (installation.kind == DatabaseKind::AccessFile)
        return !installation.dataPath.isEmpty();
    return !installation.serverName.isEmpty() && !installation.databaseName.isEmpty();
}

namespace {

// A relative FILE is taken from the working folder on this machine; a
// server's backup path is the server's and is sent as given.
QString backupFile(const CommandLine& line, const InstallationDetails& installation)
{
    if (installation.kind != DatabaseKind::AccessFile || paths::isAbsolute(line.restoreFile))
        return line.restoreFile;
    // As the platform writes paths (on Windows with its drive and "\\").
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(line.restoreFile)));
}

int finish(Services& services, QTextStream& out, int status)
{
    if (const auto lost = lostOutput(out)) {
        services.dialogs.messageBox(QStringLiteral("The output could not be written to standard output: ") + *lost,
                                    MsgStyle::Critical, QStringLiteral("fyear"));
        return ExitStatus::Failed;
    }
    return status;
}

} // namespace

void printRestorePlan(const RestorePlan& plan, QTextStream& out)
{
    printLine(QStringLiteral("Restore"), paths::shownPath(plan.file), out);
    if (plan.access) {
        printLine(QStringLiteral("Replaces"), paths::shownPath(plan.dataFile), out);
        if (!plan.keptCopy.isEmpty())
            printLine(QStringLiteral("Kept"), paths::shownPath(plan.keptCopy), out);
        printLine(QStringLiteral("Staged"), paths::shownPath(plan.staged), out);
    } else {
        printLine(QStringLiteral("Connection"), plan.connection, out);
        printLine(QStringLiteral("Statement"), plan.statement, out);
    }
    out.flush();
}

int runRestoreWindowless(Services services, const CommandLine& line, QTextStream& out)
{
    MessageBoxes operatorView(services.dialogs, services.regional);
    InstallationService service(services, operatorView);
    const ConnectOutcome found = findInstallation(service, line.version);
    if (found == ConnectOutcome::FatalStop)
        return ExitStatus::FatalStop;
    if (!installationKnown(service.installation())) {
        services.dialogs.messageBox(QStringLiteral("The installation's database could not be found: nothing was "
                                                   "restored."),
                                    MsgStyle::Critical, Caption);
        return ExitStatus::Failed;
    }

    Restore restore(service);
    const RestorePlan plan = restore.plan(backupFile(line, service.installation()), services.clock.now());
    if (line.dryRun) {
        printRestorePlan(plan, out);
        const QString nothingWritten = QStringLiteral(" Nothing was written.");
        if (const auto why = restore.refusal(plan)) {
            services.dialogs.messageBox(QStringLiteral("The restore would be refused: ") + *why + u'.' + nothingWritten,
                                        MsgStyle::Critical, QStringLiteral("Dry run"));
            return finish(services, out, ExitStatus::Refused);
        }
        services.dialogs.messageBox(QStringLiteral("The restore would go ahead.") + nothingWritten,
                                    MsgStyle::Information, QStringLiteral("Dry run"));
        return finish(services, out, ExitStatus::Ok);
    }

    const RestoreResult done = PlanExecutor(service).run(plan);
    switch (done.outcome) {
    case RestoreOutcome::Restored:
        out << done.message << '\n';
        // Done is done: what could not be said on standard output is said
        // on standard error, with what was done.
        if (const auto lost = lostOutput(out)) {
            services.dialogs.messageBox(done.message
                                            + QStringLiteral(" This could not be written to standard output: ")
                                            + *lost,
                                        MsgStyle::Critical, Caption);
            return ExitStatus::Failed;
        }
        return ExitStatus::Ok;
    case RestoreOutcome::Refused:
        services.dialogs.messageBox(done.message, MsgStyle::Critical, Caption);
        return finish(services, out, ExitStatus::Refused);
    case RestoreOutcome::Failed:
        break;
    }
    services.dialogs.messageBox(done.message, MsgStyle::Critical, Caption);
    return finish(services, out, ExitStatus::Failed);
}

} // namespace fyear
