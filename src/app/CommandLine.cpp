#include "app/CommandLine.h"

namespace fyear {

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    bool noWindow = false;
    bool backup = false;
    bool backupWindow = false;
    const auto refuse = [&line](const QString& why) {
        line.error = why;
        return line;
    };

    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--no-window")) {
            noWindow = true;
        } else if (argument == QStringLiteral("--backup")) {
            backup = true;
        } else if (argument == QStringLiteral("--backup-window")) {
            backupWindow = true;
        } else if (argument == QStringLiteral("--vel") || argument == QStringLiteral("--ka5")) {
            const Version chosen = argument == QStringLiteral("--vel") ? Version::Vel : Version::Ka5;
            if (line.version != Version::Automatic && line.version != chosen)
                return refuse(QStringLiteral("--vel and --ka5 exclude each other."));
            line.version = chosen;
        } else if (argument == QStringLiteral("--update")) {
            line.update = true;
        } else if (argument == QStringLiteral("--program-folder")) {
            // An option in its place means the folder was left out.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty() ||
                arguments[i + 1].startsWith(QStringLiteral("--")))
                return refuse(QStringLiteral("--program-folder needs a folder."));
            line.programFolder = arguments[++i];
        } else if (argument.startsWith(QStringLiteral("--program-folder="))) {
            line.programFolder = argument.mid(17);
            if (line.programFolder.isEmpty())
                return refuse(QStringLiteral("--program-folder needs a folder."));
        } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            line.help = true;
        } else {
            return refuse(QStringLiteral("Unknown argument: %1").arg(argument));
        }
    }

    if (backupWindow) {
        if (noWindow || backup)
            return refuse(QStringLiteral("--backup-window opens a window; use --no-window --backup without one."));
        line.mode = Mode::BackupWindow;
    } else if (backup) {
        if (!noWindow)
            return refuse(QStringLiteral("--backup runs without a window: add --no-window, or use --backup-window."));
        line.mode = Mode::BackupWindowless;
    } else {
        line.mode = noWindow ? Mode::Windowless : Mode::Window;
    }
    if (line.mode != Mode::Windowless && (line.version != Version::Automatic || line.update))
        return refuse(QStringLiteral("--vel, --ka5 and --update go with --no-window only."));
    return line;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage:\n"
        "  fyear [--program-folder DIR]\n"
        "  fyear --no-window [--program-folder DIR] [--vel | --ka5] [--update]\n"
        "  fyear --backup-window [--program-folder DIR]\n"
        "  fyear --no-window --backup [--program-folder DIR]\n"
        "\n"
        "  --program-folder DIR  the installation's program folder (default: the folder of fyear)\n"
        "  --no-window           run the main window's commands without a window; messages go to\n"
        "                        standard error, the grid to standard output\n"
        "  --vel, --ka5          choose the software version instead of the automatic choice\n"
        "  --update              then press \"Update Financial Year\"\n"
        "  --backup-window       open the data backup window\n"
        "  --backup              the data backup without a window (destination read from standard input)\n"
        "\n"
        "Exit status: 0 done, 1 update refused by the date guard, 2 an error or failure message,\n"
        "3 a fatal stop.\n");
}

} // namespace fyear
