/*
 * Turns each notice and question into the text, icon style and caption of one message box, then
 * shows it through Dialogs. The two messageOf overloads each switch on the kind and return a
 * ShownMessage. MessageBoxes::tell and confirm call them and pass the result to
 * dialogs_.messageBox, and confirm reads only Yes as true. The other two members ask for a
 * settings number and an installation folder through the same Dialogs. Question dates go through
 * RegionalSettings, while OutsideCatchUp writes its dates in ISO form.
 */
#include "views/MessageBoxes.h"

#include "environment/InstallationFolder.h"
#include "platform/MenuEntries.h"
#include "platform/Paths.h"
#include "platform/RegionalSettings.h"

namespace fyear {

namespace {
// Caption shared by FileNotFound and BackupSaved; most other kinds pass an empty QString instead.
const QString Information = QStringLiteral("Information...");
}

// Each case returns straight away. Paths go through paths::shownPath before the operator sees
// them, and several kinds show notice.detail, text built by whoever raised the notice.
ShownMessage messageOf(const Notice& notice)
{
    using Kind = Notice::Kind;
    switch (notice.kind) {
    case Kind::NoVersionChosen:
        return {QStringLiteral("Please Select Software Version."), MsgStyle::OkOnly, QString()};
    case Kind::FileNotFound:
        // The trailing space in the literal separates the sentence from the appended path.
        return {QStringLiteral("File not Found. ") + paths::shownPath(notice.path), MsgStyle::Critical, Information};
    case Kind::SettingsNumberNotSaved:
        return {notice.detail, MsgStyle::Exclamation, QString()};
    case Kind::DataFolderMissing:
        // %1 is the folder and %2 is the database path, both passed through shownPath. Lines end
        // in \r\n here, as in every other multi-line text in this file.
        return {QStringLiteral("The folder %1 does not exist, so the database %2 cannot be opened.\r\nCheck the "
                               "installation's program folder and its path file (Layouts\\MivraPath.txt).")
                    .arg(paths::shownPath(notice.folder), paths::shownPath(notice.path)),
                MsgStyle::OkOnly, QString()};
    case Kind::DataFileMissing:
        return {paths::shownPath(notice.path) + QStringLiteral("\r\nNot Found software requires this file to run properly"),
                MsgStyle::OkOnly, QString()};
    case Kind::DatabaseLocked:
        return {QStringLiteral("The database %1 is in use: another program holds it locked (%2).\r\nClose the other "
                               "programs that use it, on this computer and on the others, then try again.")
                    .arg(paths::shownPath(notice.path), notice.detail),
                MsgStyle::OkOnly, QString()};
    case Kind::ConnectionFailed:
        // The caller's detail comes first and the vendor line is appended after it.
        return {notice.detail + QStringLiteral("\r\nContact your application vendor"), MsgStyle::OkOnly, QString()};
    case Kind::SettingsNumberLimit:
        // This is the only kind whose caption is "System Shutdown".
        return {QStringLiteral("Please Try Again, Maximum Limit Exceeded."), MsgStyle::Critical,
                QStringLiteral("System Shutdown")};
    case Kind::ServerOrDatabaseMissing:
        return {QStringLiteral("Check database or Server name "), MsgStyle::Critical, QString()};
    case Kind::ConnectionTypeUnknown:
        return {QStringLiteral("Connection Type not Found."), MsgStyle::Critical, QString()};
    case Kind::NoActiveYear:
        return {QStringLiteral("Please Contact Your Vendor!!!"), MsgStyle::Critical, QString()};
    case Kind::NextYearUnreadable:
        return {notice.detail, MsgStyle::Critical, QString()};
    case Kind::NoNextYear:
        return {QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated."), MsgStyle::Critical,
                QString()};
    case Kind::NotTheFirstDay:
        return {QStringLiteral("You Can not Update Financial Year\r\nCheck Your System Date."), MsgStyle::Critical,
                QString()};
    case Kind::OutsideCatchUp:
        // These dates ignore the regional settings and always come out in ISO yyyy-MM-dd form.
        return {QStringLiteral("You Can not Catch Up Financial Year\r\nA missed rollover can be caught up after the "
                               "next Financial Year's first day (%1) up to its last day (%2) only.")
                    .arg(notice.from.toString(Qt::ISODate), notice.to.toString(Qt::ISODate)),
                MsgStyle::Critical, QString()};
    case Kind::RolloverFailed:
        return {notice.detail, MsgStyle::OkOnly, QString()};
    case Kind::BackupSaved:
        // The text comes from backupSavedText(path) and shares the Information caption with
        // FileNotFound.
        return {backupSavedText(notice.path), MsgStyle::Information, Information};
    case Kind::Updated:
        return {QStringLiteral("Financial Year Updated Successfully!!!"), MsgStyle::Exclamation, QString()};
    case Kind::BackupKept:
        // %2 is the restore menu entry's name as menu_entries gives it, so the text names the same
        // entry the menu shows.
        return {QStringLiteral("The database as it was before the rollover is kept as:\r\n%1\r\nTo put it back, start "
                               "\"%2\" from the menu and choose this file.")
                    .arg(paths::shownPath(notice.path), menu_entries::restore()),
                MsgStyle::Information, QStringLiteral("Backup")};
    case Kind::FolderNotRemembered:
        return {QStringLiteral("The installation's folder could not be remembered for the next start: %1")
                    .arg(notice.detail),
                MsgStyle::Exclamation, QString()};
    case Kind::HoldsNoInstallation:
        // The Application test expects this text to begin with the native-separator folder
        // followed by " holds no installation".
        return {InstallationFolder::holdsNoneText(notice.path), MsgStyle::Exclamation, QString()};
    }
    // Reached when the kind matches no case above; detail is then shown in a plain OK box.
    return {notice.detail, MsgStyle::OkOnly, QString()};
}

// Each style here combines an icon flag and the Yes/No buttons with |.
ShownMessage messageOf(const Question& question, const RegionalSettings& regional)
{
    switch (question.kind) {
    case Question::Kind::Exit:
        return {QStringLiteral("Do You Want to Exit!!!"), MsgStyle::Critical | MsgStyle::YesNo, QString()};
    case Question::Kind::CatchUp: {
        // Formats with the regional short date, the same form the listing uses.
        const auto shown = [&regional](const QDate& date) { return regional.formatDate(date); };
        // question.from fills both %1, the day the rollover was due, and %3, the start of the new
        // year's range. tag names the year in %2.
        return {QStringLiteral("The rollover due on %1 did not run.\r\nCatch it up now? The database is backed up "
                               "first; then the financial year %2 (%3 to %4) is added and every other year is marked "
                               "inactive, as on its first day.")
                    .arg(shown(question.from), question.tag, shown(question.from), shown(question.to)),
                MsgStyle::Question | MsgStyle::YesNo, QStringLiteral("Catch up")};
    }
    }
    // Fallback for an unmatched kind: empty text, but still a Yes/No question.
    return {QString(), MsgStyle::Question | MsgStyle::YesNo, QString()};
}

// Both are kept as references, so dialogs and regional must outlive this object.
MessageBoxes::MessageBoxes(Dialogs& dialogs, const RegionalSettings& regional) : dialogs_(dialogs), regional_(regional)
{
}

void MessageBoxes::tell(const Notice& notice)
{
    const ShownMessage shown = messageOf(notice);
    // The button pressed is ignored for notices.
    dialogs_.messageBox(shown.text, shown.style, shown.caption);
}

bool MessageBoxes::confirm(const Question& question)
{
    const ShownMessage shown = messageOf(question, regional_);
    // Only Yes counts as consent; any other answer, such as the console's No, returns false.
    return dialogs_.messageBox(shown.text, shown.style, shown.caption) == MsgAnswer::Yes;
}

QString MessageBoxes::settingsNumber()
{
    // Asks with no default value and an empty caption. The typed text is returned unchecked; the
    // caller validates it.
    return dialogs_.inputBox(QStringLiteral("Enter Database Type 1 or 2"), QString(), QString());
}

QString MessageBoxes::installationFolder(const QString& start)
{
    // start is the folder the dialog opens on. The Application test expects it to be the
    // remembered folder when the operator is asked again.
    return dialogs_.chooseFolder(InstallationFolder::ChooseCaption, start);
}

} // namespace fyear
