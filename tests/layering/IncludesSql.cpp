// Must not build: only the ODBC backend uses QtSql.
#include <QSqlDatabase>

int layeringProbe()
{
    return 0;
}
