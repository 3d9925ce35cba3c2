#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Every row of the FinancialYear table of a database file, read with the
// SQLite C API in SessionID order, each value as SQLite gives it as text.
struct FloorRows {
    QStringList columns;
    QList<QStringList> rows;
};

FloorRows readFloorRows(const QString& databaseFile);

// The same cells in one flat vector, row after row: the row of cells[i] is
// i / columns.size(), its column i % columns.size().
struct FloorCells {
    QStringList columns;
    std::vector<QString> cells;
};

FloorCells readFloorCells(const QString& databaseFile);
