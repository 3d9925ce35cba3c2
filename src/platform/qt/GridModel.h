#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QString>

#include <vector>

namespace fyear {

// The cells of a QtGrid: text and background colour, held once for the table
// and the panes over it, which all show this one model. The cells lie row
// after row in one array, so that adding a row or writing a cell costs the
// same however many rows there are already; colours, given to few cells, are
// kept apart by cell.
//
// Rows added at the bottom are held at once (cell() and setText() reach them)
// but announced to the views together, once control is back in the event
// loop or when the rows or columns are next cut, so that a table filled one
// row at a time is laid out once. Until then rowCount() is the number of rows
// the views know, rows() the number held. A cell written in a row the views
// do not know yet is not announced on its own: it comes with its row.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(QObject* parent = nullptr);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Rows beyond the last keep nothing: rows that come back are empty.
    void setRows(int count);
    void setCols(int count);

    const QString& text(int row, int col) const { return texts_[at(row, col)]; }
    void setText(int row, int col, const QString& text);
    // Invalid when never set.
    QColor background(int row, int col) const { return backs_.value(key(row, col)); }
    // An invalid colour takes the cell's own colour away.
    void setBackground(int row, int col, const QColor& colour);

    // The colour text is drawn in on a cell of the given background: black on
    // a light colour, white on a dark one, by the colour's luminance. A cell
    // with a colour of its own is drawn so whatever the palette, since a
    // palette's text colour is made for the palette's own background (a dark
    // palette's white text would vanish on the next year's yellow).
    static QColor textColourOn(const QColor& background);

    // Tells the views now of rows held but not announced yet.
    void announceRows();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    std::size_t at(int row, int col) const { return std::size_t(row) * std::size_t(cols_) + std::size_t(col); }
    void cellChanged(int row, int col);

    int rows_ = 0;      // held
    int announced_ = 0; // known to the views
    int cols_ = 0;
    bool announcing_ = false; // an announcement is queued
    std::vector<QString> texts_; // rows_ * cols_, row after row
    QHash<quint64, QColor> backs_;
};

} // namespace fyear
