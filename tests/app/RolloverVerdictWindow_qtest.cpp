// The table of days of RolloverVerdictTest through the window itself: the
// main window as the program builds and runs it (Main), offscreen over fakes,
// its "Update Financial Year" pressed on each day, the catch-up offer
// answered No and Yes. On every day it must do what the table says the
// window's handlers do: write or not, end the run or go on, leave the same
// message line, and offer the catch-up or not.

#include "app/Main.h"
#include "app/RolloverDays.h"
#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "support/Fakes.h"
#include "views/MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <iterator>

namespace fyear {

class RolloverVerdictWindowTest : public QObject {
    Q_OBJECT

private:
    // The status a run ends with when the button left the window open and
    // the test then ended it: none of the program's own.
    static constexpr int StillOpen = 100;
    // The status of a run that did not end in time.
    static constexpr int Stuck = 99;

    static QList<QWidget*> visibleWindows()
    {
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windows << w;
        return windows;
    }

    // The message line as its caption was given: the label shows each
    // carriage return as a line break.
    static QString shownAsCaption(const QString& caption)
    {
        QString shown = caption;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        shown.replace(u'\r', u'\n');
        return shown;
    }

    // The messages the window's handlers show for the button on a view in
    // memory, on the day of c, the catch-up offer answered as given.
    static QStringList handlersMessages(const test::DayCase& c, bool accepted)
    {
        test::FakeServices fakes;
        test::scriptDay(fakes, c);
        MessageBoxes boxes(fakes.dialogs, fakes.regional);
        InstallationService service(fakes.services(), boxes);
        MemoryFinancialYearView view;
        FinancialYear handlers(service, view);
        handlers.Form_Load();
        const qsizetype shownAtLoad = fakes.dialogs.shown.size();
        fakes.dialogs.answers.enqueue(accepted ? MsgAnswer::Yes : MsgAnswer::No);
        handlers.updateFromWindow();
        return fakes.dialogs.texts().mid(shownAtLoad);
    }

private slots:
    void theButtonDoesOnEachDayWhatTheVerdictSays_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("accepted");
        for (int day = 0; day < int(std::size(test::Days)); ++day)
            for (const bool accepted : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, catch-up %2")
                                             .arg(QLatin1String(test::Days[day].name),
                                                  accepted ? QStringLiteral("accepted") : QStringLiteral("declined"))))
                    << day << accepted;
    }

    void theButtonDoesOnEachDayWhatTheVerdictSays()
    {
        QFETCH(int, day);
        QFETCH(bool, accepted);
        const test::DayCase& c = test::Days[day];
        test::FakeServices fakes;
        test::scriptDay(fakes, c);
        fakes.dialogs.answers.enqueue(accepted ? MsgAnswer::Yes : MsgAnswer::No);

        // What the window showed before and after the button, seen while it
        // runs. The timers die with context, so that none outlives this run.
        QObject context;
        bool clicked = false;
        int rowsBefore = -1;
        int rowsAfter = -1;
        QString messageLine;
        qsizetype shownAtLoad = -1;
        QTimer::singleShot(0, &context, [&] {
            const QList<QWidget*> windows = visibleWindows();
            if (windows.size() != 1)
                return;
            QWidget* window = windows.first();
            auto* grid = window->findChild<QTableView*>(QStringLiteral("Grd"));
            auto* button = window->findChild<QPushButton*>(QStringLiteral("cmdFYearUpdate"));
            auto* line = window->findChild<QLabel*>(QStringLiteral("lblmsg"));
            if (!grid || !button || !line)
                return;
            rowsBefore = grid->model()->rowCount();
            shownAtLoad = fakes.dialogs.shown.size();
            QTest::mouseClick(button, Qt::LeftButton);
            clicked = true;
            rowsAfter = grid->model()->rowCount();
            messageLine = line->text();
            // A button that ended the run has ended it by now, and this comes
            // too late to be handled; a window left open is ended here.
            QMetaObject::invokeMethod(&context, [] { QCoreApplication::exit(StillOpen); }, Qt::QueuedConnection);
        });
        QTimer::singleShot(10000, &context, [] { QCoreApplication::exit(Stuck); });

        const int status = Main(fakes.services()).run();
        QVERIFY(clicked);
        // A rollover ends the run with its status; a refusal or a failure
        // leaves the window open.
        QCOMPARE(status, programEndStatus(c.windowOutcome(accepted)).value_or(StillOpen));
        // What it wrote: the next year's row, then the other years made
        // inactive.
        const QStringList written = fakes.database.executed();
        QCOMPARE(!written.isEmpty(), c.windowWrites(accepted));
        if (!written.isEmpty())
            QVERIFY2(written.first().startsWith(QStringLiteral("Insert into FinancialYear"), Qt::CaseInsensitive),
                     qPrintable(written.join(u'\n')));
        QCOMPARE(messageLine, shownAsCaption(c.windowMessageLine(accepted)));
        QCOMPARE(test::catchUpOffered(fakes.dialogs, shownAtLoad), c.offersCatchUp);
        // Every message in the order the handlers give them: the refusal's or
        // the failure's, the offer, the rollover's.
        const QStringList messages = fakes.dialogs.texts().mid(shownAtLoad);
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages, handlersMessages(c, accepted));
        // The listing stays as loaded, its next year's row included.
        QCOMPARE(rowsBefore, int(c.rows.size()) + (c.firstDay == test::DayCase::Reason::NoNextYear ? 0 : 1));
        QCOMPARE(rowsAfter, rowsBefore);
        QVERIFY(visibleWindows().isEmpty());
        QCOMPARE(fakes.database.connectionsAlive, 0);
    }
};

} // namespace fyear

QTEST_MAIN(fyear::RolloverVerdictWindowTest)
#include "RolloverVerdictWindow_qtest.moc"
