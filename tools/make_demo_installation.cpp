// Creates a demo installation: a program folder with Layouts, Report and an
// embedded Access-style Data.mdb whose FinancialYear table holds several
// years, the last one active, so that the next year starts today.
//
//   make_demo_installation PROGRAM_FOLDER [YEARS]

#include "platform/RunTimeError.h"
#include "platform/database/FinancialYearDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() < 2 || arguments.size() > 3) {
        err << "Usage: make_demo_installation PROGRAM_FOLDER [YEARS]\n";
        return 2;
    }
    bool ok = true;
    const int years = arguments.size() == 3 ? arguments[2].toInt(&ok) : 4;
    if (!ok || years < 1) {
        err << "YEARS must be a whole number above 0.\n";
        return 2;
    }

    const QDir folder(QDir(arguments[1]).absolutePath());
    for (const char* sub : {"Layouts", "Report"}) {
        if (!folder.mkpath(QString::fromLatin1(sub))) {
            err << "Cannot create " << folder.filePath(QString::fromLatin1(sub)) << '\n';
            return 2;
        }
    }
    try {
        const auto rows = fyear::FinancialYearDatabase::generate(years, QDate::currentDate(), QStringLiteral("MV01"));
        fyear::FinancialYearDatabase::createFile(folder.filePath(QStringLiteral("Data.mdb")), rows,
                                                 fyear::FinancialYearDatabase::SessionIdKind::Plain, true);
    } catch (const fyear::RunTimeError& error) {
        err << error.description() << '\n';
        return 2;
    }
    QTextStream(stdout) << folder.path() << '\n';
    return 0;
}
