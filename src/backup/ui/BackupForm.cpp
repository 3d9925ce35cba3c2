/*
 * Builds the Qt form of the data backup window and forwards its events to BackUpWindow once
 * connectHandlers has run. The constructor places each control from a table of twip positions
 * scaled by the screen's dpi, makes both text boxes read-only and filters their key presses.
 * Button clicks and filtered key presses go through run, which hands any RunTimeError to the
 * untrapped-error callback instead of letting it unwind into Qt. The BackUpView methods map the
 * enum values to the matching widgets; selectOption with None unchecks all three radio buttons.
 */
#include "backup/ui/BackupForm.h"

#include "backup/BackupWindow.h"
#include "platform/RunTimeError.h"
#include "platform/qt/FormLayout.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include <utility>

namespace fyear {

namespace {

// The character a key press types, as the window's key-press handlers see it;
// 0 for keys that type nothing (arrows, modifiers) and for Tab, which moves
// the focus on.
int typedCharacter(const QKeyEvent& event)
{
    // Backspace, Return and Escape are given their control codes 8, 13 and 27 directly rather than
    // taken from event.text().
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    const QString text = event.text();
    // Only the first character of the typed text is handed on; an empty text gives 0.
    return text.isEmpty() ? 0 : text.front().unicode();
}

} // namespace

Frm_BackUp::Frm_BackUp(QWidget* parent)
    : QWidget(parent),
      Chk_Tessel(new QRadioButton(QStringLiteral("Mivra Tessel"), this)),
      Chk_Hospital(new QRadioButton(QStringLiteral("Mivra System"), this)),
      chk_Path(new QRadioButton(QStringLiteral("Mivra Path"), this)),
      Label3(new QLabel(QStringLiteral("Destination"), this)),
      Location(new QLineEdit(this)),
      Label1(new QLabel(QStringLiteral("File Name"), this)),
      FileName(new QLineEdit(this)),
      Command1(new QPushButton(QStringLiteral("File Location"), this)),
      cmd_DataBackUp(new QPushButton(QStringLiteral("Start Backup"), this)),
      CmdExit(new QPushButton(QStringLiteral("E&xit"), this))
{
    setObjectName(QStringLiteral("Frm_BackUp"));
    setWindowTitle(QStringLiteral("Data BackUp"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the layout falls back to 96 dpi. A twip is 1/1440 inch, so at 96
    // dpi the 6090-twip width becomes about 406 pixels.
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    using form::tahoma;
    const form::ControlPlace places[] = {
        {Chk_Tessel, "Chk_Tessel", 360, 200, 1575, 240, 9, tahoma(9.75)},
        {Chk_Hospital, "Chk_Hospital", 2400, 200, 1575, 240, 0, tahoma(9.75)},
        {chk_Path, "chk_Path", 4605, 200, 1335, 240, 1, tahoma(9.75)},
        {Label3, "Label3", 360, 600, 1065, 270, 6, tahoma(11.25)},
        {Location, "Location", 1560, 600, 4155, 315, 2, tahoma(9, true)},
        {Label1, "Label1", 360, 1080, 960, 270, 8, tahoma(11.25)},
        {FileName, "FileName", 1560, 1080, 4155, 315, 7, tahoma(9, true)},
        {Command1, "Command1", 1560, 1440, 1455, 400, 5, tahoma(11.25)},
        {cmd_DataBackUp, "cmd_DataBackUp", 3060, 1440, 1575, 400, 4, tahoma(11.25)},
        {CmdExit, "CmdExit", 4680, 1440, 975, 400, 3, tahoma(11.25)},
    };
    form::placeControls(*this, places, dpi);
    setFixedSize(form::twipsToPixels(6090, dpi), form::twipsToPixels(2085, dpi));

    // The boxes are filled only by File Location: typing is refused by the
    // key-press handlers, and read-only also keeps out pasting, dropping and
    // Delete, which type no character.
    for (QLineEdit* box : {Location, FileName}) {
        box->setReadOnly(true);
        // The form filters the boxes' key presses itself so that eventFilter can route them to the
        // handlers.
        box->installEventFilter(this);
    }

    // Centring comes after setFixedSize, so rect() already has the window's final size.
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    Chk_Hospital->setFocus();
}

Frm_BackUp::~Frm_BackUp() = default;

void Frm_BackUp::connectHandlers(BackUpWindow& handlers, UntrappedError untrapped)
{
    // eventFilter checks this pointer for null, so key presses before this call pass to the boxes
    // untouched.
    handlers_ = &handlers;
    untrapped_ = std::move(untrapped);
    // Each connection uses this form as its context, so it is dropped with the window; every
    // handler runs inside run.
    connect(Command1, &QPushButton::clicked, this, [this] { run([this] { handlers_->Command1_Click(); }); });
    connect(cmd_DataBackUp, &QPushButton::clicked, this,
            [this] { run([this] { handlers_->cmd_DataBackUp_Click(); }); });
    connect(CmdExit, &QPushButton::clicked, this, [this] {
        run([this] {
            // close() leads to closeEvent, which emits closed() once the close is accepted.
            if (handlers_->CmdExit_Click() == BackUpExit::EndProgram)
                close();
        });
    });
}

void Frm_BackUp::run(const std::function<void()>& handler)
{
    // An exception must not unwind through Qt's event delivery.
    try {
        handler();
    } catch (const RunTimeError& error) {
        // Only RunTimeError is caught here. run is reached only after connectHandlers has set
        // untrapped_, through the connected buttons or through eventFilter's handlers_ check.
        untrapped_(error);
    }
}

bool Frm_BackUp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handlers_ && (watched == Location || watched == FileName)) {
        int keyAscii = typedCharacter(*static_cast<QKeyEvent*>(event));
        // Keys that type nothing are not filtered, so the box still receives them and Tab still
        // moves the focus.
        if (keyAscii == 0)
            return false;
        run([&] {
            if (watched == Location)
                handlers_->Location_KeyPress(keyAscii);
            else
                handlers_->FileName_KeyPress(keyAscii);
        });
        // A handler refuses the key by setting keyAscii to 0; returning true then swallows the
        // event, while a non-zero value lets the key reach the box.
        return keyAscii == 0;
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_BackUp::closeEvent(QCloseEvent* event)
{
    // The base handler decides whether the close is accepted; closed() is emitted only for an
    // accepted close.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

QString Frm_BackUp::locationText() const
{
    return Location->text();
}

void Frm_BackUp::setLocationText(const QString& text)
{
    Location->setText(text);
}

QString Frm_BackUp::fileNameText() const
{
    return FileName->text();
}

void Frm_BackUp::setFileNameText(const QString& text)
{
    FileName->setText(text);
}

void Frm_BackUp::focusLocation()
{
    Location->setFocus();
}

QPushButton* Frm_BackUp::button(BackUpButton which) const
{
    switch (which) {
    case BackUpButton::Command1:
        return Command1;
    case BackUpButton::cmd_DataBackUp:
        return cmd_DataBackUp;
    case BackUpButton::CmdExit:
        return CmdExit;
    }
    return nullptr;
}

QRadioButton* Frm_BackUp::option(BackUpOption which) const
{
    switch (which) {
    case BackUpOption::Chk_Tessel:
        return Chk_Tessel;
    case BackUpOption::Chk_Hospital:
        return Chk_Hospital;
    case BackUpOption::chk_Path:
        return chk_Path;
    case BackUpOption::None:
        break;
    }
    return nullptr;
}

bool Frm_BackUp::buttonEnabled(BackUpButton which) const
{
    // For each of the three BackUpButton values, button returns its widget, so the dereference has
    // a target.
    return button(which)->isEnabled();
}

void Frm_BackUp::setButtonEnabled(BackUpButton which, bool enabled)
{
    button(which)->setEnabled(enabled);
}

BackUpOption Frm_BackUp::selectedOption() const
{
    // The options are checked in this order and the first checked one is returned; None when no
    // option is checked.
    for (BackUpOption o : {BackUpOption::Chk_Tessel, BackUpOption::Chk_Hospital, BackUpOption::chk_Path})
        if (option(o)->isChecked())
            return o;
    return BackUpOption::None;
}

void Frm_BackUp::selectOption(BackUpOption which)
{
    // Checking one auto-exclusive radio button unchecks the other two, so this single call is
    // enough.
    if (QRadioButton* chosen = option(which)) {
        chosen->setChecked(true);
        return;
    }
    // An exclusive group never lets its checked button be cleared directly.
    for (QRadioButton* o : {Chk_Tessel, Chk_Hospital, chk_Path}) {
        // Turning exclusivity off for the one call lets setChecked(false) take effect. It is
        // turned back on so the operator's clicks still keep the three options mutually exclusive.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

} // namespace fyear
