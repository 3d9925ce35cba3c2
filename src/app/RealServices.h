#pragma once

#include "app/CommandLine.h"
#include "platform/Program.h"
#include "platform/RegionalSettings.h"
#include "platform/Services.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/LocalFileSystem.h"
#include "platform/local/SystemClock.h"
#include "platform/local/UserSettingsStore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTextStream;

namespace fyear {

class ConsoleDialogs;

// The real services of a run, built in this one place for both windows and
// both modes: the machine's files, the per-user settings, the system clock,
// the regional settings read from those settings and the database engines;
// and the dialogs and program of the mode's front end: the window's, made by
// whoever runs the window, with a window; standard input and standard error
// without one.
class RealServices {
public:
    // The dialogs and the program of a front end with a window.
    struct WindowFrontEnd {
        std::unique_ptr<Dialogs> dialogs;
        std::unique_ptr<Program> program;
    };
    // Makes the window's front end for the run's program folder.
    using WindowFrontEndMaker = std::function<WindowFrontEnd(const QString& programFolder)>;

    // window: the front end of the modes with a window, which need one; the
    // modes without a window take the console's and ignore it. Needs a
    // QApplication for the modes with a window, a QCoreApplication for the
    // others. settingsRoot: where the per-user settings are (the settings
    // store's root: a folder on Linux, a key under HKEY_CURRENT_USER on
    // Windows); empty means the user's own.
    explicit RealServices(const CommandLine& line, const WindowFrontEndMaker& window = {},
                          const QString& settingsRoot = {});
    ~RealServices();
    RealServices(const RealServices&) = delete;
    RealServices& operator=(const RealServices&) = delete;

    Services services();

    // Finds the installation when the command line names no program folder
    // and the program's own folder holds none (InstallationFolder): the
    // folder remembered for this user, or, with a window, the one the
    // operator chooses, which the program then works on. Returns the status
    // the run ends with when there is none: without a window after one line
    // on standard error that says so and how to name one (failed); with a
    // window when the operator cancels the folder dialog (ok: nothing was
    // done, as the operator chose). Throws RunTimeError when the per-user
    // settings cannot be read.
    std::optional<int> findInstallation(const CommandLine& line);

    // The dialogs of a mode without a window; null with a window.
    const ConsoleDialogs* consoleDialogs() const { return console_; }

    // The program folder of a run, as the platform writes it: the folder given
    // on the command line, absolute and without a trailing separator, so that
    // the installation's literals append to it as they would to the program's
    // own folder (on Windows "C:/Mivra/" is "C:\Mivra", whose drive root the
    // path file's lines are matched against); when none is given (""), the
    // folder of the executable.
    static QString programFolder(const QString& programFolderOption);

private:
    LocalFileSystem files_;
    UserSettingsStore settings_;
    SystemClock clock_;
    RegionalSettings regional_;
    std::unique_ptr<QTextStream> input_;
    std::unique_ptr<QTextStream> error_;
    std::unique_ptr<Dialogs> dialogs_;
    const ConsoleDialogs* console_ = nullptr;
    std::unique_ptr<Program> program_;
    // Tells the run's program, the one in place when a wait comes, of the
    // connections' long waits for a locked database.
    class ProgramLockWaitNotice : public LockWaitNotice {
    public:
        explicit ProgramLockWaitNotice(const std::unique_ptr<Program>& program) : program_(program) {}
        void lockWaitStarted(const QString& databaseFile) override { program_->lockWaitStarted(databaseFile); }
        void lockWaitGoesOn() override { program_->lockWaitGoesOn(); }
        void lockWaitEnded() override { program_->lockWaitEnded(); }

    private:
        const std::unique_ptr<Program>& program_;
    };
    ProgramLockWaitNotice lockWaitNotice_{program_};
    WindowFrontEndMaker window_;
    DatabaseConnectionFactory connections_;
};

} // namespace fyear
