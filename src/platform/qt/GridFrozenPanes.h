#pragma once

#include <QObject>

class QModelIndex;
class QTableView;
class QTableWidget;

namespace fyear {

// Keeps row 0 and column 0 of a table in view while the rest scrolls: three
// views of the same model lie over the table's viewport, one showing the
// top row (scrolling sideways with the table), one the left column
// (scrolling up and down with it) and one the top left cell. They take
// neither focus nor the mouse, so clicks, the wheel and column dragging
// reach the table underneath. A child of the table.
class GridFrozenPanes : public QObject {
public:
    explicit GridFrozenPanes(QTableWidget* table);

    QTableView* rowPane() const { return row_; }
    QTableView* columnPane() const { return column_; }
    QTableView* cornerPane() const { return corner_; }

    // Sizes and places the panes after the table's sections or size changed.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* makePane();
    void syncDefaults(QTableView* pane);
    void rowResized(int row, int height);
    // Scrolls back until a cell other than a fixed one is clear of the panes.
    void keepInSight(const QModelIndex& index);

    QTableWidget* table_;
    QTableView* row_;
    QTableView* column_;
    QTableView* corner_;
    bool pending_ = false;
};

} // namespace fyear
