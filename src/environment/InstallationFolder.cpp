/*
 * Decides which folder holds the installation a run works on: the program's own folder when it
 * holds one, else the folder remembered in the per-user settings, else, with a window, a folder
 * the operator picks through the reporter, which is then remembered. holdsInstallation is the one
 * test every candidate passes. withoutAsking never prompts; asking builds on it and loops until a
 * chosen folder passes or the dialog is cancelled. The two static helpers build the texts the
 * views show for a folder that holds nothing and for a windowless run that found none.
 */
#include "environment/InstallationFolder.h"

#include "environment/InstallationFiles.h"
#include "environment/Notice.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "platform/TerminalText.h"

namespace fyear {

// Section and Key together address the remembered folder; remembered and asking both use this
// pair, so changing either loses what users chose before.
const QString InstallationFolder::Section = QStringLiteral("Installation");
const QString InstallationFolder::Key = QStringLiteral("ProgramFolder");
const QString InstallationFolder::ChooseCaption = QStringLiteral("Choose the installation's folder");

InstallationFolder::InstallationFolder(const FileSystem& files, SettingsStore& settings)
    : files_(files), settings_(settings)
{
}

bool InstallationFolder::holdsInstallation(const QString& folder) const
{
    // The same three things whose absence makes the program's own folder
    // useless: the database the load opens, and the folders every
    // configuration file lives in (a SQL Server installation has no
    // Data.mdb).
    if (folder.isEmpty())
        return false;
    // Any one of the three is enough. Each part is appended to folder as given, so "C:\App" is
    // tested as "C:\App\Layouts", "C:\App\Report" and the database file.
    return files_.folderExists(folder + QStringLiteral("\\Layouts")) ||
           files_.folderExists(folder + QStringLiteral("\\Report")) ||
           files_.fileExists(folder + InstallationFiles::DatabaseFile);
}

QString InstallationFolder::remembered() const
{
    // An empty value means nothing was remembered, which withoutAsking turns into NoneNamed.
    return settings_.value(PlatformSettings::Application, Section, Key);
}

InstallationFolder::Found InstallationFolder::withoutAsking(const QString& ownFolder) const
{
    // The own folder is tested first, so it wins even when a different folder is remembered.
    if (holdsInstallation(ownFolder))
        return {Source::OwnFolder, ownFolder};
    const QString folder = remembered();
    if (folder.isEmpty())
        return {Source::NoneNamed, ownFolder};
    // A remembered folder that no longer passes is returned as Stale with that folder, so asking
    // can open the dialog there and noneNamedLine can name it.
    if (!holdsInstallation(folder))
        return {Source::Stale, folder};
    return {Source::Remembered, folder};
}

InstallationFolder::Found InstallationFolder::asking(const QString& ownFolder, Reporter& reporter)
{
    const Found known = withoutAsking(ownFolder);
    if (known.found())
        return known;
    // Only a stale folder gives the dialog a start; for NoneNamed the dialog starts with an empty
    // start.
    QString start = known.source == Source::Stale ? known.folder : QString();
    for (;;) {
        const QString chosen = reporter.installationFolder(start);
        // An empty choice is the cancel; the own folder is returned, as Found documents for
        // Cancelled.
        if (chosen.isEmpty())
            return {Source::Cancelled, ownFolder};
        if (holdsInstallation(chosen)) {
            // A failure to save is only told: the chosen folder still serves this run.
            try {
                settings_.setValue(PlatformSettings::Application, Section, Key, chosen);
            } catch (const RunTimeError& error) {
                reporter.tell({.kind = Notice::Kind::FolderNotRemembered, .detail = error.description()});
            }
            return {Source::Chosen, chosen};
        }
        reporter.tell({.kind = Notice::Kind::HoldsNoInstallation, .path = chosen});
        // After a rejected choice the next dialog opens where the operator left off.
        start = chosen;
    }
}

QString InstallationFolder::holdsNoneText(const QString& folder)
{
    return QStringLiteral("%1 holds no installation: it has no Layouts or Report folder and no Data.mdb. Choose the "
                          "installation's program folder.")
        .arg(paths::shownPath(folder));
}

QString InstallationFolder::noneNamedLine(const Found& found)
{
    // One line whatever the folder's name holds.
    const QString folder = terminal::escaped(paths::shownPath(found.folder));
    const QString why = found.source == Source::Stale
                            ? QStringLiteral("the installation remembered, %1, holds none any more").arg(folder)
                            : QStringLiteral("the program's own folder, %1, holds none").arg(folder);
    return QStringLiteral("fyear: no installation was named, and %1: name one with --program-folder DIR, or start "
                          "fyear with its window once to choose one.")
        .arg(why);
}

} // namespace fyear
