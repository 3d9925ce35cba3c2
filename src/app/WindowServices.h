#pragma once

#include "platform/RegionalSettings.h"
#include "platform/Services.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/IniSettingsStore.h"
#include "platform/local/LocalFileSystem.h"
#include "platform/local/SystemClock.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtProgram.h"

namespace fyear {

// The real services of a run with windows. Needs a QApplication.
class WindowServices {
public:
    // programFolderOption: the folder given on the command line; empty for
    // the folder of the executable.
    explicit WindowServices(const QString& programFolderOption);
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    Services services();

    // The folder given on the command line, absolute and without a trailing
    // separator, so that the installation's literals append to it as they
    // would to the program's own folder; empty stays empty.
    static QString absoluteProgramFolder(const QString& programFolderOption);

private:
    LocalFileSystem files_;
    IniSettingsStore settings_;
    SystemClock clock_;
    RegionalSettings regional_;
    QtDialogs dialogs_;
    QtProgram program_;
    DatabaseConnectionFactory connections_;
};

} // namespace fyear
