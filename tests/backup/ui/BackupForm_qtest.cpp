// The real data backup window, offscreen: its controls, their places and the
// refusal of typing; the handlers behind it are tested through fakes.

#include "backup/BackupWindow.h"
#include "backup/ui/BackupForm.h"
#include "platform/qt/FormLayout.h"
#include "support/TestFonts.h"
#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"
#include "support/Fakes.h"
#include "support/WidgetChecks.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace fyear;

class BackupWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowHasItsCaptionAndClientArea();
    void controlsStandAtTheirPlaces_data();
    void controlsStandAtTheirPlaces();
    void everyCaptionFitsItsControl();
    void tabOrderFollowsTheDesign();
    void exitHasItsAccessKey();
    void optionsFormOneGroupStartingEmpty();
    void typingAndPastingChangeNothing();
    void buttonsReachTheHandlers();
    void invalidLocationTakesTheFocus();
    void exitClosesTheWindowOnlyOnYes_data();
    void exitClosesTheWindowOnlyOnYes();
    void whatAHandlerDoesNotTrapGoesToTheUntrappedPath();
    void beforeItIsWiredTheFormDoesNothing();

private:
    template <class W> W* control(const char* name) const
    {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }
    int px(int twips) const
    {
        return form::twipsToPixels(twips, QGuiApplication::primaryScreen()->logicalDotsPerInch());
    }

    bool tahoma = false;
    std::unique_ptr<test::FakeServices> fake;
    // Built as the entry builds them: the form, the handlers over it, the wiring.
    std::unique_ptr<Frm_BackUp> window;
    std::unique_ptr<BackUpWindow> handlers;
    QStringList untrapped;
};

void BackupWindowTest::initTestCase()
{
    // The font the program's windows are drawn in, as the program makes it available.
    tahoma = test::ensureTahoma();
}

void BackupWindowTest::init()
{
    fake = std::make_unique<test::FakeServices>();
    window = std::make_unique<Frm_BackUp>();
    handlers = std::make_unique<BackUpWindow>(fake->services(), *window);
    untrapped.clear();
    window->connectHandlers(*handlers, [this](const RunTimeError& error) { untrapped << error.description(); });
}

void BackupWindowTest::cleanup()
{
    handlers.reset();
    window.reset();
    fake.reset();
}

// The expected size comes from the design's twips. At 96 logical DPI, 6090 × 96 / 1440 = 406 and
// 2085 × 96 / 1440 = 139, which is why that DPI also gets a literal check.
void BackupWindowTest::windowHasItsCaptionAndClientArea()
{
    QCOMPARE(window->objectName(), QStringLiteral("Frm_BackUp"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Data BackUp"));
    QCOMPARE(window->size(), QSize(px(6090), px(2085)));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!window->windowIcon().isNull());
    if (QGuiApplication::primaryScreen()->logicalDotsPerInch() == 96.0)
        QCOMPARE(window->size(), QSize(406, 139));
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The window is centred on the screen's available area, with two pixels of slack for rounding.
    QVERIFY((window->geometry().center() - centre).manhattanLength() <= 2);
}

void BackupWindowTest::controlsStandAtTheirPlaces_data()
{
    // Each row's data tag is a control's object name. Its columns give the control's class kind,
    // caption, design rectangle in twips, font size in points and bold flag.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Chk_Tessel") << "radio" << "Mivra Tessel" << QRect(360, 200, 1575, 240) << 9.75 << false;
    QTest::newRow("Chk_Hospital") << "radio" << "Mivra System" << QRect(2400, 200, 1575, 240) << 9.75 << false;
    QTest::newRow("chk_Path") << "radio" << "Mivra Path" << QRect(4605, 200, 1335, 240) << 9.75 << false;
    QTest::newRow("Label3") << "label" << "Destination" << QRect(360, 600, 1065, 270) << 11.25 << false;
    // The two text boxes start empty and are the only bold controls.
    QTest::newRow("Location") << "text" << "" << QRect(1560, 600, 4155, 315) << 9.0 << true;
    QTest::newRow("Label1") << "label" << "File Name" << QRect(360, 1080, 960, 270) << 11.25 << false;
    QTest::newRow("FileName") << "text" << "" << QRect(1560, 1080, 4155, 315) << 9.0 << true;
    QTest::newRow("Command1") << "button" << "File Location" << QRect(1560, 1440, 1455, 400) << 11.25 << false;
    QTest::newRow("cmd_DataBackUp") << "button" << "Start Backup" << QRect(3060, 1440, 1575, 400) << 11.25 << false;
    // The caption keeps its "&" because text() returns it as set. The ampersand marks the access
    // key.
    QTest::newRow("CmdExit") << "button" << "E&xit" << QRect(4680, 1440, 975, 400) << 11.25 << false;
}

void BackupWindowTest::controlsStandAtTheirPlaces()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    QFETCH(qreal, points);
    QFETCH(bool, bold);

    // The data tag doubles as the object name looked up under the window.
    const QByteArray name = QTest::currentDataTag();
    QWidget* w = control<QWidget>(name.constData());
    QVERIFY(w);
    // Each control must be a direct child of the window, so the twip positions are window
    // coordinates.
    QCOMPARE(w->parentWidget(), window.get());
    // As designed, but never narrower than the caption needs.
    QCOMPARE(w->geometry(), QRect(px(twips.x()), px(twips.y()), std::max(px(twips.width()), form::captionWidth(*w)),
                                  px(twips.height())));
    QCOMPARE(w->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(w->font().pointSizeF(), points);
    QCOMPARE(w->font().bold(), bold);

    QString text;
    // The kind picks the class the control must be. Any kind not listed falls through to push
    // button, which must also start enabled.
    if (kind == u"radio") {
        QVERIFY(qobject_cast<QRadioButton*>(w));
        text = static_cast<QRadioButton*>(w)->text();
    } else if (kind == u"label") {
        QVERIFY(qobject_cast<QLabel*>(w));
        text = static_cast<QLabel*>(w)->text();
    } else if (kind == u"text") {
        QVERIFY(qobject_cast<QLineEdit*>(w));
        text = static_cast<QLineEdit*>(w)->text();
    } else {
        QVERIFY(qobject_cast<QPushButton*>(w));
        text = static_cast<QPushButton*>(w)->text();
        QVERIFY(w->isEnabled());
    }
    QCOMPARE(text, caption);
}

void BackupWindowTest::everyCaptionFitsItsControl()
{
    // Caption fit is measured on rendered controls, so the window is shown and exposed first.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const test::CaptionFit fit = test::captionFit(*window);
    // There are eight captioned controls: three options, two labels and three buttons. The two
    // text boxes carry none.
    QCOMPARE(fit.captioned, 8);
    QCOMPARE(fit.clipped, QStringList());
    // In the window's own font a grown label still ends before its box.
    if (tahoma) {
        QVERIFY(control<QLabel>("Label3")->geometry().right() < control<QLineEdit>("Location")->x());
        QVERIFY(control<QLabel>("Label1")->geometry().right() < control<QLineEdit>("FileName")->x());
    }
}

void BackupWindowTest::tabOrderFollowsTheDesign()
{
    // Chk_Tessel is last because the walk below starts at Chk_Hospital and stops when it wraps
    // back round.
    const QStringList expected = {
        QStringLiteral("Chk_Hospital"), QStringLiteral("chk_Path"), QStringLiteral("Location"),
        QStringLiteral("CmdExit"), QStringLiteral("cmd_DataBackUp"), QStringLiteral("Command1"),
        QStringLiteral("FileName"), QStringLiteral("Chk_Tessel"),
    };
    QStringList order;
    QWidget* w = control<QWidget>("Chk_Hospital");
    QVERIFY(w);
    // The focus chain is circular. The walk keeps only named widgets that take Tab focus, so
    // labels and the window itself drop out.
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() && w != window.get())
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != control<QWidget>("Chk_Hospital"));
    QCOMPARE(order, expected);
    QCOMPARE(control<QLabel>("Label1")->focusPolicy(), Qt::NoFocus);
    QCOMPARE(control<QLabel>("Label3")->focusPolicy(), Qt::NoFocus);
    // Before any input, focus rests on the first control in the tab order.
    QCOMPARE(window->focusWidget(), control<QWidget>("Chk_Hospital"));

    // Tab still moves on from the boxes that refuse typing.
    control<QWidget>("Location")->setFocus();
    // Tab from Location must land on CmdExit, its successor in the expected order.
    QTest::keyClick(control<QWidget>("Location"), Qt::Key_Tab);
    QCOMPARE(window->focusWidget(), control<QWidget>("CmdExit"));
}

void BackupWindowTest::exitHasItsAccessKey()
{
    // Alt+X comes from the "&x" in the caption "E&xit".
    QCOMPARE(control<QPushButton>("CmdExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
}

void BackupWindowTest::optionsFormOneGroupStartingEmpty()
{
    auto* tessel = control<QRadioButton>("Chk_Tessel");
    auto* hospital = control<QRadioButton>("Chk_Hospital");
    auto* path = control<QRadioButton>("chk_Path");
    // No option is checked when the form opens.
    QCOMPARE(window->selectedOption(), BackUpOption::None);
    QTest::mouseClick(hospital, Qt::LeftButton);
    QCOMPARE(window->selectedOption(), BackUpOption::Chk_Hospital);
    // The options are exclusive, so clicking one unchecks the others.
    QTest::mouseClick(path, Qt::LeftButton);
    QVERIFY(path->isChecked());
    QVERIFY(!hospital->isChecked() && !tessel->isChecked());
    // selectOption(None) must clear the group back to its starting state.
    window->selectOption(BackUpOption::None);
    QCOMPARE(window->selectedOption(), BackUpOption::None);
}

void BackupWindowTest::typingAndPastingChangeNothing()
{
    // The value is set from code, which the refusal must not block, so each box starts from a
    // known value.
    for (const char* name : {"Location", "FileName"}) {
        auto* box = control<QLineEdit>(name);
        QVERIFY(box);
        box->setText(QStringLiteral("D:\\Backups"));
        box->setFocus();
        box->setCursorPosition(3);
        // Nothing may change the value: typing at position 3, the editing keys, pasting by Ctrl+V
        // and Shift+Insert, or cutting by Ctrl+X after selecting all.
        QTest::keyClicks(box, QStringLiteral("typed"));
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(box, key);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("D:\\Backups"));

        // Nor through the context menu.
        std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        // "Cu" rather than "Cut" still matches a caption carrying a mnemonic such as "Cu&t".
        // QVERIFY2 names the offending action.
        for (const QAction* action : menu->actions())
            QVERIFY2(!(action->isEnabled() && (action->text().contains(u"Paste") || action->text().contains(u"Cu"))),
                     qPrintable(action->text()));
    }
}

void BackupWindowTest::buttonsReachTheHandlers()
{
    // A fixed clock makes the generated backup file name predictable.
    fake->clock.set(QDateTime(QDate(2027, 1, 5), QTime(9, 4, 7)));
    // The stored location carries a trailing CRLF, yet the box must show it trimmed. The folder is
    // added so the location exists.
    fake->files.addFile(QStringLiteral("C:\\Prog/Report/BackUpPath.dll"), QStringLiteral("D:\\Backups\r\n"));
    fake->files.addFolder(QStringLiteral("D:\\Backups"));
    fake->files.addFile(QStringLiteral("C:\\Prog/Layouts/DBBackup.dll"), QStringLiteral("sa:secret:SRV:Records"));

    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(control<QLineEdit>("Location")->text(), QStringLiteral("D:\\Backups"));
    QCOMPARE(control<QLineEdit>("FileName")->text(), QStringLiteral("50127090407.BAK"));

    QList<bool> enabledDuringStatement;
    // onShow runs while each dialog is up. Exactly one dialog appears, and Start Backup is
    // disabled while it shows.
    fake->dialogs.onShow = [&](const test::ShownDialog&) {
        enabledDuringStatement << control<QPushButton>("cmd_DataBackUp")->isEnabled();
    };
    QTest::mouseClick(control<QPushButton>("cmd_DataBackUp"), Qt::LeftButton);
    QCOMPARE(fake->database.executed(),
             QStringList{QStringLiteral("Backup Database [Records] To Disk ='D:\\Backups\\50127090407.BAK'")});
    QCOMPARE(fake->dialogs.texts(), QStringList{QStringLiteral("Backup Saved Successfuly To Disk: D:\\Backups")});
    QCOMPARE(enabledDuringStatement, QList<bool>{false});
    // Once the backup finishes, every button is enabled again.
    for (const char* name : {"Command1", "cmd_DataBackUp", "CmdExit"})
        QVERIFY(control<QPushButton>(name)->isEnabled());

    // Answering No lets the Exit question be checked without the window closing.
    fake->dialogs.answers.enqueue(MsgAnswer::No);
    QTest::mouseClick(control<QPushButton>("CmdExit"), Qt::LeftButton);
    QCOMPARE(fake->dialogs.shown.last().text, QStringLiteral("Do You Want to Exit!!!"));
}

void BackupWindowTest::invalidLocationTakesTheFocus()
{
    // A fresh form has no location, so the backup is refused before any statement and focus moves
    // to the Location box.
    QTest::mouseClick(control<QPushButton>("cmd_DataBackUp"), Qt::LeftButton);
    QCOMPARE(fake->dialogs.texts(), QStringList{QStringLiteral("Please Select a Valid Location.")});
    QCOMPARE(window->focusWidget(), control<QWidget>("Location"));
}

void BackupWindowTest::exitClosesTheWindowOnlyOnYes_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    // Answers are stored as int for the data column and queued as such.
    QTest::newRow("Yes") << int(MsgAnswer::Yes) << true;
    QTest::newRow("No") << int(MsgAnswer::No) << false;
}

void BackupWindowTest::exitClosesTheWindowOnlyOnYes()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QSignalSpy closed(window.get(), &Frm_BackUp::closed);
    fake->dialogs.answers.enqueue(answer);
    // A second question would be answered Yes, so that asking again shows.
    fake->dialogs.answers.enqueue(MsgAnswer::Yes);

    QTest::mouseClick(control<QPushButton>("CmdExit"), Qt::LeftButton);

    // Exactly one question appears, so a No is not followed by asking again.
    QCOMPARE(fake->dialogs.texts(), QStringList{QStringLiteral("Do You Want to Exit!!!")});
    QCOMPARE(closed.count(), closes ? 1 : 0);
    // Closing hides the window, so visibility is the opposite of closes.
    QCOMPARE(window->isVisible(), !closes);
    QVERIFY(untrapped.isEmpty());
}

void BackupWindowTest::whatAHandlerDoesNotTrapGoesToTheUntrappedPath()
{
    // The Exit question is the one box whose failure no handler traps.
    fake->dialogs.onShow = [](const test::ShownDialog& d) {
        if (d.text == QStringLiteral("Do You Want to Exit!!!"))
            throw RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("No display"));
    };
    QTest::mouseClick(control<QPushButton>("CmdExit"), Qt::LeftButton);
    QCOMPARE(untrapped, QStringList{QStringLiteral("No display")});

    // What the handlers trap themselves stays with them.
    QTest::mouseClick(control<QPushButton>("cmd_DataBackUp"), Qt::LeftButton);
    QCOMPARE(fake->dialogs.texts().last(), QStringLiteral("Please Select a Valid Location."));
    // The count is still one, because the Location failure was shown as a message and not
    // forwarded.
    QCOMPARE(untrapped.size(), 1);
}

void BackupWindowTest::beforeItIsWiredTheFormDoesNothing()
{
    // This form is never passed to connectHandlers. Clicks run nothing, typing is still refused,
    // no dialog reaches the fakes and the form stays enabled.
    Frm_BackUp bare;
    for (const char* name : {"Command1", "cmd_DataBackUp", "CmdExit"})
        QTest::mouseClick(bare.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    auto* location = bare.findChild<QLineEdit*>(QStringLiteral("Location"));
    location->setFocus();
    QTest::keyClicks(location, QStringLiteral("typed"));
    QCOMPARE(location->text(), QString());
    QVERIFY(fake->dialogs.shown.isEmpty());
    QVERIFY(bare.isEnabled());
}

QTEST_MAIN(BackupWindowTest)
#include "BackupForm_qtest.moc"
