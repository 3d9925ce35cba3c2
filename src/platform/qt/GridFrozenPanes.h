#pragma once

#include <QObject>

class QModelIndex;
class QTableView;

namespace fyear {

// Keeps row 0 and column 0 of a table in view while the rest scrolls: three
// views of the same model lie over the table's viewport, one showing the
// top row (scrolling sideways with the table), one the left column
// (scrolling up and down with it) and one the top left cell. Each is shown
// only while the table has scrolled from under it. They take
// neither focus nor the mouse, so clicks, the wheel and column dragging
// reach the table underneath. A child of the table.
class GridFrozenPanes : public QObject {
public:
    explicit GridFrozenPanes(QTableView* table);

    // The panes are made when the table first scrolls from under them, or
    // when one of them is asked for.
    QTableView* rowPane();
    QTableView* columnPane();
    QTableView* cornerPane();

    // Sizes and places the panes after the table's sections or size changed.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makePanes();
    QTableView* makePane();
    void syncDefaults(QTableView* pane);
    void rowResized(int row, int height);
    // Shows a pane only while the table has scrolled from under it.
    void showWhereNeeded();
    // Scrolls back until a cell other than a fixed one is clear of the panes.
    void keepInSight(const QModelIndex& index);

    QTableView* table_;
    QTableView* row_ = nullptr;
    QTableView* column_ = nullptr;
    QTableView* corner_ = nullptr;
    bool pending_ = false;
};

} // namespace fyear
