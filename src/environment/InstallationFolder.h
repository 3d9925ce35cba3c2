#pragma once

#include <QString>

namespace fyear {

class FileSystem;
class Reporter;
class SettingsStore;

// Where a run's installation is when the command line names none. The
// program's own folder comes first, so that a program started from an
// installation's folder works on it as it always has; a program installed
// elsewhere (/usr/bin) works on the installation its user chose once, which
// is remembered per user in the settings store.
class InstallationFolder {
public:
    // Where the folder came from, or why there is none.
    enum class Source {
        OwnFolder,  // the program's own folder holds an installation
        Remembered, // the folder remembered for this user holds one
        Chosen,     // the operator chose it in the folder dialog (and it is now remembered)
        Cancelled,  // the operator cancelled the folder dialog
        NoneNamed,  // without a window: nothing remembered
        Stale,      // without a window: the remembered folder holds none any more
    };
    struct Found {
        Source source = Source::NoneNamed;
        // The installation's folder; for Stale the folder remembered, for
        // NoneNamed and Cancelled the program's own folder.
        QString folder;

        bool found() const
        {
            return source == Source::OwnFolder || source == Source::Remembered || source == Source::Chosen;
        }
    };

    // Where the folder is remembered: application "fyear", section
    // "Installation", key "ProgramFolder".
    static const QString Section;
    static const QString Key;

    InstallationFolder(const FileSystem& files, SettingsStore& settings);

    // True when folder holds an installation: a Layouts or a Report folder,
    // or the Access database Data.mdb.
    bool holdsInstallation(const QString& folder) const;

    // Without asking: the program's own folder, else the remembered one.
    // Throws RunTimeError when the settings cannot be read.
    Found withoutAsking(const QString& ownFolder) const;

    // As withoutAsking, but when neither holds an installation the operator
    // is asked to choose one (starting in the remembered folder), told when
    // the chosen folder holds none and asked again, until a folder
    // holding one is chosen (remembered for the next start) or the dialog is
    // cancelled. A folder that cannot be remembered is still used, after a
    // notice that says so. Throws RunTimeError when the settings cannot be
    // read.
    Found asking(const QString& ownFolder, Reporter& reporter);

    // The one line that says, for NoneNamed or Stale, that no installation
    // was named and how to name one.
    static QString noneNamedLine(const Found& found);

    // The folder dialog's caption.
    static const QString ChooseCaption;
    // The message shown when the chosen folder holds no installation.
    static QString holdsNoneText(const QString& folder);

private:
    QString remembered() const;

    const FileSystem& files_;
    SettingsStore& settings_;
};

} // namespace fyear
