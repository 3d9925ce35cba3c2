/*
 * Reads the FinancialYear table of a SQLite file opened read-only, in SessionID order, with every
 * value taken as UTF-8 text. The template readTable opens the file, prepares the query, collects
 * the column names, passes each row to a callback and closes; readFloorRows keeps each row as a
 * string list, while readFloorCells appends the same cells to one flat vector.
 */
#include "FloorRows.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

QString cellText(sqlite3_stmt* statement, int column)
{
    // The length comes from sqlite3_column_bytes, called after sqlite3_column_text, so a NULL
    // value becomes an empty string and zero bytes inside a value are kept.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// Runs the table's query, hands each row to onRow(statement, columnCount)
// and returns the column names. A database that cannot be read ends the
// program: a floor has no one to report to.
template <typename OnRow>
QStringList readTable(const QString& databaseFile, OnRow onRow)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT * FROM FinancialYear ORDER BY SessionID", -1, &statement, nullptr) !=
            SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    QStringList columns;
    const int count = sqlite3_column_count(statement);
    for (int c = 0; c < count; ++c)
        columns << QString::fromUtf8(sqlite3_column_name(statement, c));
    // Stops at the first result that is not a row, so an error partway through ends the read with
    // the rows gathered so far.
    while (sqlite3_step(statement) == SQLITE_ROW)
        onRow(statement, count);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return columns;
}

} // namespace

FloorRows readFloorRows(const QString& databaseFile)
{
    FloorRows result;
    result.columns = readTable(databaseFile, [&](sqlite3_stmt* statement, int count) {
        QStringList row;
        row.reserve(count);
        for (int c = 0; c < count; ++c)
            row << cellText(statement, c);
        result.rows << row;
    });
    return result;
}

FloorCells readFloorCells(const QString& databaseFile)
{
    FloorCells result;
    result.columns = readTable(databaseFile, [&](sqlite3_stmt* statement, int count) {
        for (int c = 0; c < count; ++c)
            result.cells.push_back(cellText(statement, c));
    });
    return result;
}
