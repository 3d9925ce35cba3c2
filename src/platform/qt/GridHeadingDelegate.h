#pragma once

#include <QStyledItemDelegate>

namespace fyear {

// Draws row 0 and column 0 of a grid like headings: the button face and the
// button text colour (unless the cell was given a colour of its own, whose
// text colour the model gives), never selected, framed in light grey. A
// heading of row 0 its column is too narrow for shows its whole text as its
// tooltip; the column keeps its width.
class GridHeadingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static bool isFixed(const QModelIndex& index) { return index.row() == 0 || index.column() == 0; }
    static QColor fixedGridLineColour() { return QColor(192, 192, 192); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Whether the cell's whole text fits in the rectangle option gives it.
    bool textFits(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace fyear
