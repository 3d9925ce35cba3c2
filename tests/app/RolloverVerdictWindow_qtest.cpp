// The table of days of RolloverVerdictTest through the window itself: the
// main window as the program builds and runs it (Main), offscreen over fakes,
// its "Update Financial Year" pressed on each day, the catch-up offer
// answered No and Yes. On every day it must do what the table says the
// window's handlers do: write or not, end the run or go on, leave the same
// message line, show the same messages and offer the catch-up or not. Then
// the same days on a real database file, whose table afterwards shows what
// was written.

#include "app/Main.h"
#include "app/RolloverDays.h"
#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/database/ValueText.h"
#include "platform/local/LocalFileSystem.h"
#include "support/Fakes.h"
#include "support/WidgetChecks.h"
#include "support/RegisteredEngines.h"
#include "views/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <iterator>

namespace fyear {
using test::visibleWindows;

class RolloverVerdictWindowTest : public QObject {
    Q_OBJECT

private:
    // The status a run ends with when the button left the window open and
    // the test then ended it: none of the program's own.
    static constexpr int StillOpen = 100;
    // The status of a run that did not end in time.
    static constexpr int Stuck = 99;
    // Fields of a row as a database file's table is read.
    static constexpr qsizetype SessionId = 0;
    static constexpr qsizetype IsActive = 5;

    // The grid's rows once the day's table is loaded: its years, and the
    // next one when there is one.
    static int listedRows(const test::DayCase& c)
    {
        return int(c.rows.size()) + (c.firstDay == test::DayCase::Reason::NoNextYear ? 0 : 1);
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

    // What the window showed before and after its button was pressed, and
    // the status its run ended with.
    struct Pressed {
        bool clicked = false;
        int rowsBefore = -1;
        int rowsAfter = -1;
        QString messageLine;
        qsizetype shownAtLoad = -1;
        int status = -1;
    };

    // Runs the main window as the program does, on services, and presses
    // "Update Financial Year" once it shows; a window left open afterwards
    // is ended with StillOpen.
    static Pressed pressUpdate(Services services, const test::ScriptedDialogs& dialogs)
    {
        Pressed pressed;
        // The timers die with context, so that none outlives this run.
        QObject context;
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
            pressed.rowsBefore = grid->model()->rowCount();
            pressed.shownAtLoad = dialogs.shown.size();
            QTest::mouseClick(button, Qt::LeftButton);
            pressed.clicked = true;
            pressed.rowsAfter = grid->model()->rowCount();
            pressed.messageLine = line->text();
            // A button that ended the run has ended it by now, and this comes
            // too late to be handled; a window left open is ended here.
            QMetaObject::invokeMethod(&context, [] { QCoreApplication::exit(StillOpen); }, Qt::QueuedConnection);
        });
        QTimer::singleShot(10000, &context, [] { QCoreApplication::exit(Stuck); });
        pressed.status = Main(services).run();
        return pressed;
    }

    // The table of days as rows of a database file.
    static QList<FinancialYearRow> databaseRows(const QList<QStringList>& rows)
    {
        const auto date = [](const QString& text) { return QDate::fromString(text, Qt::ISODate); };
        const auto flag = [](const QString& text) { return text == QStringLiteral("True"); };
        QList<FinancialYearRow> out;
        for (const QStringList& r : rows)
            out.append({r[0].toLongLong(), date(r[1]), date(r[2]), date(r[3]), r[4], flag(r[5]), r[6], flag(r[7]),
                        flag(r[8])});
        return out;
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

        const Pressed pressed = pressUpdate(fakes.services(), fakes.dialogs);
        QVERIFY(pressed.clicked); // the window showed, alone, with its controls
        // A rollover ends the run with its status; a refusal or a failure
        // leaves the window open.
        QCOMPARE(pressed.status, programEndStatus(c.windowOutcome(accepted)).value_or(StillOpen));
        // What it wrote: the next year's row, then the other years made
        // inactive.
        const QStringList written = fakes.database.executed();
        QCOMPARE(!written.isEmpty(), c.windowWrites(accepted));
        if (!written.isEmpty())
            QVERIFY2(written.first().startsWith(QStringLiteral("Insert into FinancialYear"), Qt::CaseInsensitive),
                     qPrintable(written.join(u'\n')));
        QCOMPARE(pressed.messageLine, shownAsCaption(c.windowMessageLine(accepted)));
        QCOMPARE(test::catchUpOffered(fakes.dialogs, pressed.shownAtLoad), c.offersCatchUp);
        // Every message in the order the handlers give them: the refusal's or
        // the failure's, the offer, the rollover's.
        const QStringList messages = fakes.dialogs.texts().mid(pressed.shownAtLoad);
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages, handlersMessages(c, accepted));
        // The listing stays as loaded, its next year's row included.
        QCOMPARE(pressed.rowsBefore, listedRows(c));
        QCOMPARE(pressed.rowsAfter, pressed.rowsBefore);
        QVERIFY(visibleWindows().isEmpty());
        QCOMPARE(fakes.database.connectionsAlive, 0);
    }

    void theButtonWritesTheDatabaseOnTheDaysTheVerdictLetsIt_data() { theButtonDoesOnEachDayWhatTheVerdictSays_data(); }

    // The same days on an Access-style database file in a program folder,
    // through the machine's files and the embedded engine: the table
    // afterwards holds the next year, the only active one, exactly where the
    // window wrote; elsewhere it is as it was.
    void theButtonWritesTheDatabaseOnTheDaysTheVerdictLetsIt()
    {
        QFETCH(int, day);
        QFETCH(bool, accepted);
        const test::DayCase& c = test::Days[day];
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(QStringLiteral("Prog"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Report")));
        const QString data = folder + QStringLiteral("/Data.mdb");
        FinancialYearDatabase::createFile(data, databaseRows(c.rows), FinancialYearDatabase::SessionIdKind::Plain);
        const QList<QStringList> before = FinancialYearDatabase::readTable(data);
        QCOMPARE(before.size(), c.rows.size());

        LocalFileSystem files;
        test::MemorySettingsStore settings;
        test::FakeClock clock(QDateTime(c.day, QTime(9, 0)));
        RegionalSettings regional;
        test::ScriptedDialogs dialogs;
        dialogs.answers.enqueue(accepted ? MsgAnswer::Yes : MsgAnswer::No);
        test::FakeProgram program(folder);
        DatabaseConnectionFactory connections{settings, valueDates(), test::embeddedEngine(files)};
        const Pressed pressed =
            pressUpdate(Services{files, settings, clock, regional, dialogs, program, connections}, dialogs);

        QVERIFY(pressed.clicked);
        QCOMPARE(pressed.status, programEndStatus(c.windowOutcome(accepted)).value_or(StillOpen));
        QCOMPARE(pressed.rowsBefore, listedRows(c));
        QCOMPARE(test::catchUpOffered(dialogs, pressed.shownAtLoad), c.offersCatchUp);
        const QList<QStringList> after = FinancialYearDatabase::readTable(data);
        if (!c.windowWrites(accepted)) {
            QCOMPARE(after, before);
            return;
        }
        // The years before, each inactive now, then the next year, the only
        // active one. Year 1 is never the active year of a day.
        const QString inactive = before.first()[IsActive];
        qsizetype activeBefore = 0;
        while (activeBefore < before.size() && before[activeBefore][IsActive] == inactive)
            ++activeBefore;
        QVERIFY(activeBefore < before.size());
        const QString active = before[activeBefore][IsActive];
        QCOMPARE(after.size(), before.size() + 1);
        for (qsizetype r = 0; r < before.size(); ++r) {
            QStringList inactiveNow = before[r];
            inactiveNow[IsActive] = inactive;
            QCOMPARE(after[r], inactiveNow);
        }
        QCOMPARE(after.last()[SessionId], QString::number(before.size() + 1));
        QCOMPARE(after.last()[IsActive], active);
    }
};

} // namespace fyear

QTEST_MAIN(fyear::RolloverVerdictWindowTest)
#include "RolloverVerdictWindow_qtest.moc"
