#include "app/Application.h"

#include "app/RealServices.h"
#include "platform/Program.h"
#include "platform/console/ConsoleDialogs.h"
#include "platform/console/ConsoleProgram.h"
#include "support/TestUserSettings.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtProgram.h"
#include "support/FakeFinancialYearTable.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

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

    // Answers the modal dialogs that open, one action each in turn, and
    // closes, as a failure, any dialog beyond them; stops when the returned
    // object is destroyed.
    struct ModalAnswers {
        QList<std::function<void(QWidget*)>> actions;
        QTimer timer;
        int unexpected = 0;

        explicit ModalAnswers(QList<std::function<void(QWidget*)>> answers) : actions(std::move(answers))
        {
            timer.setInterval(10);
            QObject::connect(&timer, &QTimer::timeout, [this] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal)
                    return;
                if (actions.isEmpty()) {
                    ++unexpected;
                    modal->close();
                    return;
                }
                actions.takeFirst()(modal);
            });
            timer.start();
        }
    };

    static void choose(QWidget* modal, const QString& folder)
    {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        // Typed, as an operator would: selectFile leaves alone a name box
        // that has the focus.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(folder);
        static_cast<QDialog*>(dialog)->accept();
    }

private slots:
    // Started from a folder that holds no installation (the test's own, as
    // /usr/bin is the packaged program's), the window asks for one, refuses
    // a folder that holds none, remembers the one chosen for the user and
    // takes it from there on the next start; a cancelled choice ends the run.
    void theWindowAsksForTheInstallationAndRemembersIt()
    {
        QTemporaryDir temp;
        // The services' settings are the test's own.
        const QString config = temp.filePath(QStringLiteral("config"));
        const QString settings = test::userSettingsRoot(config);
        const auto restore = qScopeGuard([&] { test::removeUserSettings(config); });
        const QString own = QCoreApplication::applicationDirPath();
        for (const char* entry : {"/Layouts", "/Report", "/Data.mdb"})
            QVERIFY(!QFileInfo::exists(own + QLatin1String(entry)));
        const QString installation = temp.filePath(QStringLiteral("mivra"));
        const QString notOne = temp.filePath(QStringLiteral("documents"));
        QVERIFY(QDir().mkpath(installation + QStringLiteral("/Report")));
        QVERIFY(QDir().mkpath(notOne));
        // The folder dialog hands back, and the program shows and remembers,
        // the platform's separators.
        const QString shownInstallation = QDir::toNativeSeparators(installation);

        for (const QStringList& arguments : {QStringList{QStringLiteral("fyear")},
                                             QStringList{QStringLiteral("fyear"), QStringLiteral("--backup-window")}}) {
            test::userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("Installation"),
                                              QStringLiteral("ProgramFolder"), QString());
            const CommandLine line = CommandLine::parse(arguments);
            {
                QString refusal;
                ModalAnswers answers({[&](QWidget* w) { choose(w, notOne); },
                                      [&](QWidget* w) {
                                          auto* box = qobject_cast<QMessageBox*>(w);
                                          QVERIFY(box);
                                          refusal = box->text();
                                          box->button(QMessageBox::Ok)->click();
                                      },
                                      [&](QWidget* w) { choose(w, installation); }});
                RealServices real(line, qtFrontEnd, settings);
                QCOMPARE(real.findInstallation(line), std::optional<int>());
                QCOMPARE(real.services().program.programFolder(), shownInstallation);
                QVERIFY2(refusal.startsWith(QDir::toNativeSeparators(notOne) + QStringLiteral(" holds no installation")),
                         qPrintable(refusal));
                QVERIFY(answers.actions.isEmpty());
                QCOMPARE(answers.unexpected, 0);
            }
            QCOMPARE(test::userSettingsAt(config).value(QStringLiteral("fyear"), QStringLiteral("Installation"),
                                                    QStringLiteral("ProgramFolder")),
                     shownInstallation);
            {
                ModalAnswers none({});
                RealServices real(line, qtFrontEnd, settings);
                QCOMPARE(real.findInstallation(line), std::optional<int>());
                QCOMPARE(real.services().program.programFolder(), shownInstallation);
                QCOMPARE(none.unexpected, 0);
            }
        }

        // Once the remembered folder holds none, the operator is asked again;
        // Cancel ends the run with nothing done.
        QVERIFY(QDir(installation).rmdir(QStringLiteral("Report")));
        const CommandLine line = CommandLine::parse({QStringLiteral("fyear")});
        QString started;
        ModalAnswers answers({[&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            started = dialog->directory().absolutePath();
            dialog->reject();
        }});
        RealServices real(line, qtFrontEnd, settings);
        QCOMPARE(real.findInstallation(line), std::optional<int>(ExitStatus::Ok));
        QCOMPARE(started, installation);
        QCOMPARE(answers.unexpected, 0);
    }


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
        test::FakeFinancialYearTable(fakes.database).setRows({test::year(1, true)});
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
#ifdef Q_OS_WIN
            // A folder from the root without a drive is on the current drive.
            {QStringLiteral("/srv//mivra/"), QDir::currentPath().left(2) + QStringLiteral("\\srv\\mivra")},
#else
            {QStringLiteral("/srv//mivra/"), QStringLiteral("/srv/mivra")},
#endif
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
