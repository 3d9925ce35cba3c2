#include "app/Application.h"

#include "app/WindowServices.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/Program.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

namespace fyear {

class ApplicationTest : public QObject {
    Q_OBJECT

private:
    // Runs the mode's window and closes whatever became visible once the
    // event loop runs; returns the names of the windows that were shown.
    static QStringList windowsShownBy(CommandLine::Mode mode, Services services, int& status)
    {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            QList<QWidget*> visible;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    visible << w;
            for (QWidget* w : visible) {
                shown << w->objectName();
                w->close();
            }
        });
        status = runWindowMode(mode, services);
        return shown;
    }

private slots:
    void theBackupWindowModeOpensTheBackupWindowAlone()
    {
        test::FakeServices fakes;
        int status = -1;
        QCOMPARE(windowsShownBy(CommandLine::Mode::BackupWindow, fakes.services(), status),
                 QStringList{QStringLiteral("Frm_BackUp")});
        QCOMPARE(status, ExitStatus::Ok);
    }

    void theWindowModeOpensTheMainWindow()
    {
        test::FakeServices fakes;
        const QList<QStringList> rows = {
            {"1", "01/04/2024", "31/03/2025", "01/04/2024", "/24-25", "True", "MV", "False", "False"}};
        fakes.database.results[FinancialYearTable::ListQuery] = RecordSet(FinancialYearTable::Columns, rows);
        fakes.database.results[FinancialYearTable::activeYearQuery(QStringLiteral("ACC"))] =
            RecordSet(FinancialYearTable::Columns, rows);
        int status = -1;
        QCOMPARE(windowsShownBy(CommandLine::Mode::Window, fakes.services(), status),
                 QStringList{QStringLiteral("FinancialYear")});
        QCOMPARE(status, ExitStatus::Ok);
    }

    void theProgramFolderOptionReachesTheProgram()
    {
        WindowServices given(QStringLiteral("some/install/"));
        QCOMPARE(given.services().program.programFolder(),
                 QDir::cleanPath(QDir::currentPath() + QStringLiteral("/some/install")));

        WindowServices absolute(QStringLiteral("/srv//mivra/"));
        QCOMPARE(absolute.services().program.programFolder(), QStringLiteral("/srv/mivra"));

        WindowServices none{QString()};
        QCOMPARE(none.services().program.programFolder(),
                 QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    }
};

} // namespace fyear

QTEST_MAIN(fyear::ApplicationTest)
#include "Application_qtest.moc"
