/*
 * Implements Dialogs with modal Qt dialogs, each built on the stack, parented to owner() and run
 * with exec(). A message style is split by buttonsOf, iconOf and defaultButtonOf into a button
 * list, an icon and a default index. The Button pairs map each QMessageBox button back to the
 * answer number the caller receives. The text and file dialogs return an empty string or an empty
 * FileChoice when cancelled, and they return paths with native separators.
 */
#include "platform/qt/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QList>
#include <QMessageBox>

namespace fyear {

namespace {

// Pairs a Qt standard button with the answer number messageBox returns when that button is
// pressed.
struct Button {
    QMessageBox::StandardButton button;
    int answer;
};

// Any button set not listed falls to OK alone, so the list is never empty; messageBox relies on
// that for first() and last().
QList<Button> buttonsShownFor(MsgStyle style)
{
    using B = QMessageBox;
    switch (buttonsOf(style)) {
    case MsgStyle::OkCancel:
        return {{B::Ok, MsgAnswer::Ok}, {B::Cancel, QtDialogs::Cancel}};
    case MsgStyle::AbortRetryIgnore:
        return {{B::Abort, QtDialogs::Abort}, {B::Retry, QtDialogs::Retry}, {B::Ignore, QtDialogs::Ignore}};
    case MsgStyle::YesNoCancel:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}, {B::Cancel, QtDialogs::Cancel}};
    case MsgStyle::YesNo:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}};
    case MsgStyle::RetryCancel:
        return {{B::Retry, QtDialogs::Retry}, {B::Cancel, QtDialogs::Cancel}};
    default:
        return {{B::Ok, MsgAnswer::Ok}};
    }
}

// Exclamation maps to Qt's Warning icon; a style with no known icon shows none.
QMessageBox::Icon iconShownFor(MsgStyle style)
{
    switch (iconOf(style)) {
    case MsgStyle::Critical:
        return QMessageBox::Critical;
    case MsgStyle::Question:
        return QMessageBox::Question;
    case MsgStyle::Exclamation:
        return QMessageBox::Warning;
    case MsgStyle::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// An empty caption gives the application's title.
QString captionOr(const QString& caption)
{
    return caption.isEmpty() ? ApplicationTitle : caption;
}

} // namespace

// The active modal widget comes first, so a box opened from within another dialog sits over that
// dialog rather than over the main window.
QWidget* QtDialogs::owner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

int QtDialogs::messageBox(const QString& text, MsgStyle style, const QString& caption)
{
    QMessageBox box(owner());
    box.setWindowTitle(captionOr(caption));
    // Plain text, so a name that contains < or & shows as written instead of being read as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // A name shown in a box (a backup's, a file's) can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.setIcon(iconShownFor(style));
    const QList<Button> buttons = buttonsShownFor(style);
    for (const Button& b : buttons)
        box.addButton(b.button);
    const int defaultIndex = defaultButtonOf(style);
    // An index past the list falls back to the first button; for example, third-button default on
    // Yes/No (index 2, list of 2) makes Yes the default.
    box.setDefaultButton(buttons.value(defaultIndex, buttons.first()).button);
    box.exec();

    // When the pressed button matches no listed button, the two loops below choose the answer.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Button& b : buttons)
        if (b.button == pressed)
            return b.answer;
    // Closed without a button (Esc where the box allows none): the most
    // cautious answer the box offers.
    for (const Button& b : buttons)
        if (b.answer == Cancel || b.answer == MsgAnswer::No)
            return b.answer;
    // The list is searched in order, so Yes/No/Cancel gives No before Cancel. OK alone and
    // Abort/Retry/Ignore contain neither answer, so they answer with their last button: OK or
    // Ignore.
    return buttons.last().answer;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& caption, const QString& defaultText)
{
    QInputDialog dialog(owner());
    dialog.setWindowTitle(captionOr(caption));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // A cancelled prompt returns a null, empty string.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

FileChoice QtDialogs::chooseFile(const QString& preset)
{
    QFileDialog dialog(owner());
    // This dialog takes no caption and always shows the application title.
    dialog.setWindowTitle(ApplicationTitle);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The chosen name is only a base for the caller's own file name, so an
    // existing file there is no reason to ask.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(preset);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    // The second member is only the file's name, taken from Qt's form of the path:
    // "/home/a/report.txt" gives "report.txt".
    return {path, QFileInfo(dialog.selectedFiles().constFirst()).fileName()};
}

QString QtDialogs::chooseExistingFile(const QString& caption, const QString& start)
{
    QFileDialog dialog(owner());
    dialog.setWindowTitle(captionOr(caption));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // start is used only when it names an existing folder; otherwise the dialog opens where Qt
    // places it.
    if (!start.isEmpty() && QFileInfo(start).isDir())
        dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

QString QtDialogs::chooseFolder(const QString& caption, const QString& start)
{
    QFileDialog dialog(owner());
    dialog.setWindowTitle(captionOr(caption));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Directory mode lets a folder be accepted, and ShowDirsOnly hides plain files from the list.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!start.isEmpty() && QFileInfo(start).isDir())
        dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

} // namespace fyear
