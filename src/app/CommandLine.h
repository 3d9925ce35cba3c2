#pragma once

#include <QString>
#include <QStringList>

namespace fyear {

// What the command line asks for:
//   fyear [--program-folder DIR]                                   the main window
//   fyear --no-window [--program-folder DIR] [--vel | --ka5] [--update [--if-due | --dry-run]]
//   fyear --no-window [--program-folder DIR] [--vel | --ka5] --update --catch-up [--dry-run]
//   fyear --no-window [--program-folder DIR] [--vel | --ka5] --restore FILE [--dry-run]
//   fyear --restore-window [--program-folder DIR]                  put a backup back, with dialogs
//   fyear --backup-window [--program-folder DIR]                   the data backup window
//   fyear --no-window --backup [--program-folder DIR]
struct CommandLine {
    enum class Mode { Window, Windowless, BackupWindow, BackupWindowless, RestoreWindow };
    // How a command printed for the operator to run is quoted: for a POSIX
    // shell, or for Windows' cmd.
    enum class Shell { Posix, Cmd };
    enum class Version { Automatic, Vel, Ka5 };

    Mode mode = Mode::Window;
    // Replaces the folder of the executable; "" keeps it.
    QString programFolder;
    Version version = Version::Automatic;
    bool update = false;
    // With update: roll over only when today is the day, and stay quiet otherwise.
    bool ifDue = false;
    // With update: show what the rollover would do and write nothing.
    bool dryRun = false;
    // With update: roll over a year whose first day was missed, on a later
    // day of that year only.
    bool catchUp = false;
    // Put a rollover's backup back: the file (Access-style) or the server's
    // backup file; "" when not asked for.
    QString restoreFile;
    bool restore = false;
    bool help = false;
    bool showVersion = false;
    // Qt's own options, as given (-style Fusion, -platform offscreen,
    // --style=Fusion...): taken in the window modes, where the window's Qt
    // reads them; refused without a window.
    QStringList qtOptions;
    // Why the arguments were refused; "" when they were taken.
    QString error;

    // True for the modes that open a window or a dialog.
    bool hasWindow() const
    {
        return mode == Mode::Window || mode == Mode::BackupWindow || mode == Mode::RestoreWindow;
    }
    // The platform Qt's -platform option names; "" without one.
    QString qtPlatform() const;

    // arguments: as the program received them, the program's name first.
    static CommandLine parse(const QStringList& arguments);
    // The synopsis: what a wrong command line is answered with, after its error.
    static QString usage();
    // The synopsis, every option, the windowless contract and every exit status.
    static QString helpText();
    // "fyear " and the program's version.
    static QString versionText();

    // The platform's shell: cmd on Windows, a POSIX shell elsewhere.
    static Shell platformShell();
    // argument as one word for shell, to be pasted as it stands: unchanged
    // when it holds nothing the shell reads otherwise, else quoted.
    static QString quoted(const QString& argument, Shell shell);
    // The start of a windowless command on the installation this run worked
    // on, in the version it was told: "fyear --no-window --program-folder
    // <folder>", then "--vel" or "--ka5" when the command line named one;
    // every word quoted for shell. Every command printed for the operator
    // begins so, so that it works on that installation, never on another
    // one found another way.
    QString windowlessCommand(const QString& programFolder, Shell shell = platformShell()) const;
};

} // namespace fyear
