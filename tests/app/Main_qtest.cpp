#include "app/Main.h"

#include "app/BackupMain.h"
#include "platform/Dialogs.h"
#include "platform/MenuEntries.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "support/FakeFinancialYearTable.h"
#include "support/Fakes.h"
#include "support/WidgetChecks.h"
#include "support/RolloverDay.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace fyear {
using test::visibleWindows;

class MainTest : public QObject {
    Q_OBJECT

private:
private slots:
    void showsTheLoadedMainWindowOnceAndEndsWhenItCloses()
    {
        test::FakeServices fakes;
        test::FakeFinancialYearTable(fakes.database).setRows({test::year(1, true)});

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
        QCOMPARE(gridRows, 2); // loaded before it became visible
    }

    void aFatalStopWhileLoadingNeverShowsTheWindow()
    {
        test::FakeServices fakes;
        fakes.files.addFile(QStringLiteral("C:\\Prog\\Layouts\\DBType.dll"), QStringLiteral("sql\r\n"));
        int visibleAtMessage = -1;
        fakes.dialogs.onShow = [&](const test::ShownDialog&) {
            visibleAtMessage = static_cast<int>(visibleWindows().size());
        };
        QCOMPARE(Main(fakes.services()).run(), ExitStatus::FatalStop);
        QCOMPARE(fakes.dialogs.texts(), QStringList{QStringLiteral("Connection Type not Found.")});
        QCOMPARE(visibleAtMessage, 0);
        QVERIFY(visibleWindows().isEmpty());
        QCOMPARE(fakes.database.connectionsAlive, 0);
    }

    void anUntrappedErrorWhileLoadingIsShownAndEndsTheProgram()
    {
        test::FakeServices fakes;
        fakes.database.failStatementContaining = QStringLiteral("Order By");
        QCOMPARE(Main(fakes.services()).run(), ExitStatus::Failed);
        QCOMPARE(fakes.dialogs.texts(), QStringList{fakes.database.failDescription});
        QVERIFY(visibleWindows().isEmpty());
        QCOMPARE(fakes.database.connectionsAlive, 0);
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

    void theUntrappedErrorPathShowsTheDescriptionAndReportsFailed()
    {
        test::FakeServices fakes;
        QCOMPARE(reportUntrappedError(fakes.services(),
                                      RunTimeError(ErrorNumber::PermissionDenied, QStringLiteral("Denied"))),
                 ExitStatus::Failed);
        QCOMPARE(fakes.dialogs.texts(), QStringList{QStringLiteral("Denied")});
        QCOMPARE(fakes.dialogs.shown.first().style, MsgStyle::Critical);
    }

    // A rollover completed in the window ends the run at once with status
    // 0: nothing more is asked, the window is gone and every connection the
    // run opened is released by the time run returns.
    void aRolloverCompletedInTheWindowEndsTheRunWithStatusZero()
    {
        test::FakeServices fakes;
        test::scriptRolloverDay(fakes);
        // Exit answered Yes, should it be asked after all: the run would
        // still end with 0, but the question shows in the texts below.
        fakes.dialogs.answers.enqueue(MsgAnswer::Yes);

        bool clicked = false;
        QTimer::singleShot(0, [&] {
            const QList<QWidget*> windows = visibleWindows();
            if (windows.isEmpty())
                return;
            clicked = true;
            QTest::mouseClick(windows.first()->findChild<QPushButton*>(QStringLiteral("cmdFYearUpdate")),
                              Qt::LeftButton);
        });
        // A run the rollover did not end is ended here with a status of its
        // own, so that the comparison below says what went wrong.
        QObject watchdog;
        QTimer::singleShot(10000, &watchdog, [] { QCoreApplication::exit(99); });

        QCOMPARE(Main(fakes.services()).run(), ExitStatus::Ok);
        QVERIFY(clicked);
        // The rollover's two messages, then the backup's name for a restore.
        const QStringList texts = fakes.dialogs.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.mid(0, 2),
                 (QStringList{QStringLiteral("Backup Saved To Disk Location\r")
                                  + paths::shownPath(QStringLiteral("C:\\Prog\\Data.mdb")),
                              QStringLiteral("Financial Year Updated Successfully!!!")}));
        QVERIFY2(texts[2].startsWith(QStringLiteral("The database as it was before the rollover is kept as:")),
                 qPrintable(texts[2]));
        QVERIFY2(texts[2].contains(QStringLiteral("_Data.mdb")), qPrintable(texts[2]));
        // It sends the operator to the restore entry this platform's package
        // installed (a Start-menu shortcut on Windows, a desktop entry here).
        QVERIFY2(texts[2].contains(QStringLiteral("start \"%1\" from the menu").arg(menu_entries::restore())),
                 qPrintable(texts[2]));
        QCOMPARE(fakes.database.executed().size(), 2);
        QVERIFY(visibleWindows().isEmpty());
        QCOMPARE(fakes.database.connectionsAlive, 0);
    }
};

} // namespace fyear

QTEST_MAIN(fyear::MainTest)
#include "Main_qtest.moc"
