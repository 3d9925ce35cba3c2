/*
 * Paints a table's headings the way the table's own cells are painted, through the style's
 * item-view control, in the headings' colours, with a frame and the table's grid lines at the
 * right and bottom. headingOption builds the style option they share. paintHeading and textFits
 * are static, so the table's corner can paint and measure its heading the same way. A tooltip is
 * shown only when a heading's text does not fit its section, and the space past the last section
 * takes the table's background.
 */
#include "platform/qt/HeadingView.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTableView>
#include <QToolTip>

namespace fyear {

namespace {

QColor gridLineColour(const QTableView& table)
{
    // Asked of the table's style, so the headings' lines match the colour that style gives the
    // cells' grid.
    QStyleOption option;
    option.initFrom(&table);
    return QColor::fromRgba(
        static_cast<QRgb>(table.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &table)));
}

} // namespace

HeadingView::HeadingView(Qt::Orientation orientation, QTableView* table) : QHeaderView(orientation, table)
{
    // Headings neither react to clicks, nor light up with the selection, nor move.
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
}

const QTableView& HeadingView::table() const
{
    // The table given to the constructor is the parent; the cast holds while the header stays a
    // child of a QTableView.
    return *static_cast<const QTableView*>(parentWidget());
}

QStyleOptionViewItem HeadingView::headingOption(const QTableView& table, const QRect& section, const QString& text,
                                                const QVariant& background, const QVariant& foreground)
{
    // A cell of the table as the table hands it to its delegate, in the
    // heading's colours, never selected and never the current one.
    QStyleOptionViewItem option;
    option.initFrom(&table);
    // initFrom copies the table's widget state, which may include hover and focus.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Selected | QStyle::State_HasFocus);
    if (table.isEnabled())
        option.state |= QStyle::State_Enabled;
    option.font = table.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = table.textElideMode();
    option.showDecorationSelected = true;
    option.locale = table.locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = &table;
    option.palette.setCurrentColorGroup(table.isEnabled() ? QPalette::Normal : QPalette::Disabled);
    // Within the grid lines at its right and bottom.
    option.rect = section.adjusted(0, 0, -1, -1);
    // HasDisplay is set only when there is text, so an empty heading draws no text.
    if (!text.isEmpty()) {
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = text;
    }
    // A brush from the model wins; without one, the palette's button colours are used.
    option.backgroundBrush = background.canConvert<QBrush>() ? qvariant_cast<QBrush>(background) : option.palette.button();
    if (foreground.canConvert<QBrush>())
        option.palette.setBrush(QPalette::Text, qvariant_cast<QBrush>(foreground));
    else
        option.palette.setColor(QPalette::Text, option.palette.color(QPalette::ButtonText));
    return option;
}

void HeadingView::paintHeading(QPainter* painter, const QTableView& table, const QRect& section, const QString& text,
                               const QVariant& background, const QVariant& foreground)
{
    const QStyleOptionViewItem option = headingOption(table, section, text, background, foreground);
    table.style()->drawControl(QStyle::CE_ItemViewItem, &option, painter, &table);
    painter->save();
    painter->setPen(frameColour());
    // Drawn one pixel further in, since a stroked rectangle spans one pixel more than its size.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    // The table's grid lines along the right and the bottom.
    const QColor line = gridLineColour(table);
    // These lie on the section's last pixel column and row, which option.rect leaves out.
    painter->fillRect(QRect(section.right(), section.top(), 1, section.height()), line);
    painter->fillRect(QRect(section.left(), section.bottom(), section.width(), 1), line);
    painter->restore();
}

bool HeadingView::textFits(const QTableView& table, int sectionWidth, const QString& text)
{
    // Only the width is compared, so the height is nominal; since option.rect is one pixel
    // narrower, a section 60 wide fits text needing at most 59.
    const QStyleOptionViewItem option = headingOption(table, QRect(0, 0, sectionWidth, 1), text, {}, {});
    return table.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &table).width() <=
           option.rect.width();
}

bool HeadingView::headingFits(int logicalIndex) const
{
    return textFits(table(), sectionSize(logicalIndex),
                    model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString());
}

void HeadingView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    paintHeading(painter, table(), rect, model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(),
                 model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole),
                 model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole));
}

void HeadingView::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    // Past the last heading lies the table's empty background, as it does
    // past the last row and column.
    const int end = length() - offset();
    const QRect area = viewport()->rect();
    const QRect empty = orientation() == Qt::Horizontal ? QRect(end, 0, area.width() - end, area.height())
                                                        : QRect(0, end, area.width(), area.height() - end);
    if (empty.isEmpty())
        return;
    const QTableView& owner = table();
    QPainter painter(viewport());
    painter.fillRect(empty, owner.viewport()->palette().brush(owner.viewport()->backgroundRole()));
}

bool HeadingView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !model())
        return QHeaderView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    // A point outside every section gives -1, and so no tip.
    const int section = logicalIndexAt(help->pos());
    const QString tip =
        section < 0 ? QString() : model()->headerData(section, orientation(), Qt::ToolTipRole).toString();
    // A tip that fits is hidden, and the event is marked ignored rather than passed to
    // QHeaderView.
    if (tip.isEmpty() || headingFits(section)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const int position = sectionViewportPosition(section);
    // The rectangle makes the tip vanish once the mouse leaves the section.
    const QRect rect = orientation() == Qt::Horizontal ? QRect(position, 0, sectionSize(section), height())
                                                       : QRect(0, position, width(), sectionSize(section));
    QToolTip::showText(help->globalPos(), tip, viewport(), rect);
    return true;
}

} // namespace fyear
