/*
 * Exercises QtDialogs against real Qt dialogs. Before each blocking call, a test arms a polling
 * timer that finds the modal dialog once it opens, checks how it was set up, and answers or closes
 * it. whenShown must come before the QtDialogs call, because that call runs its own event loop and
 * only returns when the dialog closes; the timer fires inside that loop. A parameterised suite
 * maps MsgStyle combinations to the icon, buttons, caption and returned answer, including boxes
 * closed without a button. Further tests cover the default button, plain text, the input box, and
 * the save and folder dialogs, each accepted and cancelled.
 */
#include "platform/qt/QtDialogs.h"

#include "support/QStringPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace fyear {
namespace {

// Waits for the next modal dialog of type D, hands it to act (which looks at
// it and closes it) and stops. Gives up after a few seconds by closing
// whatever modal widget is open, so a test that goes wrong cannot hang.
template <typename D>
void whenShown(std::function<void(D*)> act)
{
    // The timer and the tick counter are on the heap because the lambda outlives this function;
    // the callback frees both itself, the timer through deleteLater since it is still inside its
    // own signal.
    auto* timer = new QTimer;
    auto* ticks = new int(0);
    timer->setInterval(10);
    // Polls every 10 ms, so with the limit of 500 polls below a test waits about five seconds for
    // its dialog.
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
        QWidget* modal = QApplication::activeModalWidget();
        D* dialog = qobject_cast<D*>(modal);
        // Keeps polling while no modal widget of type D is open, e.g. while the blocking call has
        // not shown its dialog yet; only polls without a dialog count toward the limit.
        if (!dialog && ++*ticks < 500)
            return;
        // The timer stops before act runs, so act runs once for one dialog.
        timer->stop();
        timer->deleteLater();
        delete ticks;
        if (dialog) {
            act(dialog);
        } else if (modal) {
            // Any other modal widget is closed so the blocking call can return rather than hang
            // the test.
            ADD_FAILURE() << "unexpected modal widget";
            modal->close();
        } else {
            ADD_FAILURE() << "no dialog appeared";
        }
    });
    timer->start();
}

// One row of the message box table: the style and caption passed to messageBox, what the box must
// show, which button the test presses, and the number messageBox must return.
struct BoxCase {
    const char* name;
    MsgStyle style;
    const char* caption;
    QMessageBox::Icon icon;
    // Compared with QMessageBox::standardButtons, so the set must match exactly, not just contain
    // these.
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press; // NoButton: close the box instead
    // Compared with messageBox's int result; rows take it from MsgAnswer or from the QtDialogs
    // constants.
    int answer;
};

// Lets gtest print a failing case as its style number and caption instead of raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << "style " << toInt(c.style) << " caption \"" << c.caption << '"';
}

class MessageBoxStyles : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxStyles, ShowIconButtonsAndCaptionAndReturnTheAnswer)
{
    const BoxCase& c = GetParam();
    // An empty caption expects ApplicationTitle as the window title, as in "OkOnly"; a non-empty
    // one such as "Information..." must appear as given.
    const QString expectedCaption = *c.caption ? QString::fromLatin1(c.caption) : ApplicationTitle;
    // Set only when a QMessageBox was found, so a messageBox that returns without showing one
    // fails here.
    bool seen = false;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        seen = true;
        EXPECT_EQ(box->text(), QStringLiteral("File not Found. C:\\Prog\\Layouts\\DBType.dll"));
        EXPECT_EQ(box->windowTitle(), expectedCaption);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        // NoButton closes the box through the window, which checks the answer for a dismissed box:
        // "CriticalYesNoClosed" must give No, "OkCancelClosed" Cancel and "InformationClosed" Ok.
        if (c.press == QMessageBox::NoButton)
            box->close();
        else
            box->button(c.press)->click();
    });
    QtDialogs dialogs;
    const int answer = dialogs.messageBox(QStringLiteral("File not Found. C:\\Prog\\Layouts\\DBType.dll"), c.style,
                                          QString::fromLatin1(c.caption));
    EXPECT_TRUE(seen);
    EXPECT_EQ(answer, c.answer);
}

using B = QMessageBox;
using S = MsgStyle;
// The last argument names each instance after the row's name field, so failures read as e.g.
// QtDialogs/MessageBoxStyles.CriticalYesNoAnsweredNo.
INSTANTIATE_TEST_SUITE_P(
    QtDialogs, MessageBoxStyles,
    ::testing::Values(
        BoxCase{"OkOnly", S::OkOnly, "", B::NoIcon, B::Ok, B::Ok, MsgAnswer::Ok},
        BoxCase{"CriticalWithCaption", S::Critical, "Information...", B::Critical, B::Ok, B::Ok, MsgAnswer::Ok},
        BoxCase{"CriticalYesNoAnsweredYes", S::Critical | S::YesNo, "System Shutdown",
                B::Critical, B::Yes | B::No, B::Yes, MsgAnswer::Yes},
        BoxCase{"CriticalYesNoAnsweredNo", S::Critical | S::YesNo, "System Shutdown",
                B::Critical, B::Yes | B::No, B::No, MsgAnswer::No},
        BoxCase{"CriticalYesNoClosed", S::Critical | S::YesNo, "",
                B::Critical, B::Yes | B::No, B::NoButton, MsgAnswer::No},
        BoxCase{"Exclamation", S::Exclamation, "", B::Warning, B::Ok, B::Ok, MsgAnswer::Ok},
        BoxCase{"InformationWithCaption", S::Information, "Information...",
                B::Information, B::Ok, B::Ok, MsgAnswer::Ok},
        BoxCase{"InformationClosed", S::Information, "", B::Information, B::Ok, B::NoButton, MsgAnswer::Ok},
        BoxCase{"YesNoQuestion", S::YesNo | S::Question, "", B::Question, B::Yes | B::No, B::Yes, MsgAnswer::Yes},
        BoxCase{"YesNoCancelCancelled", S::YesNoCancel, "",
                B::NoIcon, B::Yes | B::No | B::Cancel, B::Cancel, QtDialogs::Cancel},
        BoxCase{"OkCancelClosed", S::OkCancel, "", B::NoIcon, B::Ok | B::Cancel, B::NoButton, QtDialogs::Cancel},
        BoxCase{"AbortRetryIgnoreRetried", S::AbortRetryIgnore, "",
                B::NoIcon, B::Abort | B::Retry | B::Ignore, B::Retry, QtDialogs::Retry}),
    [](const auto& info) { return std::string(info.param.name); });

// Both halves click Yes so only the default differs: DefaultButton2 makes No, the second of Yes
// and No, the default, and without it Yes is the default.
TEST(QtDialogs, TheStyleChoosesTheDefaultButton)
{
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        defaultButton = box->standardButton(box->defaultButton());
        box->button(QMessageBox::Yes)->click();
    });
    QtDialogs().messageBox(QStringLiteral("Do You Want to Exit!!!"), MsgStyle::YesNo | MsgStyle::DefaultButton2, QString());
    EXPECT_EQ(defaultButton, QMessageBox::No);

    whenShown<QMessageBox>([&](QMessageBox* box) {
        defaultButton = box->standardButton(box->defaultButton());
        box->button(QMessageBox::Yes)->click();
    });
    QtDialogs().messageBox(QStringLiteral("Do You Want to Exit!!!"), MsgStyle::Critical | MsgStyle::YesNo, QString());
    EXPECT_EQ(defaultButton, QMessageBox::Yes);
}

// Markup in the message must show literally; with PlainText the tags are not rendered as bold.
TEST(QtDialogs, TheMessageTextIsPlainText)
{
    whenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::Ok)->click();
    });
    QtDialogs().messageBox(QStringLiteral("<b>not bold</b>"), MsgStyle::OkOnly, QString());
}

// The prompt, the title and the preset text are checked, then " 2 " is typed and must come back
// with its spaces kept.
TEST(QtDialogs, InputBoxReturnsTheAnswerOrEmptyWhenCancelled)
{
    whenShown<QInputDialog>([](QInputDialog* dialog) {
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Enter the database type number"));
        EXPECT_EQ(dialog->windowTitle(), ApplicationTitle);
        EXPECT_EQ(dialog->textValue(), QStringLiteral("1"));
        dialog->setTextValue(QStringLiteral(" 2 "));
        dialog->accept();
    });
    QtDialogs dialogs;
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Enter the database type number"), QString(), QStringLiteral("1")),
              QStringLiteral(" 2 "));

    // Cancelling returns an empty string even after text was typed, and a given title such as
    // "Settings" replaces ApplicationTitle.
    whenShown<QInputDialog>([](QInputDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Settings"));
        dialog->setTextValue(QStringLiteral("typed, then cancelled"));
        dialog->reject();
    });
    const QString cancelled = dialogs.inputBox(QStringLiteral("Number?"), QStringLiteral("Settings"), QString());
    EXPECT_TRUE(cancelled.isEmpty());
}

// The given text becomes the preset file name of a save dialog that does not ask before
// overwriting.
TEST(QtDialogs, FileDialogIsASaveDialogPresetWithTheText)
{
    QTemporaryDir dir;
    const QString chosen = dir.path() + QStringLiteral("/weekly");
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->selectedFiles().value(0).section(u'/', -1), QStringLiteral(".Bak"));
        dialog->selectFile(chosen);
        // Goes through the QDialog base accept so the dialog closes with the file chosen by
        // selectFile.
        static_cast<QDialog*>(dialog)->accept();
    });
    QtDialogs dialogs;
    const FileChoice choice = dialogs.chooseFile(QStringLiteral(".Bak"));
    // The path comes back in native separators and the title is its last part, here "weekly";
    // cancelling below leaves both empty.
    EXPECT_EQ(choice.path, QDir::toNativeSeparators(chosen));
    EXPECT_EQ(choice.title, QStringLiteral("weekly"));

    whenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    const FileChoice none = dialogs.chooseFile(QStringLiteral(".Bak"));
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_TRUE(none.title.isEmpty());
}

// The folder dialog must open on the start folder, list folders only, and return the typed folder
// in native separators.
TEST(QtDialogs, FolderDialogShowsFoldersOnlyFromTheStartAndReturnsTheChoice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mivra")));
    const QString chosen = dir.path() + QStringLiteral("/mivra");
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
        // Typed, as an operator would: selectFile leaves alone a name box
        // that has the focus.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    QtDialogs dialogs;
    EXPECT_EQ(dialogs.chooseFolder(QStringLiteral("Choose"), dir.path()), QDir::toNativeSeparators(chosen));

    whenShown<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), ApplicationTitle);
        dialog->reject();
    });
    // With an empty title the dialog shows ApplicationTitle, and cancelling gives an empty string
    // even when the start folder does not exist.
    EXPECT_EQ(dialogs.chooseFolder(QString(), dir.path() + QStringLiteral("/gone")), QString());
}

} // namespace
} // namespace fyear
