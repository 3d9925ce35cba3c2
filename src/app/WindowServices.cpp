/*
 * Gathers the services of a windowed run from its members: an ini settings store, regional
 * settings read from it, Qt dialogs, a Qt program for the given folder, and connections built from
 * the settings and regional settings.
 */
#include "app/WindowServices.h"

#include <QDir>

namespace fyear {

WindowServices::WindowServices(const QString& programFolderOption)
    : regional_(RegionalSettings::fromStore(settings_)),
      program_(absoluteProgramFolder(programFolderOption)),
      connections_(settings_, regional_)
{
}

Services WindowServices::services()
{
    return Services{files_, settings_, clock_, regional_, dialogs_, program_, connections_};
}

QString WindowServices::absoluteProgramFolder(const QString& programFolderOption)
{
    // For example, "data/" given in the working folder /home/op becomes "/home/op/data".
    return programFolderOption.isEmpty() ? QString()
                                         : QDir::cleanPath(QDir(programFolderOption).absolutePath());
}

} // namespace fyear
