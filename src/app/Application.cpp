#include "app/Application.h"

#include "app/CommandLine.h"
#include "app/Main.h"
#include "app/WindowServices.h"
#include "app/Windowless.h"
#include "backup/BackupEntry.h"
#include "platform/RegionalSettings.h"
#include "platform/console/ConsoleDialogs.h"
#include "platform/console/ConsoleProgram.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/IniSettingsStore.h"
#include "platform/local/LocalFileSystem.h"
#include "platform/local/SystemClock.h"
#include "platform/qt/Fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace fyear {

namespace {

int runWithoutWindow(const CommandLine& line)
{
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);

    LocalFileSystem files;
    IniSettingsStore settings;
    SystemClock clock;
    const RegionalSettings regional = RegionalSettings::fromStore(settings);
    ConsoleDialogs::Outcomes backupOutcomes;
    backupOutcomes.successPrefixes << QStringLiteral("Backup Saved Successfuly To Disk: ");
    ConsoleDialogs dialogs(in, err, backupOutcomes);
    ConsoleProgram program(line.programFolder.isEmpty()
                               ? QDir::toNativeSeparators(QCoreApplication::applicationDirPath())
                               : WindowServices::absoluteProgramFolder(line.programFolder));
    DatabaseConnectionFactory connections(settings, regional);
    const Services services{files, settings, clock, regional, dialogs, program, connections};

    if (line.mode == CommandLine::Mode::BackupWindowless) {
        runBackupWindowless(services);
        return dialogs.exitStatus();
    }
    return Windowless::run(services, line.version, line.update, out);
}

int runWithWindow(const CommandLine& line)
{
    ensureTahoma();
    WindowServices real(line.programFolder);
    return runWindowMode(line.mode, real.services());
}

} // namespace

int runWindowMode(CommandLine::Mode mode, Services services)
{
    if (mode == CommandLine::Mode::BackupWindow)
        return runBackupWindow(services);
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
    if (line.mode == CommandLine::Mode::Windowless || line.mode == CommandLine::Mode::BackupWindowless) {
        QCoreApplication app(argc, argv);
        return runWithoutWindow(line);
    }
    QApplication app(argc, argv);
    return runWithWindow(line);
}

} // namespace fyear
