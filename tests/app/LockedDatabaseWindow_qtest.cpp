// The window on a database that another program holds locked: while the
// program waits, the hourglass shows and a small window says what is waited
// for; then the main window comes once the lock is gone, or, when it stayed
// locked, first the one message that names the file, the cause and what to
// do (the window then lets the operator load again). The
// whole program's window mode on its real services and engine, offscreen; the
// lock is a real one, held by a connection of this test for at most a minute.

#include "app/Application.h"

#include "app/RealServices.h"
#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "support/TestUserSettings.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <future>
#include <thread>

namespace fyear {

class LockedDatabaseWindowTest : public QObject {
    Q_OBJECT

private:
    static QWidget* visible(const QString& name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }

    static bool hourglass()
    {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    }

private slots:
    void theWaitIsShownUntilTheWindowOrTheMessageComes_data()
    {
        QTest::addColumn<bool>("letGo");
        QTest::newRow("let go once the notice shows") << true;
        QTest::newRow("held past the wait") << false;
    }

    void theWaitIsShownUntilTheWindowOrTheMessageComes()
    {
        QFETCH(bool, letGo);
        // The temporary folder holds both the user settings and the installation, and it is
        // removed with them when the test ends.
        QTemporaryDir temp;
        // The user-settings variable is pointed at a root inside the temporary folder. The guard
        // puts back the old value, and isNull tells an unset variable from an empty one so that an
        // unset variable is unset again.
        const QByteArray variable = test::userSettingsVariable().toLatin1();
        const QByteArray savedConfig = qgetenv(variable);
        const QString config = temp.filePath(QStringLiteral("config"));
        qputenv(variable, test::userSettingsRoot(config).toUtf8());
        const auto restore = qScopeGuard([&] {
            test::removeUserSettings(config);
            if (savedConfig.isNull())
                qunsetenv(variable);
            else
                qputenv(variable, savedConfig);
        });
        // The installation needs its Layouts and Report folders beside Data.mdb, since
        // findInstallation below is expected to return no status for it.
        const QString installation = temp.filePath(QStringLiteral("mivra"));
        QVERIFY(QDir().mkpath(installation + QStringLiteral("/Layouts")));
        QVERIFY(QDir().mkpath(installation + QStringLiteral("/Report")));
        const QString database = installation + QStringLiteral("/Data.mdb");
        FinancialYearDatabase::createFile(database,
                                          FinancialYearDatabase::generate(3, QDate(2027, 4, 1), QStringLiteral("MV01")),
                                          FinancialYearDatabase::SessionIdKind::Plain, true);
        // The database path as the program displays it in the notice and the message, with native
        // separators.
        const QString shownDatabase = QDir::toNativeSeparators(database);

        // The holding promise tells the test that the lock is taken, or that taking it failed. The
        // letGoNow promise tells the holder to stop waiting and leave.
        std::promise<void> holding;
        std::promise<void> letGoNow;
        // The holder takes an exclusive transaction on its own connection. The one-minute wait_for
        // caps the hold even when letGoNow is never set.
        std::thread other([&] {
            try {
                EmbeddedConnection connection{RegionalSettings()};
                connection.openFile(database);
                connection.execute(QStringLiteral("Begin Exclusive Transaction"));
                holding.set_value();
                letGoNow.get_future().wait_for(std::chrono::minutes(1));
            } catch (const RunTimeError& e) {
                qWarning("%s", qPrintable(e.description()));
                // The holding promise is set on failure too, so the wait below cannot hang. The
                // notice then never shows and the comparisons fail.
                holding.set_value();
            }
        });
        // The program must start only once the file is already locked.
        holding.get_future().wait();
        bool letGoneAlready = false;
        // A std::promise throws if set twice, so the flag lets both the watch and the guard below
        // call endHold.
        const auto endHold = [&] {
            if (!letGoneAlready)
                letGoNow.set_value();
            letGoneAlready = true;
        };
        // Runs even when a QCOMPARE returns early: destroying a joinable std::thread calls
        // std::terminate.
        const auto joinHolder = qScopeGuard([&] {
            endHold();
            other.join();
        });

        // What the operator saw, in order, each once.
        QStringList seen;
        // The watch fires every 20 ms, so without this check one notice would be recorded many
        // times.
        const auto see = [&seen](const QString& what) {
            if (!seen.contains(what))
                seen << what;
        };
        QTimer watch;
        watch.setInterval(20);
        // Polls inside the program's own event loop while runWindowMode runs. The notice is
        // checked first, then a modal message, then the main window.
        connect(&watch, &QTimer::timeout, [&] {
            if (auto* notice = qobject_cast<QLabel*>(visible(QStringLiteral("LockWaitNotice")))) {
                see(QStringLiteral("notice: %1%2").arg(notice->text(), hourglass() ? " (hourglass)" : ""));
                // In the "let go" row the lock is released while the notice is up, so the program
                // should reach the window without any message.
                if (letGo)
                    endHold();
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                see(QStringLiteral("message: %1%2").arg(box->text(), hourglass() ? " (hourglass)" : ""));
                // Dismissing the message lets the program go on to the main window.
                box->button(QMessageBox::Ok)->click();
                return;
            }
            if (QWidget* window = visible(QStringLiteral("FinancialYear"))) {
                see(QStringLiteral("window%1").arg(hourglass() ? " (hourglass)" : ""));
                // Closing the main window is what ends runWindowMode.
                window->close();
            }
        });
        watch.start();

        const CommandLine line =
            CommandLine::parse({QStringLiteral("fyear"), QStringLiteral("--program-folder"), installation});
        int status = -1;
        {
            // The block ends the services' lifetime before the watch stops and the results are
            // compared.
            RealServices real(line, qtFrontEnd);
            QCOMPARE(real.findInstallation(line), std::optional<int>());
            status = runWindowMode(line.mode, real.services());
        }
        watch.stop();

        const QString notice =
            QStringLiteral("notice: Waiting for %1: another program is using it… (hourglass)").arg(shownDatabase);
        if (letGo) {
            QCOMPARE(seen, (QStringList{notice, QStringLiteral("window")}));
            QCOMPARE(status, ExitStatus::Ok);
        } else {
            QCOMPARE(seen,
                     (QStringList{notice,
                                  QStringLiteral("message: The database %1 is in use: another program holds it "
                                                 "locked (database is locked).\r\nClose the other programs that use "
                                                 "it, on this computer and on the others, then try again.")
                                      .arg(shownDatabase),
                                  QStringLiteral("window")}));
            QCOMPARE(status, ExitStatus::Ok);
        }
        // On both paths the wait cursor must be gone once the run returns.
        QVERIFY(!hourglass());
    }
};

} // namespace fyear

QTEST_MAIN(fyear::LockedDatabaseWindowTest)
#include "LockedDatabaseWindow_qtest.moc"
