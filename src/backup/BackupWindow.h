#pragma once

#include "backup/BackupView.h"
#include "platform/Connection.h"
#include "platform/Services.h"

#include <QString>

#include <memory>

namespace fyear {

// What a File Location or Start Backup click came to, for a front end that
// reports it rather than shows it (the windowless mode's exit status). The
// operator learns the same from the messages; this is the value to decide on.
enum class BackUpOutcome {
    // Nothing done and nothing told: no command yet, or the file dialog was
    // closed without a choice.
    None,
    // File Location filled both boxes; Start Backup had the server write the file.
    Done,
    // A check before the backup said no: no valid destination folder, or no
    // server settings file. Nothing was connected.
    Refused,
    // An error was told: a file that could not be read or deleted, a chosen
    // path without a folder, too few settings, the connection or the backup.
    Failed,
};

// What the operator answered to "Do You Want to Exit!!!": the front end that
// runs the window ends the program at once on EndProgram, asking nothing more.
enum class BackUpExit {
    // Answered No: the window stays as it was.
    StayOpen,
    // Answered Yes: the program is to end with ExitStatus::Ok.
    EndProgram,
};

// The handlers and routines of the data backup window `Frm_BackUp`: it names a
// backup file in a folder of the operator's choice and has the SQL Server named
// in its own settings file write a backup of a database there. The window is
// self-contained: it reads its own two settings files and owns its own
// connection, and shares nothing with the financial year window.
//
// The controls are reached through view; the Qt form and the windowless front
// end both drive the same handlers. Window thread only.
class BackUpWindow {
public:
    BackUpWindow(Services services, BackUpView& view);

    // --- Event handlers -----------------------------------------------------

    // Typing into either text box is refused: the character becomes 0 (none).
    void Location_KeyPress(int& KeyAscii);
    void FileName_KeyPress(int& KeyAscii);
    // "File Location": the default destination file's folder with a generated
    // name, or a file chosen in the file dialog. Failures are shown, never thrown.
    void Command1_Click();
    // "Start Backup": checks, connects and has the server write the backup;
    // every failure is shown with its description and the buttons enabled again.
    void cmd_DataBackUp_Click();
    // "E&xit": asks whether to end the program and returns the answer; the
    // program itself is ended by whoever runs the window.
    [[nodiscard]] BackUpExit CmdExit_Click();

    // What the last File Location or Start Backup came to (None before either).
    BackUpOutcome outcome() const { return outcome_; }

    // The two settings files, below the program folder.
    static inline const QString DefaultDestinationFile = QStringLiteral("/Report/BackUpPath.dll");
    static inline const QString ServerSettingsFile = QStringLiteral("/Layouts/DBBackup.dll");

private:
    // The checks before a backup: destination folder, the server settings.
    // False after telling the operator why; throws RunTimeError for a
    // settings file that cannot be read or has too few fields.
    bool PrepareBackUp();
    // The chosen folder and file name, as the server is told them.
    QString chosenFile() const;
    // An earlier file under the chosen name is kept, moved aside under a
    // name of its own in the same folder (written to the disk), until the
    // server has written the new one; the server is then given a name where
    // no file stands. Returns that name, "" when there was no earlier file.
    // Throws RunTimeError when it cannot be moved (it then stays where it was).
    QString setEarlierBackupAside();
    // After a failed backup: the earlier file back under the chosen name.
    // Returns the sentence that tells the operator where it is.
    QString putEarlierBackupBack(const QString& aside);
    void EnableButtons(bool enabled);

    // The bodies of File Location and Start Backup: every way out says what
    // the command came to.
    BackUpOutcome fileLocation();
    BackUpOutcome startBackup();
    QString programPath(const QString& literal) const;

    Services services_;
    BackUpView& view_;

    QString BackUpUserId;
    QString BackUpPassword;
    QString BackUpServer;
    QString BackUpDatabase;
    // The connection of the last Start Backup that got as far as making one;
    // it stays open with the window until the next Start Backup replaces it.
    std::unique_ptr<Connection> db;
    BackUpOutcome outcome_ = BackUpOutcome::None;
};

} // namespace fyear
