#include "app/Application.h"

#include "app/BackUpMain.h"
#include "app/CommandLine.h"
#include "app/Main.h"
#include "app/RealServices.h"
#include "app/Windowless.h"
#include "backup/BackupEntry.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "platform/qt/Fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace fyear {

namespace {

int runWithoutWindow(const CommandLine& line)
{
    RealServices real(line);
    const Services services = real.services();
    if (line.mode == CommandLine::Mode::BackupWindowless) {
        try {
            return runBackupWindowless(services);
        } catch (const RunTimeError& error) {
            endOnUntrappedError(services, error);
            return ExitStatus::Failed;
        }
    }
    QTextStream out(stdout);
    return Windowless::run(services, line.version, line.update, out);
}

int runWithWindow(const CommandLine& line)
{
    ensureTahoma();
    RealServices real(line);
    return runWindowMode(line.mode, real.services());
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
    if (!line.error.isEmpty()) {
        QTextStream(stderr) << line.error << "\n\n" << CommandLine::usage();
        return 2;
    }
    if (line.help) {
        QTextStream(stdout) << CommandLine::usage();
        return 0;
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
