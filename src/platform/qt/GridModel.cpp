/*
 * Holds a grid's text cells in one row-major array and its few background colours in a hash keyed
 * by row and column. Rows added by setRows are held at once, but they are announced through a
 * queued call to announceRows, so rowCount() lags rows() until then. Until then cellChanged sends
 * no signal for those rows, and data() returns nothing for them. setCols first announces pending
 * rows, then lays the array out again for the new width.
 */
#include "platform/qt/GridModel.h"

#include <QBrush>

#include <utility>

namespace fyear {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setRows(int count)
{
    // Growing, or keeping the same count: new cells are empty strings, and one queued announcement
    // covers any number of calls made before the event loop runs.
    if (count >= rows_) {
        rows_ = count;
        texts_.resize(std::size_t(rows_) * std::size_t(cols_));
        if (rows_ > announced_ && !announcing_) {
            announcing_ = true;
            QMetaObject::invokeMethod(this, &GridModel::announceRows, Qt::QueuedConnection);
        }
        return;
    }
    // Rows the views know are taken from them; rows they never heard of just go.
    const bool known = count < announced_;
    if (known)
        beginRemoveRows(QModelIndex(), count, announced_ - 1);
    rows_ = count;
    texts_.resize(std::size_t(rows_) * std::size_t(cols_));
    // A key's upper 32 bits are its row: row 3, column 5 gives 3 << 32 | 5, and shifting right by
    // 32 gives back 3.
    backs_.removeIf([count](const QHash<quint64, QColor>::iterator& it) { return int(it.key() >> 32) >= count; });
    if (known) {
        announced_ = count;
        endRemoveRows();
    }
}

void GridModel::setCols(int count)
{
    if (count == cols_)
        return;
    // Pending rows are announced first, so the views know every held row before the columns
    // change.
    announceRows();
    const bool growing = count > cols_;
    if (growing)
        beginInsertColumns(QModelIndex(), cols_, count - 1);
    else
        beginRemoveColumns(QModelIndex(), count, cols_ - 1);
    std::vector<QString> texts(std::size_t(rows_) * std::size_t(count));
    const int kept = qMin(cols_, count);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < kept; ++c)
            texts[std::size_t(r) * std::size_t(count) + std::size_t(c)] = std::move(texts_[at(r, c)]);
    texts_ = std::move(texts);
    cols_ = count;
    backs_.removeIf([count](const QHash<quint64, QColor>::iterator& it) { return int(quint32(it.key())) >= count; });
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

void GridModel::setText(int row, int col, const QString& text)
{
    QString& cell = texts_[at(row, col)];
    if (cell == text)
        return;
    cell = text;
    cellChanged(row, col);
}

void GridModel::setBackground(int row, int col, const QColor& colour)
{
    // Removing a colour the cell never had is no change and sends no signal; setting a colour
    // always signals, even when it is the same colour.
    if (colour.isValid())
        backs_.insert(key(row, col), colour);
    else if (!backs_.remove(key(row, col)))
        return;
    cellChanged(row, col);
}

void GridModel::cellChanged(int row, int col)
{
    // A row the views do not know yet is shown with all its cells when it is announced.
    if (row < announced_) {
        const QModelIndex cell = index(row, col);
        emit dataChanged(cell, cell);
    }
}

void GridModel::announceRows()
{
    announcing_ = false;
    if (rows_ <= announced_)
        return;
    beginInsertRows(QModelIndex(), announced_, rows_ - 1);
    announced_ = rows_;
    endInsertRows();
}

QColor GridModel::textColourOn(const QColor& background)
{
    // Relative luminance with the weights of ITU-R BT.601, 0 to 255.
    const int luminance = (299 * background.red() + 587 * background.green() + 114 * background.blue()) / 1000;
    return luminance >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : announced_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= announced_ || index.column() >= cols_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QString& cell = text(index.row(), index.column());
        // An empty cell gives no data rather than an empty string.
        return cell.isEmpty() ? QVariant() : QVariant(cell);
    }
    case Qt::BackgroundRole: {
        const QColor colour = background(index.row(), index.column());
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor colour = background(index.row(), index.column());
        // A text colour is given only for cells with a colour of their own; the others use the
        // view's palette.
        return colour.isValid() ? QVariant(QBrush(textColourOn(colour))) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    // Cells are read, selected and never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace fyear
