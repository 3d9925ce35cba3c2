// The window modes start as the program starts them: the window module is
// loaded from the places the built program looks in, and its entry, given the
// program's command line, creates the application and opens the mode's
// window on a real installation. Each window is closed as soon as it is shown.
// No application object exists here before the entry runs, as in the program.
#include "app/WindowModule.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/Program.h"
#include "support/TestUserSettings.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace fyear {
namespace {

// Records the name of every window as it is shown and closes it.
class CloseOnShow : public QObject {
public:
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow()) {
            shown << widget->objectName();
            QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }
};

CloseOnShow* closer = nullptr;

void watchWindows()
{
    if (closer)
        QCoreApplication::instance()->installEventFilter(closer);
}
Q_COREAPP_STARTUP_FUNCTION(watchWindows)

TEST(WindowModes, StartThroughTheWindowModule)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString program = temp.filePath(QStringLiteral("prog"));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Layouts")));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Report")));
    FinancialYearDatabase::createFile(program + QStringLiteral("/Data.mdb"),
                                      FinancialYearDatabase::generate(3, QDate(2025, 4, 1), QStringLiteral("MV01")),
                                      FinancialYearDatabase::SessionIdKind::Plain, true);
    const QString config = temp.filePath(QStringLiteral("config"));
    // Removed once this process's HKEY_CURRENT_USER is the user's again.
    const auto removeSettings = qScopeGuard([&] { test::removeUserSettings(config); });
    // The program's settings, read where it reads them itself, are the
    // test's own: on Windows this process's HKEY_CURRENT_USER is a key of
    // the test's.
#ifdef Q_OS_WIN
    const test::UserKeyOfThisProcess user(test::userSettingsVariableValue(config));
    ASSERT_EQ(user.failure(), QString());
#else
    qputenv(test::userSettingsVariable().toLatin1(), test::userSettingsVariableValue(config).toUtf8());
#endif

    const WindowModule::Loaded module =
        WindowModule::load(WindowModule::places(QFileInfo(QStringLiteral(FYEAR_BINARY)).path()));
    ASSERT_NE(module.entry, nullptr) << module.error.toStdString();

    const struct {
        QStringList arguments;
        QString window;
    } modes[] = {
        {{QStringLiteral("--program-folder"), program}, QStringLiteral("FinancialYear")},
        {{QStringLiteral("--backup-window"), QStringLiteral("--program-folder"), program}, QStringLiteral("Frm_BackUp")},
    };
    for (const auto& mode : modes) {
        ASSERT_EQ(QCoreApplication::instance(), nullptr);
        CloseOnShow watcher;
        closer = &watcher;
        std::vector<QByteArray> texts{QByteArrayLiteral("fyear")};
        for (const QString& argument : mode.arguments)
            texts.push_back(argument.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);

        const int status = module.entry(static_cast<int>(texts.size()), argv.data());
        closer = nullptr;
        EXPECT_EQ(status, ExitStatus::Ok) << mode.arguments.join(u' ').toStdString();
        EXPECT_EQ(watcher.shown, QStringList{mode.window}) << watcher.shown.join(u' ').toStdString();
    }
}

} // namespace
} // namespace fyear

// No application object here: the module's entry creates its own.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
