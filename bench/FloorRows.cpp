#include "FloorRows.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

FloorRows readFloorRows(const QString& databaseFile)
{
    FloorRows result;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT * FROM FinancialYear ORDER BY SessionID", -1, &statement, nullptr) !=
            SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    const int count = sqlite3_column_count(statement);
    for (int c = 0; c < count; ++c)
        result.columns << QString::fromUtf8(sqlite3_column_name(statement, c));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        row.reserve(count);
        for (int c = 0; c < count; ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                     sqlite3_column_bytes(statement, c));
        result.rows << row;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}
