#pragma once

#include "platform/Paths.h"

#include <QDate>
#include <QString>

namespace fyear {

// What the installation's service tells the operator, as a value: what
// happened and what it names, never how it is shown. The views turn a notice
// into their own form (the window a message box, the windowless mode a
// "caption: text" line) in one place (views/MessageBoxes).
struct Notice {
    enum class Kind {
        // Choosing the version and connecting.
        NoVersionChosen,         // neither version is selected
        FileNotFound,            // path: a configuration file that is not there
        SettingsNumberNotSaved,  // detail: why the settings set number typed in was not saved
        DataFolderMissing,       // path: the database file; folder: its missing folder
        DataFileMissing,         // path: the database file that is not there
        DatabaseLocked,          // path: the database file; detail: the engine's description
        ConnectionFailed,        // detail: the failure's description, credentials taken out
        // Fatal stops: the program ends after them.
        SettingsNumberLimit,     // no settings set number after the last entry permitted
        ServerOrDatabaseMissing, // the settings set names no server or no database
        ConnectionTypeUnknown,   // the type file names no kind this program knows
        // The listing.
        NoActiveYear,            // no row of the table is the active year
        NextYearUnreadable,      // detail: why the next year could not be worked out
        // The rollover.
        NoNextYear,              // nothing listed to roll over
        NotTheFirstDay,          // the date guard refused: today is not the next year's first day
        OutsideCatchUp,          // from, to: the days a missed rollover may be caught up on
        RolloverFailed,          // detail: the failure's description
        BackupSaved,             // path: where the backup was saved; shown before the table changes
        Updated,                 // the new year is written
        BackupKept,              // path: the backup's full name, so that it can be put back
        // Where the installation is.
        FolderNotRemembered,     // detail: why the chosen folder could not be remembered
        HoldsNoInstallation,     // path: a chosen folder that holds no installation
    };

    Kind kind = Kind::Updated;
    QString path = {};
    QString folder = {};
    QString detail = {};
    QDate from = {};
    QDate to = {};
};

// What the window's message line and the notice BackupSaved say once the
// backup is on the disk: where the data it was made from lies.
inline QString backupSavedText(const QString& path)
{
    return QStringLiteral("Backup Saved To Disk Location") + u'\r' + paths::shownPath(path);
}

// A Yes/No question the service needs answered before it goes on.
struct Question {
    enum class Kind {
        Exit,    // whether to leave the program
        CatchUp, // tag, from, to: whether to catch up the missed rollover of that year now
    };

    Kind kind = Kind::Exit;
    QString tag = {};
    QDate from = {};
    QDate to = {};
};

// The operator as the service reaches them: each call returns once the view
// has shown the notice, or has the answer. The window and the windowless
// mode are its two implementations.
class Reporter {
public:
    virtual ~Reporter() = default;

    // Tells notice; the service goes on once it has been seen.
    virtual void tell(const Notice& notice) = 0;
    // True when the operator answers question Yes.
    virtual bool confirm(const Question& question) = 0;
    // The settings set number as the operator typed it ("1", "2"); "" when
    // the operator gave none.
    virtual QString settingsNumber() = 0;
    // A folder the operator chose as the installation's, starting in start
    // when it is one; "" when the choice was cancelled.
    virtual QString installationFolder(const QString& start) = 0;
};

} // namespace fyear
