#include "app/Application.h"

#include "app/RealServices.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/Program.h"
#include "platform/console/ConsoleDialogs.h"
#include "platform/console/ConsoleProgram.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtProgram.h"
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

    // One rule for the program folder in every mode, and the dialogs of the
    // mode's front end.
    void theServicesFollowTheModeAndTheProgramFolderOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("console");

        QTest::newRow("window") << QStringList{} << false;
        QTest::newRow("backup window") << QStringList{QStringLiteral("--backup-window")} << false;
        QTest::newRow("windowless") << QStringList{QStringLiteral("--no-window")} << true;
        QTest::newRow("windowless backup") << QStringList{QStringLiteral("--no-window"), QStringLiteral("--backup")}
                                           << true;
    }

    void theServicesFollowTheModeAndTheProgramFolderOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, console);

        const struct {
            QString option;
            QString folder;
        } cases[] = {
            {QStringLiteral("some/install/"),
             QDir::toNativeSeparators(QDir::cleanPath(QDir::currentPath() + QStringLiteral("/some/install")))},
            {QStringLiteral("/srv//mivra/"), QDir::toNativeSeparators(QStringLiteral("/srv/mivra"))},
            {QString(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath())},
#ifdef Q_OS_WIN
            // With its drive and separators as Windows writes them.
            {QStringLiteral("C:/Mivra//Vel/"), QStringLiteral("C:\\Mivra\\Vel")},
#endif
        };
        for (const auto& c : cases) {
            QStringList line = QStringList{QStringLiteral("fyear")} + arguments;
            if (!c.option.isEmpty())
                line << QStringLiteral("--program-folder") << c.option;
            const CommandLine parsed = CommandLine::parse(line);
            QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
            RealServices real(parsed, qtFrontEnd);
            QCOMPARE(real.services().program.programFolder(), c.folder);
            QCOMPARE(RealServices::programFolder(c.option), c.folder);
            const Services services = real.services();
            QCOMPARE(real.consoleDialogs() != nullptr, console);
            QCOMPARE(real.consoleDialogs(), dynamic_cast<const ConsoleDialogs*>(&services.dialogs));
            QCOMPARE(dynamic_cast<QtDialogs*>(&services.dialogs) != nullptr, !console);
            QCOMPARE(dynamic_cast<ConsoleProgram*>(&services.program) != nullptr, console);
            QCOMPARE(dynamic_cast<QtProgram*>(&services.program) != nullptr, !console);
        }
    }
};

} // namespace fyear

QTEST_MAIN(fyear::ApplicationTest)
#include "Application_qtest.moc"
