#include "app/Application.h"

#include "app/BackupMain.h"
#include "app/BackupWindowless.h"
#include "app/CommandLine.h"
#include "app/Main.h"
#include "app/RealServices.h"
#include "app/Windowless.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "platform/console/ConsoleDialogs.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace fyear {

namespace {

// The regional settings are read before any window or handler exists, so no
// handler traps a per-user settings file that cannot be read (a folder in its
// place, no permission): it is reported here like any other failure, and the
// run ends with the failed status.
int startFailed(Dialogs& dialogs, const RunTimeError& error)
{
    dialogs.messageBox(error.description(), MsgStyle::Critical, QString());
    return ExitStatus::Failed;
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
            endOnUntrappedError(services, error);
            return ExitStatus::Failed;
        }
    }
    QTextStream out(stdout);
    return Windowless::run(services, line, out);
}

int runWithWindow(const CommandLine& line)
{
    ensureTahoma();
    std::unique_ptr<RealServices> real;
    try {
        real = std::make_unique<RealServices>(line);
    } catch (const RunTimeError& error) {
        QtDialogs dialogs;
        return startFailed(dialogs, error);
    }
    return runWindowMode(line.mode, real->services());
}

} // namespace

int runWindowMode(CommandLine::Mode mode, Services services)
{
    if (mode == CommandLine::Mode::BackupWindow)
        return BackUpMain(services).run();
    return Main(services).run();
}

int runApplication(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(arguments);
    // A wrong command line: one line saying why, then the synopsis, on
    // standard error; nothing is started.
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

    QCoreApplication::setApplicationName(QStringLiteral("fyear"));
    if (!line.hasWindow()) {
        QCoreApplication app(argc, argv);
        return runWithoutWindow(line);
    }
    QApplication app(argc, argv);
    return runWithWindow(line);
}

} // namespace fyear
