#include "app/Start.h"

#include "app/BackupWindowless.h"
#include "app/RealServices.h"
#include "app/RestoreWindowless.h"
#include "app/Windowless.h"
#include "platform/Dialogs.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "platform/console/ConsoleDialogs.h"
#include "platform/console/ConsoleStream.h"
#include "platform/local/ProgramArguments.h"
#include "platform/local/StandardStreams.h"
#include "platform/local/SystemEventLog.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace fyear {

CommandLine commandLineOf(int argc, char** argv)
{
    const ProgramArguments arguments = ProgramArguments::of(argc, argv);
    CommandLine line = CommandLine::parse(arguments.arguments);
    // A folder or file named in bytes that are no text here would be worked
    // on under another name: refused like any other wrong command line.
    if (!arguments.representable()) {
        line = CommandLine();
        line.error = arguments.refusal();
    }
    return line;
}

namespace {

std::optional<int> answerBeforeStart(const CommandLine& line)
{
    if (!line.error.isEmpty()) {
        QTextStream(stderr) << "fyear: " << line.error << '\n' << CommandLine::usage();
        return ExitStatus::Failed;
    }
    if (line.help || line.showVersion) {
        QTextStream out(stdout);
        out << (line.help ? CommandLine::helpText() : CommandLine::versionText());
        if (const auto lost = lostOutput(out)) {
            QTextStream(stderr) << "fyear: the output could not be written to standard output: " << *lost << '\n';
            return ExitStatus::Failed;
        }
        return ExitStatus::Ok;
    }
    return std::nullopt;
}

// Whether what the command line asks for is written to standard output: the
// help, the version, the listing and the rollover's record. A wrong command
// line, the windows and the windowless backup write none.
bool writesStandardOutput(const CommandLine& line)
{
    if (!line.error.isEmpty())
        return false;
    if (line.help || line.showVersion)
        return true;
    return !line.hasWindow() && line.mode != CommandLine::Mode::BackupWindowless;
}

int runWithoutWindow(const CommandLine& line)
{
    std::unique_ptr<RealServices> real;
    try {
        real = std::make_unique<RealServices>(line);
        if (const auto status = real->findInstallation(line))
            return *status;
    } catch (const RunTimeError& error) {
        QTextStream in(stdin);
        QTextStream err(stderr);
        ConsoleDialogs dialogs(in, err);
        return startFailed(dialogs, error);
    }
    const Services services = real->services();
    if (line.mode == CommandLine::Mode::BackupWindowless) {
        try {
            return runBackupWindowless(services);
        } catch (const RunTimeError& error) {
            return reportUntrappedError(services, error);
        }
    }
    ConsoleStream out(ConsoleStream::Which::Output);
    if (line.restore) {
        try {
            return runRestoreWindowless(services, line, out);
        } catch (const RunTimeError& error) {
            return reportUntrappedError(services, error);
        }
    }
    SystemEventLog log;
    return Windowless::run(services, line, out, &log);
}

} // namespace

int startFailed(Dialogs& dialogs, const RunTimeError& error)
{
    dialogs.messageBox(error.description(), MsgStyle::Critical, QString());
    return ExitStatus::Failed;
}

int reportUntrappedError(Services services, const RunTimeError& error)
{
    services.dialogs.messageBox(error.description(), MsgStyle::Critical, QString());
    return ExitStatus::Failed;
}

std::optional<int> runUnlessWindow(const CommandLine& line, int argc, char** argv)
{
    // Before any file is opened. A run whose output would be lost does
    // nothing: a rollover must not go unrecorded.
    if (reopenClosedStandardStreams().output && writesStandardOutput(line)) {
        QTextStream(stderr) << "fyear: standard output is closed, so the output could not be written; nothing was "
                               "done.\n";
        return ExitStatus::Failed;
    }
    if (const auto answered = answerBeforeStart(line))
        return answered;
    if (line.hasWindow())
        return std::nullopt;
    QCoreApplication::setApplicationName(QStringLiteral("fyear"));
    QCoreApplication app(argc, argv);
    return runWithoutWindow(line);
}

} // namespace fyear
