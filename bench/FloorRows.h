#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every row of the FinancialYear table of a database file, read with the
// SQLite C API in SessionID order, each value as SQLite gives it as text.
struct FloorRows {
    QStringList columns;
    QList<QStringList> rows;
};

FloorRows readFloorRows(const QString& databaseFile);
