#include "app/Start.h"

#include "app/BackupWindowless.h"
#include "app/RealServices.h"
#include "app/Windowless.h"
#include "platform/Dialogs.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "platform/console/ConsoleDialogs.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace fyear {

CommandLine commandLineOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return CommandLine::parse(arguments);
}

namespace {

std::optional<int> answerBeforeStart(const CommandLine& line)
{
    if (!line.error.isEmpty()) {
        QTextStream(stderr) << "fyear: " << line.error << '\n' << CommandLine::usage();
        return ExitStatus::Failed;
    }
    if (line.help) {
        QTextStream(stdout) << CommandLine::helpText();
        return ExitStatus::Ok;
    }
    if (line.showVersion) {
        QTextStream(stdout) << CommandLine::versionText();
        return ExitStatus::Ok;
    }
    return std::nullopt;
}

int runWithoutWindow(const CommandLine& line)
{
    std::unique_ptr<RealServices> real;
    try {
        real = std::make_unique<RealServices>(line);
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
    QTextStream out(stdout);
    return Windowless::run(services, line, out);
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
    if (const auto answered = answerBeforeStart(line))
        return answered;
    if (line.hasWindow())
        return std::nullopt;
    QCoreApplication::setApplicationName(QStringLiteral("fyear"));
    QCoreApplication app(argc, argv);
    return runWithoutWindow(line);
}

} // namespace fyear
