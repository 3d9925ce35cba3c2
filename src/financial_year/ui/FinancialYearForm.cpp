#include "financial_year/ui/FinancialYearForm.h"

#include "financial_year/FinancialYear.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/ListingModel.h"
#include "platform/RunTimeError.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/HeadedTableView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace fyear {

namespace {

// The design gave the command buttons the system's menu colour instead of
// the button face. Qt has no palette role for it; the palette the platform
// theme hands to menus carries it, and falls back to the application palette
// where the theme has none.
QColor menuColour()
{
    return QApplication::palette("QMenu").color(QPalette::Active, QPalette::Window);
}

} // namespace

FinancialYearForm::FinancialYearForm(QWidget* parent)
    : QWidget(parent),
      optVel(new QRadioButton(QStringLiteral("Vel"), this)),
      optKa(new QRadioButton(QStringLiteral("Ka5"), this)),
      Label3(new QLabel(QStringLiteral("Destination"), this)),
      Location(new QLineEdit(this)),
      Label1(new QLabel(QStringLiteral("File Name"), this)),
      FileName(new QLineEdit(this)),
      cmd_initial(new QPushButton(QStringLiteral("Load Data"), this)),
      cmdFYearUpdate(new QPushButton(QStringLiteral("Update Financial Year"), this)),
      CmdExit(new QPushButton(QStringLiteral("E&xit"), this)),
      lblmsg(new QLabel(this)),
      Grd(new HeadedTableView(this)),
      listing_(new ListingModel(this))
{
    setObjectName(QStringLiteral("FinancialYear"));
    setWindowTitle(QStringLiteral("Financial Year"));
    setWindowIcon(programIcon());

    const qreal dpi = logicalDpiX();
    const auto px = [dpi](int twips) { return form::twipsToPixels(twips, dpi); };

    using form::tahoma;
    QWidget* grid = Grd;
    const form::ControlPlace places[] = {
        {optVel, "optVel", 2640, 240, 975, 240, 8, tahoma(9.75, true)},
        {optKa, "optKa", 4920, 240, 975, 240, 9, tahoma(9.75, true)},
        {Label3, "Label3", 240, 645, 1065, 270, 5, tahoma(11.25)},
        {Location, "Location", 1440, 645, 7155, 315, 3, tahoma(9, true)},
        {Label1, "Label1", 240, 1125, 960, 270, 4, tahoma(11.25)},
        {FileName, "FileName", 1440, 1125, 7155, 315, 0, tahoma(9, true)},
        {cmd_initial, "cmd_initial", 1920, 1560, 1215, 405, 7, tahoma(11.25)},
        {cmdFYearUpdate, "cmdFYearUpdate", 3360, 1560, 2535, 400, 1, tahoma(11.25)},
        {CmdExit, "CmdExit", 6120, 1560, 975, 400, 2, tahoma(11.25)},
        {lblmsg, "lblmsg", 240, 2040, 8925, 555, 6, tahoma(8.25, true)},
        {grid, "Grd", 120, 2640, 9375, 3255, 10, tahoma(8.25, true)},
    };
    form::placeControls(*this, places, dpi);
    // The grid reaches past the right edge of the client area, as designed.
    resize(px(9180), px(6090));

    // One group: choosing a version clears the other; at first neither is chosen.
    auto* versions = new QButtonGroup(this);
    versions->addButton(optVel);
    versions->addButton(optKa);

    for (QPushButton* button : {cmd_initial, cmdFYearUpdate, CmdExit}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, menuColour());
        palette.setColor(QPalette::Window, menuColour());
        button->setPalette(palette);
        button->setAutoFillBackground(true);
    }

    // The message line stands out in the colours of a text area (what the
    // design calls window background and window text) against the face of
    // the form.
    QPalette message = lblmsg->palette();
    message.setColor(QPalette::Window, message.color(QPalette::Base));
    message.setColor(QPalette::WindowText, message.color(QPalette::Text));
    lblmsg->setPalette(message);
    lblmsg->setAutoFillBackground(true);
    lblmsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblmsg->setWordWrap(true);
    lblmsg->setTextFormat(Qt::PlainText);

    // The listing under its column headings, each year headed by its
    // SessionID, which stays in view as the other columns scroll. Rows as
    // tall as the grid's text needs, and text clipped at the cell border
    // rather than shortened with an ellipsis: a cell shows as much of its
    // value as fits, and nothing that is not in it.
    Grd->setModel(listing_);
    Grd->setHeadingColumn(FinancialYearTable::SessionIdColumn);
    Grd->setLineMargin(px(60));
    Grd->setTextElideMode(Qt::ElideNone);

    FileName->setFocus();
}

FinancialYearForm::~FinancialYearForm() = default;

void FinancialYearForm::connectHandlers(FinancialYear& handlers, UntrappedError untrapped, Ended ended)
{
    handlers_ = &handlers;
    untrapped_ = std::move(untrapped);
    ended_ = std::move(ended);
    connect(cmd_initial, &QPushButton::clicked, this, [this] { run(&FinancialYear::cmd_initial_Click); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { run(&FinancialYear::CmdExit_Click); });
    connect(cmdFYearUpdate, &QPushButton::clicked, this, [this] { run(&FinancialYear::updateFromWindow); });
}

void FinancialYearForm::closeEvent(QCloseEvent* event)
{
    // A rollover yields to repaint; closing the window then would end the
    // program between its steps.
    if (handlers_ && handlers_->commandRunning()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void FinancialYearForm::run(CommandOutcome (FinancialYear::*handler)())
{
    // An exception must not unwind through Qt's event delivery.
    try {
        if (const auto status = programEndStatus((handlers_->*handler)()))
            ended_(*status);
    } catch (const RunTimeError& error) {
        untrapped_(error);
    }
}

bool FinancialYearForm::optVelSelected() const { return optVel->isChecked(); }
bool FinancialYearForm::optKaSelected() const { return optKa->isChecked(); }
void FinancialYearForm::selectOptVel() { optVel->setChecked(true); }
void FinancialYearForm::selectOptKa() { optKa->setChecked(true); }
void FinancialYearForm::setLocationText(const QString& text) { Location->setText(text); }
QString FinancialYearForm::locationText() const { return Location->text(); }
void FinancialYearForm::setFileNameText(const QString& text) { FileName->setText(text); }
QString FinancialYearForm::fileNameText() const { return FileName->text(); }
void FinancialYearForm::setLblmsgCaption(const QString& text)
{
    // The caption keeps its carriage returns as given; on the screen each
    // one breaks the line.
    lblmsgCaption_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    lblmsg->setText(shown);
}
QString FinancialYearForm::lblmsgCaption() const { return lblmsgCaption_; }
ListingModel& FinancialYearForm::listingModel() { return *listing_; }

void FinancialYearForm::showColumns()
{
    const qreal dpi = logicalDpiX();
    for (int c = 0; c < int(FinancialYearTable::ColumnWidths.size()); ++c)
        Grd->setSectionWidth(c, form::twipsToPixels(FinancialYearTable::ColumnWidths[c], dpi));
    Grd->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Grd->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Grd->setColumnsResizable(true);
}

} // namespace fyear
