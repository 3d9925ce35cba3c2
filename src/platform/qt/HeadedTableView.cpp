/*
 * Sets up a QTableView whose headers are HeadingViews, whose model is wrapped in a proxy that
 * turns Colour backgrounds into brushes, and whose corner button draws the heading column's
 * heading. The heading column is hidden among the cells and shown instead through the vertical
 * header, so its width is that header's width and the corner's right border is where it is
 * dragged. cornerEvent paints the corner, gives its tooltip and runs that drag. fitLines sizes the
 * rows and the column headings from the font, again on each font change.
 */
#include "platform/qt/HeadedTableView.h"

#include "platform/Colour.h"
#include "platform/qt/HeadingView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBrush>
#include <QHelpEvent>
#include <QIdentityProxyModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>

namespace fyear {

namespace {

constexpr int grabDistance = 3; // pixels either side of a border
// Smallest width, in pixels, that the heading column can be dragged to at the corner, and the
// smallest the column headings allow.
constexpr int narrowest = 4;

// The application's style with grey (128) grid lines. A style of its own
// rather than a style sheet: a sheet restyles the table and every widget in
// it, each time one is made or polished. One for the application, which
// deletes it.
class GridLineStyle : public QProxyStyle {
public:
    // Over a new instance of the application's style (the proxy owns it);
    // one the factory cannot make gives way to the desktop's.
    GridLineStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Table_GridLineColor)
            return int(qRgb(128, 128, 128));
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The QPointer clears itself if the application deletes the style, and a new one is made on the
// next call; otherwise every table shares the first one made.
QStyle* gridLineStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new GridLineStyle;
        style->setParent(QApplication::instance());
    }
    return style;
}

// The model as the table shows it: a background given as a Colour becomes
// a brush, and the text on it a colour that reads on it.
class ColourBrushes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return QIdentityProxyModel::data(index, role);
        // The lambda defers asking the source for the role itself until the background turns out
        // not to be a Colour.
        return brush(QIdentityProxyModel::data(index, Qt::BackgroundRole), role,
                     [&] { return QIdentityProxyModel::data(index, role); });
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return QIdentityProxyModel::headerData(section, orientation, role);
        return brush(QIdentityProxyModel::headerData(section, orientation, Qt::BackgroundRole), role,
                     [&] { return QIdentityProxyModel::headerData(section, orientation, role); });
    }

private:
    template <typename Given>
    static QVariant brush(const QVariant& background, int role, Given given)
    {
        if (background.metaType() != QMetaType::fromType<Colour>())
            return given();
        // Once the background is a Colour, it decides both roles, and the source's own foreground
        // is not consulted; an invalid Colour gives no brush for either role.
        const Colour colour = background.value<Colour>();
        if (!colour.isValid())
            return {};
        const QColor shown(colour.red(), colour.green(), colour.blue());
        return QBrush(role == Qt::BackgroundRole ? shown : HeadedTableView::textColourOn(shown));
    }
};

} // namespace

HeadedTableView::HeadedTableView(QWidget* parent) : QTableView(parent)
{
    // columnHeadings() and rowHeadings() cast the headers back to HeadingView, which holds only
    // while these two are kept.
    setHorizontalHeader(new HeadingView(Qt::Horizontal, this));
    setVerticalHeader(new HeadingView(Qt::Vertical, this));
    horizontalHeader()->setMinimumSectionSize(narrowest);
    // Every row has the same height, so that adding a row never measures or
    // moves the ones already there.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide(); // until a column heads the rows
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as from any other one; the arrow keys
    // move within the table.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setStyle(gridLineStyle());
    // The corner shows a heading: it is drawn here and selects nothing.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_) {
        // The filter lets cornerEvent take the corner's events before the button sees them;
        // tracking brings mouse moves with no button held, for the resize cursor.
        corner_->installEventFilter(this);
        corner_->setMouseTracking(true);
    }
    // The column headings start in Fixed mode, so no border can be dragged until
    // setColumnsResizable(true).
    setColumnsResizable(false);
}

void HeadedTableView::setModel(QAbstractItemModel* model)
{
    QAbstractItemModel* before = colours_;
    colours_ = nullptr;
    // The proxy is a child of this view; the model given is not.
    if (model) {
        auto* shown = new ColourBrushes(this);
        shown->setSourceModel(model);
        colours_ = shown;
    }
    QTableView::setModel(colours_);
    // The old proxy is deleted only after the view has switched to the new one, so the view never
    // holds a deleted model.
    delete before;
    // The heading column is hidden again among the new model's columns.
    if (headingColumn_ >= 0)
        setColumnHidden(headingColumn_, true);
}

void HeadedTableView::setHeadingColumn(int column)
{
    // The previous heading column comes back among the cells.
    if (headingColumn_ >= 0)
        setColumnHidden(headingColumn_, false);
    headingColumn_ = column;
    if (column >= 0)
        setColumnHidden(column, true);
    verticalHeader()->setVisible(column >= 0);
    if (corner_)
        corner_->update();
}

void HeadedTableView::setSectionWidth(int column, int pixels)
{
    if (column != headingColumn_) {
        setColumnWidth(column, pixels);
        return;
    }
    // The heading column is hidden, so its width is the vertical header's; updateGeometries moves
    // the viewport to match, and the corner is repainted at its new width.
    verticalHeader()->setFixedWidth(pixels);
    updateGeometries();
    if (corner_)
        corner_->update();
}

int HeadedTableView::sectionWidth(int column) const
{
    return column == headingColumn_ ? verticalHeader()->width() : columnWidth(column);
}

void HeadedTableView::setLineMargin(int pixels)
{
    lineMargin_ = pixels;
    fitLines();
}

void HeadedTableView::fitLines()
{
    // -1, the initial value, means no margin was set, and the default heights stay.
    if (lineMargin_ < 0)
        return;
    // Example: a font 16 pixels high and a margin of 4 give rows and a heading row 20 pixels tall.
    const int height = fontMetrics().height() + lineMargin_;
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
    updateGeometries();
}

void HeadedTableView::setColumnsResizable(bool resizable)
{
    resizable_ = resizable;
    horizontalHeader()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    if (!resizable) {
        // Turning resizing off also ends any corner drag under way and drops the split cursor.
        dragStartX_ = -1;
        if (corner_)
            corner_->unsetCursor();
    }
}

HeadingView* HeadedTableView::columnHeadings() const
{
    return static_cast<HeadingView*>(horizontalHeader());
}

HeadingView* HeadedTableView::rowHeadings() const
{
    return static_cast<HeadingView*>(verticalHeader());
}

// Example: grey (128, 128, 128) gives 128 000 / 1000 = 128, so black text; (127, 127, 127) gives
// 127, so white.
QColor HeadedTableView::textColourOn(const QColor& background)
{
    // Relative luminance with the weights of ITU-R BT.601, 0 to 255.
    const int luminance = (299 * background.red() + 587 * background.green() + 114 * background.blue()) / 1000;
    return luminance >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

void HeadedTableView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Rows and headings follow the new font's height.
    if (event->type() == QEvent::FontChange)
        fitLines();
}

QString HeadedTableView::cornerText() const
{
    return model() && headingColumn_ >= 0 ? model()->headerData(headingColumn_, Qt::Horizontal).toString()
                                          : QString();
}

bool HeadedTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == corner_ && corner_ && cornerEvent(event))
        return true;
    return QTableView::eventFilter(watched, event);
}

bool HeadedTableView::cornerEvent(QEvent* event)
{
    const auto onBorder = [this](const QPoint& position) {
        // Example: a corner 80 pixels wide takes x from 77 to 83 as its border.
        return resizable_ && headingColumn_ >= 0 && qAbs(position.x() - corner_->width()) <= grabDistance;
    };
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(corner_);
        // Asked of model(), the proxy, so a Colour background already arrives here as a brush.
        const QVariant background =
            model() && headingColumn_ >= 0 ? model()->headerData(headingColumn_, Qt::Horizontal, Qt::BackgroundRole)
                                           : QVariant();
        const QVariant foreground =
            model() && headingColumn_ >= 0 ? model()->headerData(headingColumn_, Qt::Horizontal, Qt::ForegroundRole)
                                           : QVariant();
        HeadingView::paintHeading(&painter, *this, corner_->rect(), cornerText(), background, foreground);
        // Returning true keeps the button from painting itself over the heading.
        return true;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = model() && headingColumn_ >= 0
                                ? model()->headerData(headingColumn_, Qt::Horizontal, Qt::ToolTipRole).toString()
                                : QString();
        // The tooltip appears only while the corner cuts the heading short; otherwise any tip
        // showing is hidden.
        if (tip.isEmpty() || HeadingView::textFits(*this, corner_->width(), cornerText()))
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, corner_, corner_->rect());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && onBorder(mouse->position().toPoint())) {
            // Global coordinates stay steady while the corner itself widens under the mouse during
            // the drag.
            dragStartX_ = qRound(mouse->globalPosition().x());
            dragStartWidth_ = sectionWidth(headingColumn_);
        }
        // Every press is consumed, whether or not it starts a drag, so the button itself never
        // reacts to a click.
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragStartX_ >= 0) {
            // Example: a drag begun at x 500 on a width of 80 gives 50 at x 470, and at x 420 the
            // width is held at 4.
            setSectionWidth(headingColumn_,
                            qMax(narrowest, dragStartWidth_ + qRound(mouse->globalPosition().x()) - dragStartX_));
        } else if (onBorder(mouse->position().toPoint())) {
            corner_->setCursor(Qt::SplitHCursor);
        } else {
            corner_->unsetCursor();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragStartX_ = -1;
        return true;
    case QEvent::Leave:
        // During a drag, the split cursor stays even when the mouse leaves the corner; returning
        // false lets the button see the event too.
        if (dragStartX_ < 0)
            corner_->unsetCursor();
        return false;
    default:
        return false;
    }
}

} // namespace fyear
