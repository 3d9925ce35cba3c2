#include "backup/BackupWindow.h"

#include "backup/BackupNames.h"
#include "environment/BackupText.h"
#include "environment/ConfigurationText.h"
#include "environment/ConnectionStrings.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "platform/Secrets.h"

#include <QStringList>

#include <algorithm>

namespace fyear {

BackUpWindow::BackUpWindow(Services services, BackUpView& view) : services_(services), view_(view) {}

void BackUpWindow::Location_KeyPress(int& KeyAscii)
{
    KeyAscii = 0;
}

void BackUpWindow::FileName_KeyPress(int& KeyAscii)
{
    KeyAscii = 0;
}

void BackUpWindow::Command1_Click()
{
    // Nothing here may end the program: an unreadable default destination file
    // or a chosen path without a folder is told and the window stays usable.
    try {
        outcome_ = fileLocation();
    } catch (const RunTimeError& e) {
        services_.dialogs.messageBox(e.description(), MsgStyle::OkOnly, QString());
        outcome_ = BackUpOutcome::Failed;
    }
}

BackUpOutcome BackUpWindow::fileLocation()
{
    const QString defaultDestination = programPath(DefaultDestinationFile);
    if (services_.files.fileListed(defaultDestination)) {
        const QString folder = withoutTrailingLineEnds(services_.files.readAll(defaultDestination));
        view_.setLocationText(folder);
        view_.setFileNameText(generatedBackupFileName(services_.clock.now()));
        return BackUpOutcome::Done;
    }

    const FileChoice choice = services_.dialogs.chooseFile(QStringLiteral(".Bak"));
    if (choice.path.isEmpty())
        return BackUpOutcome::None;
    // The native dialog answers with "/" on Linux, an installation's files with "\".
    const qsizetype separator = std::max(choice.path.lastIndexOf(u'\\'), choice.path.lastIndexOf(u'/'));
    if (separator < 0)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("The chosen file has no folder: ") + choice.path);
    view_.setLocationText(choice.path.left(separator));
    view_.setFileNameText(chosenBackupFileName(choice.title));
    return BackUpOutcome::Done;
}

bool BackUpWindow::PrepareBackUp()
{
    const QString location = view_.locationText();
    if (!services_.files.folderExists(location)) {
        services_.dialogs.messageBox(QStringLiteral("Please Select a Valid Location."),
                                     MsgStyle::OkOnly | MsgStyle::Critical, QString());
        view_.focusLocation();
        return false;
    }

    const QString settingsFile = programPath(ServerSettingsFile);
    if (!services_.files.fileListed(settingsFile)) {
        services_.dialogs.messageBox(QStringLiteral("Supported File not exist!!!"),
                                     MsgStyle::OkOnly | MsgStyle::Critical, QString());
        return false;
    }

    keepSecretsOutOfCoreFiles();
    const QStringList pieces = withoutTrailingLineEnds(services_.files.readAll(settingsFile)).split(u':');
    // Each value is stored as soon as it is read: a file with too few fields
    // leaves the ones before the missing field in place.
    QString* const targets[] = {&BackUpUserId, &BackUpPassword, &BackUpServer, &BackUpDatabase};
    for (qsizetype i = 0; i < 4; ++i) {
        if (i >= pieces.size())
            throw RunTimeError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        *targets[i] = trimSpaces(pieces[i]);
    }
    return true;
}

void BackUpWindow::EnableButtons(bool enabled)
{
    view_.setButtonEnabled(BackUpButton::Command1, enabled);
    view_.setButtonEnabled(BackUpButton::cmd_DataBackUp, enabled);
    view_.setButtonEnabled(BackUpButton::CmdExit, enabled);
}

void BackUpWindow::cmd_DataBackUp_Click()
{
    outcome_ = startBackup();
}

BackUpOutcome BackUpWindow::startBackup()
{
    // The earlier file of the chosen name, moved aside until the server has
    // written the new one; "" when there was none.
    QString earlier;
    try {
        if (!PrepareBackUp())
            return BackUpOutcome::Refused;
        earlier = setEarlierBackupAside();
        db = services_.connections.createConnection();
        db->open(backUpConnectionString(BackUpServer, BackUpDatabase, BackUpUserId, BackUpPassword));
        db->setCommandTimeout(NoTimeLimit);
        EnableButtons(false);
        db->execute(backUpStatement(BackUpDatabase, view_.locationText(), view_.fileNameText()));
    } catch (const RunTimeError& e) {
        EnableButtons(true);
        QString text = ConnectionStrings::withoutCredentials(e.description(), {BackUpPassword}, {BackUpUserId});
        if (!earlier.isEmpty())
            text += u' ' + putEarlierBackupBack(earlier);
        services_.dialogs.messageBox(text, MsgStyle::OkOnly, QString());
        return BackUpOutcome::Failed;
    }
    // The server has written the new file: the earlier one is no longer needed.
    QString notRemoved;
    if (!earlier.isEmpty()) {
        try {
            services_.files.deleteFile(earlier);
        } catch (const RunTimeError& e) {
            notRemoved = QStringLiteral("The earlier backup could not be removed (%1); it is kept as %2.")
                             .arg(e.description(), paths::shownPath(earlier));
        }
    }
    services_.dialogs.messageBox(QStringLiteral("Backup Saved Successfuly To Disk: ") + view_.locationText(),
                                 MsgStyle::OkOnly | MsgStyle::Information, QStringLiteral("Information..."));
    if (!notRemoved.isEmpty())
        services_.dialogs.messageBox(notRemoved, MsgStyle::OkOnly | MsgStyle::Exclamation, QString());
    EnableButtons(true);
    return BackUpOutcome::Done;
}

QString BackUpWindow::chosenFile() const
{
    return view_.locationText() + u'\\' + view_.fileNameText();
}

QString BackUpWindow::setEarlierBackupAside()
{
    const QString chosen = chosenFile();
    if (!services_.files.fileExists(chosen))
        return QString();
    // A name of its own in the same folder, claimed before the file takes it,
    // so that nothing else is ever replaced; written to the disk before the
    // server is asked to write, so that a crash leaves the earlier backup
    // under one of its two names.
    QString aside = chosen + QStringLiteral(".previous");
    for (int attempt = 2; !services_.files.createNewFile(aside); ++attempt)
        aside = chosen + QStringLiteral(".previous-%1").arg(attempt);
    try {
        services_.files.renameFile(chosen, aside);
    } catch (const RunTimeError&) {
        try {
            services_.files.deleteFile(aside);
        } catch (const RunTimeError&) {
            // The empty claim stays; the earlier backup is still where it was.
        }
        throw;
    }
    services_.files.flushFile(aside);
    return aside;
}

QString BackUpWindow::putEarlierBackupBack(const QString& aside)
{
    const QString chosen = chosenFile();
    try {
        // Whatever a failed backup left under the chosen name is no backup.
        services_.files.renameFile(aside, chosen);
        services_.files.flushFile(chosen);
    } catch (const RunTimeError& e) {
        if (services_.files.fileExists(aside))
            return QStringLiteral("The earlier backup could not be put back (%1); it is kept as %2.")
                .arg(e.description(), paths::shownPath(aside));
        return QStringLiteral("The earlier backup was put back as %1, but it may not be on the disk yet (%2).")
            .arg(paths::shownPath(chosen), e.description());
    }
    return QStringLiteral("The earlier backup was put back as %1.").arg(paths::shownPath(chosen));
}

BackUpExit BackUpWindow::CmdExit_Click()
{
    const int answer = services_.dialogs.messageBox(QStringLiteral("Do You Want to Exit!!!"),
                                                    MsgStyle::YesNo | MsgStyle::Critical, QString());
    return answer == MsgAnswer::Yes ? BackUpExit::EndProgram : BackUpExit::StayOpen;
}

QString BackUpWindow::programPath(const QString& literal) const
{
    return services_.program.programFolder() + literal;
}

} // namespace fyear
