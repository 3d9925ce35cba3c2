#include "financial_year/ui/FinancialYearForm.h"
#include "platform/qt/FormLayout.h"

#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/MenuEntries.h"
#include "platform/Paths.h"
#include "support/TestFonts.h"
#include "financial_year/ListingModel.h"
#include "platform/qt/HeadedTableView.h"
#include "platform/qt/HeadingView.h"
#include "support/Fakes.h"
#include "support/RolloverDay.h"
#include "support/WidgetChecks.h"
#include "views/MessageBoxes.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QBrush>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QHeaderView>
#include <QDir>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace fyear {

class FinancialYearFormTest : public QObject {
    Q_OBJECT

private:
    struct Layout {
        const char* name;
        int left, top, width, height;
        int tabIndex;
        const char* caption;
        qreal points;
        bool bold;
    };
    static QList<Layout> design()
    {
        return {{"optVel", 2640, 240, 975, 240, 8, "Vel", 9.75, true},
                {"optKa", 4920, 240, 975, 240, 9, "Ka5", 9.75, true},
                {"Label3", 240, 645, 1065, 270, 5, "Destination", 11.25, false},
                {"Location", 1440, 645, 7155, 315, 3, "", 9, true},
                {"Label1", 240, 1125, 960, 270, 4, "File Name", 11.25, false},
                {"FileName", 1440, 1125, 7155, 315, 0, "", 9, true},
                {"cmd_initial", 1920, 1560, 1215, 405, 7, "Load Data", 11.25, false},
                {"cmdFYearUpdate", 3360, 1560, 2535, 400, 1, "Update Financial Year", 11.25, false},
                {"CmdExit", 6120, 1560, 975, 400, 2, "E&xit", 11.25, false},
                {"lblmsg", 240, 2040, 8925, 555, 6, "", 8.25, true},
                {"Grd", 120, 2640, 9375, 3255, 10, nullptr, 8.25, true}};
    }
    static QString caption(QWidget* w)
    {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        return QString();
    }

    // A form wired to its handlers over fakes, recording the status of
    // every end of the program it reports; an untrapped error fails.
    struct Wired {
        explicit Wired(test::FakeServices& fakes)
            : boxes(fakes.dialogs, fakes.regional), service(fakes.services(), boxes), handlers(service, form)
        {
            form.connectHandlers(
                handlers, [](const RunTimeError&) { QFAIL("untrapped error"); },
                [this](int status) { ended << status; });
        }
        MessageBoxes boxes;
        InstallationService service;
        FinancialYearForm form;
        FinancialYear handlers;
        QList<int> ended;
    };

    bool tahoma_ = false;

private slots:
    void initTestCase() { tahoma_ = test::ensureTahoma(); }

    void windowHasItsCaptionAndClientArea()
    {
        FinancialYearForm form;
        const qreal dpi = form.logicalDpiX();
        QCOMPARE(form.windowTitle(), QStringLiteral("Financial Year"));
        QCOMPARE(form.objectName(), QStringLiteral("FinancialYear"));
        // The program's icon, the one its desktop entry names.
        QCOMPARE(form.windowIcon().name(), QStringLiteral("fyear"));
        QCOMPARE(form.size(), QSize(form::twipsToPixels(9180, dpi),
                                    form::twipsToPixels(6090, dpi)));
        if (qFuzzyCompare(dpi, 96.0))
            QCOMPARE(form.size(), QSize(612, 406));
    }

    void everyControlSitsWhereTheDesignPutsIt()
    {
        FinancialYearForm form;
        const qreal dpi = form.logicalDpiX();
        const auto px = [dpi](int twips) { return form::twipsToPixels(twips, dpi); };
        for (const Layout& c : design()) {
            auto* w = form.findChild<QWidget*>(QString::fromLatin1(c.name));
            QVERIFY2(w, c.name);
            // As designed, but never narrower than the caption needs.
            QCOMPARE(w->geometry(), QRect(px(c.left), px(c.top), std::max(px(c.width), form::captionWidth(*w)),
                                          px(c.height)));
            QCOMPARE(w->property("TabIndex").toInt(), c.tabIndex);
            if (c.caption)
                QCOMPARE(caption(w), QString::fromLatin1(c.caption));
            QCOMPARE(w->font().family(), QStringLiteral("Tahoma"));
            QCOMPARE(w->font().pointSizeF(), c.points);
            QCOMPARE(w->font().weight(), c.bold ? QFont::Bold : QFont::Normal);
            if (tahoma_)
                QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Tahoma"));
        }
    }

    void everyCaptionFitsItsControl()
    {
        FinancialYearForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const test::CaptionFit fit = test::captionFit(form);
        QCOMPARE(fit.captioned, 8);
        QCOMPARE(fit.clipped, QStringList());
        // In the window's own font a grown label still ends before its box.
        if (tahoma_) {
            QVERIFY(form.findChild<QLabel*>("Label3")->geometry().right() < form.findChild<QLineEdit*>("Location")->x());
            QVERIFY(form.findChild<QLabel*>("Label1")->geometry().right() < form.findChild<QLineEdit*>("FileName")->x());
        }
    }

    void tabbingFollowsTheTabIndexes()
    {
        FinancialYearForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The whole cycle, by pressing Tab where the focus is: the grid must
        // let it go on to the first control again. The two version buttons
        // form one group, which Tab enters once.
        const QStringList order = {"FileName", "cmdFYearUpdate", "CmdExit", "Location", "cmd_initial",
                                   "optVel", "Grd", "FileName"};
        QCOMPARE(form.focusWidget()->objectName(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
            QCOMPARE(form.focusWidget()->objectName(), order[i]);
        }
    }

    void versionsFormOneGroupThatStartsEmpty()
    {
        FinancialYearForm form;
        QVERIFY(!form.optVelSelected());
        QVERIFY(!form.optKaSelected());
        form.selectOptVel();
        QVERIFY(form.optVelSelected());
        form.selectOptKa();
        QVERIFY(form.optKaSelected());
        QVERIFY(!form.optVelSelected());
        QTest::mouseClick(form.findChild<QRadioButton*>("optVel"), Qt::LeftButton);
        QVERIFY(form.optVelSelected());
        QVERIFY(!form.optKaSelected());
    }

    void buttonsWearTheMenuColourAndExitHasItsAccessKey()
    {
        FinancialYearForm form;
        const QColor menu = QApplication::palette("QMenu").color(QPalette::Active, QPalette::Window);
        for (const char* name : {"cmd_initial", "cmdFYearUpdate", "CmdExit"}) {
            auto* button = form.findChild<QPushButton*>(name);
            QCOMPARE(button->palette().color(QPalette::Button), menu);
        }
        QCOMPARE(form.findChild<QPushButton*>("CmdExit")->shortcut(), QKeySequence(QStringLiteral("Alt+X")));

        auto* message = form.findChild<QLabel*>("lblmsg");
        QVERIFY(message->autoFillBackground());
        QCOMPARE(message->palette().color(QPalette::Window), form.palette().color(QPalette::Base));
        QCOMPARE(message->palette().color(QPalette::WindowText), form.palette().color(QPalette::Text));
    }

    void loadingFillsTheRealGridWithOneYellowRow()
    {
        test::FakeServices fakes;
        test::scriptTwoYears(fakes);
        MessageBoxes boxes{fakes.dialogs, fakes.regional};
        InstallationService service(fakes.services(), boxes);
        FinancialYearForm form;
        FinancialYear handlers(service, form);
        form.connectHandlers(
            handlers, [](const RunTimeError&) { QFAIL("untrapped error"); }, [](int) { QFAIL("ended"); });

        QCOMPARE(handlers.Form_Load(), CommandOutcome::Listed);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        auto* table = form.findChild<HeadedTableView*>("Grd");
        QVERIFY(table);
        // The listing as loaded: two years and the next one, headed by the
        // table's columns and each year's SessionID.
        const ListingModel& listing = form.listingModel();
        QCOMPARE(listing.rowCount(), 3);
        QCOMPARE(listing.columnCount(), 9);
        QCOMPARE(form.findChild<QLineEdit*>("Location")->text(), QStringLiteral("ACC"));
        const QAbstractItemModel* cells = table->model();
        QCOMPARE(cells->rowCount(), 3);
        const QColor yellow(255, 255, 0);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 9; ++c) {
                const QVariant back = cells->index(r, c).data(Qt::BackgroundRole);
                QCOMPARE(back.isValid(), r == 2);
                if (back.isValid())
                    QCOMPARE(back.value<QBrush>().color(), yellow);
            }
        }
        QCOMPARE(cells->headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
        QCOMPARE(cells->headerData(2, Qt::Vertical, Qt::BackgroundRole).value<QBrush>().color(), yellow);
        QCOMPARE(cells->index(2, 4).data().toString(), QStringLiteral("/24-25"));
        QCOMPARE(cells->headerData(1, Qt::Horizontal).toString(), QStringLiteral("SDOFY"));

        // The SessionID heads the rows; the widths are the design's, both
        // scroll bars come when needed and the operator may resize columns.
        QCOMPARE(table->headingColumn(), 0);
        const qreal dpi = form.logicalDpiX();
        for (int c = 0; c < 9; ++c)
            QCOMPARE(table->sectionWidth(c), form::twipsToPixels(FinancialYearTable::ColumnWidths[c], dpi));
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(table->columnsResizable());
        QCOMPARE(table->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
        // Rows and headings a line of the grid's font tall.
        const int line = table->fontMetrics().height() + form::twipsToPixels(60, dpi);
        QCOMPARE(table->rowHeight(0), line);
        QCOMPARE(table->horizontalHeader()->height(), line);
    }

    // The grid of a loaded window, drawn offscreen, is the picture kept in
    // FinancialYearGrid.png to the pixel: its headings, its frozen column of
    // SessionIDs, its widths, fonts and colours, the yellow next year.
    // Tahoma (fonts-wine) at 96 dpi and a scale of 1 on this platform's
    // style, as the suite runs; elsewhere the pixels may differ and it is
    // skipped.
    void theLoadedGridLooksAsItAlwaysHas()
    {
#ifdef Q_OS_WIN
        QSKIP("drawn by another platform's style and fonts");
#endif
        if (!tahoma_)
            QSKIP("no Tahoma");
        test::FakeServices fakes;
        test::scriptTwoYears(fakes);
        Wired wired(fakes);
        QCOMPARE(wired.handlers.Form_Load(), CommandOutcome::Listed);
        wired.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wired.form));
        auto* table = wired.form.findChild<QTableView*>("Grd");
        if (table->devicePixelRatio() != 1 || table->logicalDpiX() != 96 ||
            QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
            QSKIP("not the reference's scale, resolution or style");
        const QImage shown = table->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString kept = QStringLiteral(FORM_REFERENCE_DIR "/FinancialYearGrid.png");
        const QImage reference = QImage(kept).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!reference.isNull(), qPrintable(kept));
        int differing = 0;
        if (shown.size() == reference.size())
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    differing += shown.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
        if (shown.size() != reference.size() || differing > 0) {
            const QString saved = QDir::current().absoluteFilePath(QStringLiteral("FinancialYearGrid-shown.png"));
            shown.save(saved);
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ from %2 (size %3x%4 against %5x%6); drawn: %7")
                                 .arg(differing)
                                 .arg(kept)
                                 .arg(shown.width())
                                 .arg(shown.height())
                                 .arg(reference.width())
                                 .arg(reference.height())
                                 .arg(saved)));
        }
    }

    // A dark desktop gives white text; the next year's row still reads dark
    // on its yellow, and the other rows keep the palette's own colours.
    void nextYearReadsDarkOnYellowUnderADarkPalette()
    {
        const test::ApplicationPalette dark(test::darkPalette());

        test::FakeServices fakes;
        test::scriptTwoYears(fakes);
        Wired wired(fakes);
        QCOMPARE(wired.handlers.Form_Load(), CommandOutcome::Listed);
        wired.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wired.form));
        auto* table = wired.form.findChild<QTableView*>("Grd");
        table->clearSelection();
        table->setCurrentIndex(QModelIndex());
        const QImage shown = table->grab().toImage();

        // Per cell: the darkest and the lightest pixel inside its border.
        const auto extremes = [&](int row, int col) {
            int darkest = 255, lightest = 0;
            for (const QColor& pixel : test::cellPixels(shown, *table, row, col)) {
                darkest = std::min(darkest, test::luminance(pixel));
                lightest = std::max(lightest, test::luminance(pixel));
            }
            return std::pair{darkest, lightest};
        };
        const int yellow = test::luminance(QColor(255, 255, 0));
        for (int c = 1; c < 9; ++c) {
            const QString at = QStringLiteral("column %1").arg(c);
            if (table->model()->index(2, c).data().toString().isEmpty())
                continue;
            // Dark text, nothing lighter than the yellow itself.
            const auto [darkest, lightest] = extremes(2, c);
            QVERIFY2(darkest < 64, qPrintable(at));
            QVERIFY2(lightest <= yellow, qPrintable(at));
        }
        // A listed year is drawn light on dark, as the palette says.
        const auto [darkest, lightest] = extremes(0, 1);
        QVERIFY(lightest > 192);
        QVERIFY(darkest < 64);
    }

    void updateRollsOverOnTheDayHoldingOffEveryOtherCommand()
    {
        test::FakeServices fakes;
        test::scriptRolloverDay(fakes);
        Wired wired(fakes);
        FinancialYearForm& form = wired.form;
        QCOMPARE(wired.handlers.Form_Load(), CommandOutcome::Listed);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // What the operator sees, in order: each box with the label as it
        // stands while the box is up.
        QStringList seen;
        fakes.dialogs.onShow = [&](const test::ShownDialog& d) {
            seen << d.text + QStringLiteral(" | ") + form.lblmsgCaption();
        };
        // Every yield: the operator clicks everything again and tries to close.
        int yields = 0;
        fakes.program.onProcessEvents = [&] {
            ++yields;
            for (const char* button : {"cmdFYearUpdate", "cmd_initial", "CmdExit"})
                QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
            QVERIFY(!form.close());
        };

        // The clicks made while it yields end nothing: the rollover alone
        // reports the end of the program, once, with status 0.
        QTest::mouseClick(form.findChild<QPushButton*>("cmdFYearUpdate"), Qt::LeftButton);
        QCOMPARE(wired.ended, QList<int>{0});
        QCOMPARE(yields, 4);
        const QString saved = QStringLiteral("Backup Saved To Disk Location\r")
                              + paths::shownPath(QStringLiteral("C:\\Prog\\Data.mdb"));
        const QString backupNamed =
            QStringLiteral("The database as it was before the rollover is kept as:\r\n")
            + paths::shownPath(QStringLiteral("C:\\Prog\\01042024080000_Data.mdb"))
            + QStringLiteral("\r\nTo put it back, start \"%1\" from the menu and choose this file.")
                  .arg(menu_entries::restore());
        QCOMPARE(seen, (QStringList{saved + QStringLiteral(" | ") + saved,
                                    QStringLiteral("Financial Year Updated Successfully!!! | ") + saved,
                                    backupNamed + QStringLiteral(" | ") + saved}));
        QCOMPARE(fakes.database.executed().size(), 2);
        QVERIFY(fakes.files.fileExists(QStringLiteral("C:\\Prog\\01042024080000_Data.mdb")));
        // Two lines on the screen; the caption as it was set.
        QCOMPARE(form.lblmsgCaption(), saved);
        QCOMPARE(form.findChild<QLabel*>("lblmsg")->text(),
                 QStringLiteral("Backup Saved To Disk Location\n")
                     + paths::shownPath(QStringLiteral("C:\\Prog\\Data.mdb")));
    }

    // Pressed on the wrong day, the button's refusal is followed by a line in
    // the window that says when the rollover is due, its dates as the grid
    // shows them; after a missed first
    // day, a Yes/No question offers the catch-up, and Yes rolls over.
    void aRefusalSaysWhenTheRolloverIsDueAndOffersTheCatchUp_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("ended");
        QTest::newRow("the day before") << QDate(2024, 3, 31) << int(MsgAnswer::No)
                                        << QStringLiteral("The rollover is due on 01/04/2024: press Update Financial "
                                                          "Year on that day.")
                                        << QList<int>{};
        const QString missed = QStringLiteral(
            "The rollover was due on 01/04/2024 and did not run. It can be caught up until 31/03/2025.");
        QTest::newRow("missed, declined") << QDate(2024, 4, 11) << int(MsgAnswer::No) << missed << QList<int>{};
        QTest::newRow("missed, caught up") << QDate(2024, 4, 11) << int(MsgAnswer::Yes) << QString()
                                           << QList<int>{ExitStatus::Ok};
    }
    void aRefusalSaysWhenTheRolloverIsDueAndOffersTheCatchUp()
    {
        QFETCH(QDate, today);
        QFETCH(int, answer);
        QFETCH(QString, line);
        QFETCH(QList<int>, ended);
        test::FakeServices fakes;
        test::scriptRolloverDay(fakes);
        fakes.clock.set(QDateTime(today, QTime(8, 0)));
        fakes.dialogs.answers.enqueue(answer);
        Wired wired(fakes);
        FinancialYearForm& form = wired.form;
        QCOMPARE(wired.handlers.Form_Load(), CommandOutcome::Listed);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect lineAt = form.findChild<QLabel*>("lblmsg")->geometry();

        QTest::mouseClick(form.findChild<QPushButton*>("cmdFYearUpdate"), Qt::LeftButton);
        QCOMPARE(fakes.dialogs.texts().first(),
                 QStringLiteral("You Can not Update Financial Year\r\nCheck Your System Date."));
        const bool offered = today > QDate(2024, 4, 1);
        QCOMPARE(fakes.dialogs.texts().size() > 1 && fakes.dialogs.shown[1].caption == QStringLiteral("Catch up"),
                 offered);
        QCOMPARE(wired.ended, ended);
        if (!line.isEmpty()) {
            QCOMPARE(form.lblmsgCaption(), line);
            QCOMPARE(form.findChild<QLabel*>("lblmsg")->text(), line);
            // The day it names as the grid shows the next year's first day.
            const QAbstractItemModel* grid = form.findChild<QTableView*>("Grd")->model();
            QStringList cells;
            for (int row = 0; row < grid->rowCount(); ++row)
                cells << grid->index(row, 1).data().toString();
            QVERIFY2(cells.contains(QStringLiteral("01/04/2024")), qPrintable(cells.join(u' ')));
            QVERIFY(line.contains(QStringLiteral("01/04/2024")));
        }
        QCOMPARE(fakes.database.executed().size(), ended.isEmpty() ? 0 : 2);
        // The line is the message line itself: the layout stays the design's.
        QCOMPARE(form.findChild<QLabel*>("lblmsg")->geometry(), lineAt);
    }

    // A heading its column is too narrow for shows its whole name as its
    // tooltip; one that fits shows none. The widths stay the design's.
    void aClippedHeadingShowsItsWholeNameAsItsTooltip()
    {
        test::FakeServices fakes;
        test::scriptRolloverDay(fakes);
        Wired wired(fakes);
        FinancialYearForm& form = wired.form;
        QCOMPARE(wired.handlers.Form_Load(), CommandOutcome::Listed);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* table = form.findChild<HeadedTableView*>("Grd");
        QVERIFY(table);
        const auto tooltipAt = [table](int column) {
            // A tooltip hides only after a moment: one of its own marks that
            // nothing new was shown. The SessionID's heading is the corner.
            const QString none = QStringLiteral("(no tooltip)");
            QToolTip::showText(table->mapToGlobal(QPoint(1, 1)), none, table);
            QHeaderView* headings = table->horizontalHeader();
            QWidget* target = column == 0 ? static_cast<QWidget*>(table->corner()) : headings->viewport();
            const QPoint at = column == 0 ? table->corner()->rect().center()
                                          : QPoint(headings->sectionViewportPosition(column) +
                                                       headings->sectionSize(column) / 2,
                                                   headings->height() / 2);
            QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
            QCoreApplication::sendEvent(target, &help);
            return QToolTip::text() == none ? QString() : QToolTip::text();
        };
        const int widthBefore = table->columnWidth(6);
        QCOMPARE(tooltipAt(6), QStringLiteral("CompanyCode"));
        QCOMPARE(tooltipAt(7), QStringLiteral("IsFreshCounterStart"));
        QCOMPARE(tooltipAt(8), QStringLiteral("IsDatabaseBreak"));
        QCOMPARE(tooltipAt(1), QString());
        QCOMPARE(tooltipAt(4), QString());
        QCOMPARE(tooltipAt(0), QStringLiteral("SessionID"));
        QCOMPARE(table->columnWidth(6), widthBefore);
        QToolTip::hideText();
    }

    void theButtonsReachTheirHandlers()
    {
        test::FakeServices fakes;
        Wired wired(fakes);
        FinancialYearForm& form = wired.form;
        form.show();

        QTest::mouseClick(form.findChild<QPushButton*>("cmd_initial"), Qt::LeftButton);
        QCOMPARE(fakes.dialogs.texts(), QStringList{QStringLiteral("Please Select Software Version.")});
        QTest::mouseClick(form.findChild<QPushButton*>("CmdExit"), Qt::LeftButton);
        QCOMPARE(fakes.dialogs.texts().last(), QStringLiteral("Do You Want to Exit!!!"));
        // Nothing was loaded, so there is no next year to add.
        QTest::mouseClick(form.findChild<QPushButton*>("cmdFYearUpdate"), Qt::LeftButton);
        QCOMPARE(fakes.dialogs.texts().last(), QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated."));
        QVERIFY(fakes.database.executed().isEmpty());
        // Exit answered No: the program goes on.
        QCOMPARE(wired.ended, QList<int>{});
    }

    // What a command reports ends the program through the entry point's
    // callback with its status: Exit answered Yes with 0, a fatal stop with
    // 3; a command that goes on calls it never.
    void anEndingCommandReportsItsStatus_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("typeFileNamesNoKnownConnection");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("ended");
        QTest::addColumn<QString>("lastMessage");
        QTest::newRow("Exit answered Yes") << "CmdExit" << false << int(MsgAnswer::Yes) << QList<int>{ExitStatus::Ok}
                                           << QStringLiteral("Do You Want to Exit!!!");
        QTest::newRow("Exit answered No") << "CmdExit" << false << int(MsgAnswer::No) << QList<int>{}
                                          << QStringLiteral("Do You Want to Exit!!!");
        QTest::newRow("a fatal stop while loading")
            << "cmd_initial" << true << int(MsgAnswer::No) << QList<int>{ExitStatus::FatalStop}
            << QStringLiteral("Connection Type not Found.");
    }

    void anEndingCommandReportsItsStatus()
    {
        QFETCH(QString, button);
        QFETCH(bool, typeFileNamesNoKnownConnection);
        QFETCH(int, answer);
        QFETCH(QList<int>, ended);
        QFETCH(QString, lastMessage);
        test::FakeServices fakes;
        if (typeFileNamesNoKnownConnection)
            fakes.files.addFile(QStringLiteral("C:\\Prog\\Layouts\\DBType.dll"), QStringLiteral("sql\r\n"));
        fakes.dialogs.answers.enqueue(answer);
        Wired wired(fakes);
        wired.form.selectOptKa();
        QTest::mouseClick(wired.form.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(wired.ended, ended);
        QVERIFY(!fakes.dialogs.texts().isEmpty());
        QCOMPARE(fakes.dialogs.texts().last(), lastMessage);
    }

    void anUntrappedErrorGoesToTheEntryPoint()
    {
        test::FakeServices fakes;
        fakes.database.failStatementContaining = QStringLiteral("Order By");
        MessageBoxes boxes{fakes.dialogs, fakes.regional};
        InstallationService service(fakes.services(), boxes);
        FinancialYearForm form;
        FinancialYear handlers(service, form);
        QString reported;
        form.connectHandlers(
            handlers, [&reported](const RunTimeError& e) { reported = e.description(); },
            [](int) { QFAIL("ended"); });
        form.selectOptVel();
        QTest::mouseClick(form.findChild<QPushButton*>("cmd_initial"), Qt::LeftButton);
        QCOMPARE(reported, fakes.database.failDescription);
    }
};

} // namespace fyear

QTEST_MAIN(fyear::FinancialYearFormTest)
#include "FinancialYearForm_qtest.moc"
