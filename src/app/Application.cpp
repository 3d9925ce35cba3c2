/*
 * Runs the program's window modes in one process. runApplication lets runUnlessWindow answer
 * anything that needs no window, stops early with one line on standard error when no display is
 * reachable, and only then creates the QApplication. runWithWindow then builds the real services
 * with Qt's dialogs and program, and opens the window that runWindowMode picks for the mode.
 */
#include "app/Application.h"

#include "app/BackupMain.h"
#include "app/Main.h"
#include "app/RestoreWindow.h"
#include "app/Start.h"
#include "platform/RunTimeError.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtProgram.h"
#include "platform/qt/WindowSystem.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace fyear {

namespace {

// A RunTimeError while building the services or finding the installation is shown by a fresh
// QtDialogs and ends the run; a status returned by findInstallation ends it without any window.
int runWithWindow(const CommandLine& line)
{
    std::unique_ptr<RealServices> real;
    try {
        real = std::make_unique<RealServices>(line, qtFrontEnd);
        if (const auto status = real->findInstallation(line))
            return *status;
    } catch (const RunTimeError& error) {
        QtDialogs dialogs;
        return startFailed(dialogs, error);
    }
    return runWindowMode(line.mode, real->services());
}

} // namespace

RealServices::WindowFrontEnd qtFrontEnd(const QString& programFolder)
{
    return {std::make_unique<QtDialogs>(), std::make_unique<QtProgram>(programFolder)};
}

int runWindowMode(CommandLine::Mode mode, Services services)
{
    if (mode == CommandLine::Mode::BackupWindow)
        return BackUpMain(services).run();
    if (mode == CommandLine::Mode::RestoreWindow)
        return runRestoreWindow(services);
    return Main(services).run();
}

int runApplication(int argc, char** argv)
{
    const CommandLine line = commandLineOf(argc, argv);
    if (const auto status = runUnlessWindow(line, argc, argv))
        return *status;
    QCoreApplication::setApplicationName(QStringLiteral("fyear"));
    // Without a display the run ends here, with one line that says so,
    // before the application object would end it with Qt's own words.
    DisplayVariables display = DisplayVariables::ofEnvironment();
    // Qt's -platform option outweighs the environment, as it does for Qt.
    if (const QString platform = line.qtPlatform(); !platform.isEmpty())
        display.platform = platform;
    if (const auto reason = noWindowReason(display)) {
        QTextStream(stderr) << *reason << '\n';
        return ExitStatus::Failed;
    }
    // Created only after the display check and before any dialog or window is made; it reads Qt's
    // own options from argc and argv.
    QApplication app(argc, argv);
    return runWithWindow(line);
}

} // namespace fyear
