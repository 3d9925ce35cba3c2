// A bare QTableWidget of the same cells as the main window, an item per cell,
// shown, ending after its first paint: the demo window's floor, and a
// report-only one beside floor_view's for a large table.
// Usage: floor_table <database>
#include "FirstPaint.h"
#include "FloorRows.h"

#include <QApplication>
#include <QTableWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const FloorRows data = readFloorRows(QString::fromLocal8Bit(argv[1]));
    QTableWidget table;
    table.setColumnCount(int(data.columns.size()));
    table.setHorizontalHeaderLabels(data.columns);
    table.setRowCount(int(data.rows.size()));
    for (int r = 0; r < data.rows.size(); ++r)
        for (int c = 0; c < data.rows[r].size(); ++c)
            table.setItem(r, c, new QTableWidgetItem(data.rows[r][c]));
    table.resize(640, 400);
    quitAfterFirstTablePaint(app);
    table.show();
    return QApplication::exec();
}
