#pragma once

#include <QString>
#include <QStringList>

namespace fyear {

// What the command line asks for:
//   fyear [--program-folder DIR]                                   the main window
//   fyear --no-window [--program-folder DIR] [--vel | --ka5] [--update]
//   fyear --backup-window [--program-folder DIR]                   the data backup window
//   fyear --no-window --backup [--program-folder DIR]
struct CommandLine {
    enum class Mode { Window, Windowless, BackupWindow, BackupWindowless };
    enum class Version { Automatic, Vel, Ka5 };

    Mode mode = Mode::Window;
    // Replaces the folder of the executable; "" keeps it.
    QString programFolder;
    Version version = Version::Automatic;
    bool update = false;
    bool help = false;
    // Why the arguments were refused; "" when they were taken.
    QString error;

    // True for the two modes that open a window.
    bool hasWindow() const { return mode == Mode::Window || mode == Mode::BackupWindow; }

    // arguments: as the program received them, the program's name first.
    static CommandLine parse(const QStringList& arguments);
    static QString usage();
};

} // namespace fyear
