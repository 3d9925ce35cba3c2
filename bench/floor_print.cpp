// The floor of "fyear --no-window": a bare QtCore program printing the same
// rows, TAB-separated. Usage: floor_print <database>
#include "FloorRows.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const FloorRows data = readFloorRows(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    out << data.columns.join(u'\t') << '\n';
    for (const QStringList& row : data.rows)
        out << row.join(u'\t') << '\n';
    return 0;
}
