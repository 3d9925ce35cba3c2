// The floor of "the main window on N rows": a bare QTableWidget of the same
// cells, shown, ending after its first paint. Usage: floor_table <database>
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
