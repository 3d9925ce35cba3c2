#include "app/Main.h"

#include "app/BackupMain.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/Dialogs.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace fyear {

class MainTest : public QObject {
    Q_OBJECT

private:
    static QList<QWidget*> visibleWindows()
    {
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windows << w;
        return windows;
    }

private slots:
    void showsTheLoadedMainWindowOnceAndEndsWhenItCloses()
    {
        test::FakeServices fakes;
        const QList<QStringList> rows = {
            {"1", "01/04/2024", "31/03/2025", "01/04/2024", "/24-25", "True", "MV", "False", "False"}};
        fakes.database.results[FinancialYearTable::ListQuery] = RecordSet(FinancialYearTable::Columns, rows);
        fakes.database.results[FinancialYearTable::activeYearQuery(QStringLiteral("ACC"))] =
            RecordSet(FinancialYearTable::Columns, rows);

        QStringList shown;
        int gridRows = -1;
        QTimer::singleShot(0, [&] {
            const QList<QWidget*> windows = visibleWindows();
            for (QWidget* w : windows)
                shown << w->objectName();
            if (!windows.isEmpty())
                if (auto* grid = windows.first()->findChild<QTableView*>(QStringLiteral("Grd")))
                    gridRows = grid->model()->rowCount();
            for (QWidget* w : windows)
                w->close();
        });
        QCOMPARE(Main(fakes.services()).run(), 0);
        QCOMPARE(shown, QStringList{QStringLiteral("FinancialYear")});
        QCOMPARE(gridRows, 3); // loaded before it became visible
    }

    void aFatalStopWhileLoadingNeverShowsTheWindow()
    {
        test::FakeServices fakes;
        fakes.files.addFile(QStringLiteral("C:\\Prog\\Layouts\\DBType.dll"), QStringLiteral("sql\r\n"));
        int visibleAtMessage = -1;
        fakes.dialogs.onShow = [&](const test::ShownDialog&) {
            visibleAtMessage = static_cast<int>(visibleWindows().size());
        };
        try {
            Main(fakes.services()).run();
            QFAIL("the program went on");
        } catch (const test::ProgramEnded& ended) {
            QCOMPARE(ended.exitStatus, 3);
        }
        QCOMPARE(fakes.dialogs.texts(), QStringList{QStringLiteral("Connection Type not Found.")});
        QCOMPARE(visibleAtMessage, 0);
        QVERIFY(visibleWindows().isEmpty());
    }

    void anUntrappedErrorWhileLoadingIsShownAndEndsTheProgram()
    {
        test::FakeServices fakes;
        fakes.database.failStatementContaining = QStringLiteral("Order By");
        try {
            Main(fakes.services()).run();
            QFAIL("the program went on");
        } catch (const test::ProgramEnded& ended) {
            QCOMPARE(ended.exitStatus, 2);
        }
        QCOMPARE(fakes.dialogs.texts(), QStringList{fakes.database.failDescription});
        QVERIFY(visibleWindows().isEmpty());
    }

    // The backup window's entry builds it as Main builds the main window: the
    // form shows wired to its handlers, and closing it ends the run.
    void theBackupEntryShowsTheWiredBackupWindowUntilItCloses()
    {
        test::FakeServices fakes;
        fakes.files.addFile(QStringLiteral("C:\\Prog/Report/BackUpPath.dll"), QStringLiteral("D:\\Backups"));
        QStringList shown;
        QString location;
        QTimer::singleShot(0, [&] {
            const QList<QWidget*> windows = visibleWindows();
            for (QWidget* w : windows)
                shown << w->windowTitle();
            if (!windows.isEmpty()) {
                QTest::mouseClick(windows.first()->findChild<QPushButton*>(QStringLiteral("Command1")),
                                  Qt::LeftButton);
                location = windows.first()->findChild<QLineEdit*>(QStringLiteral("Location"))->text();
            }
            for (QWidget* w : windows)
                w->close();
        });
        QCOMPARE(BackUpMain(fakes.services()).run(), 0);
        QCOMPARE(shown, QStringList{QStringLiteral("Data BackUp")});
        QCOMPARE(location, QStringLiteral("D:\\Backups"));
        QVERIFY(fakes.dialogs.shown.isEmpty());
        QVERIFY(visibleWindows().isEmpty());
    }

    // Exit answered No leaves the backup window open; answered Yes, it closes
    // the window and ends the run with ExitStatus::Ok, asking nothing more.
    void theBackupWindowsExitEndsTheRunOnYesOnly()
    {
        test::FakeServices fakes;
        fakes.dialogs.answers.enqueue(MsgAnswer::No);
        fakes.dialogs.answers.enqueue(MsgAnswer::Yes);
        QList<int> visibleAfterEachExit;
        QTimer::singleShot(0, [&] {
            for (int click = 0; click < 2 && !visibleWindows().isEmpty(); ++click) {
                auto* exit = visibleWindows().first()->findChild<QPushButton*>(QStringLiteral("CmdExit"));
                QTest::mouseClick(exit, Qt::LeftButton);
                visibleAfterEachExit << static_cast<int>(visibleWindows().size());
            }
        });
        // Should the window outlive both clicks, it is closed here, so that the
        // run ends and the comparisons below say what went wrong.
        QObject watchdog;
        QTimer::singleShot(10000, &watchdog, [] {
            for (QWidget* w : visibleWindows())
                w->close();
        });

        QCOMPARE(BackUpMain(fakes.services()).run(), ExitStatus::Ok);
        QCOMPARE(visibleAfterEachExit, (QList<int>{1, 0}));
        QCOMPARE(fakes.dialogs.texts(),
                 (QStringList{QStringLiteral("Do You Want to Exit!!!"), QStringLiteral("Do You Want to Exit!!!")}));
        QVERIFY(visibleWindows().isEmpty());
    }

    void theUntrappedErrorPathShowsTheDescriptionAndEndsAsFailed()
    {
        test::FakeServices fakes;
        try {
            endOnUntrappedError(fakes.services(), RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("Denied")));
            QFAIL("the program went on");
        } catch (const test::ProgramEnded& ended) {
            QCOMPARE(ended.exitStatus, ExitStatus::Failed);
        }
        QCOMPARE(fakes.dialogs.texts(), QStringList{QStringLiteral("Denied")});
        QCOMPARE(fakes.dialogs.shown.first().style, MsgStyle::Critical);
    }
};

} // namespace fyear

QTEST_MAIN(fyear::MainTest)
#include "Main_qtest.moc"
