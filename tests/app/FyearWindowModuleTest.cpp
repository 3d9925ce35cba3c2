// The program runs without a window on QtCore alone: a copy of it with no
// window module anywhere still answers its command line and runs windowless,
// and says in one line why a window cannot open.
#include "FyearInstallation.h"

#include "app/WindowModule.h"
#include "platform/Program.h"
#include "support/QStringPrinter.h"

#include <QFileInfo>

namespace fyear::test {
namespace {

class FyearWithoutWindowModule : public FyearWindowless {
protected:
    void SetUp() override
    {
        FyearWindowless::SetUp();
        createAccess(threeYears());
        bare = copyProgramTo(QStringLiteral("bare/bin"));
        broken = copyProgramTo(QStringLiteral("broken/bin"));
        // Something that is no library where the module is looked for first.
        QFile module(WindowModule::places(QFileInfo(broken).path()).first());
        ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        module.write(QByteArray("not a library\n").repeated(100));
    }

    QString copyProgramTo(const QString& folder)
    {
        const QString copy = temp.filePath(folder + u'/' + QFileInfo(QStringLiteral(FYEAR_BINARY)).fileName());
        EXPECT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
        EXPECT_TRUE(QFile::copy(QStringLiteral(FYEAR_BINARY), copy));
        EXPECT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return copy;
    }

    RunResult runProgram(const QString& binary, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        useUserSettings(env, config);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(binary, arguments);
        return finish(process);
    }

    QString bare;
    QString broken;
};

// Everything but a window: the same as the built program, module or not.
TEST_F(FyearWithoutWindowModule, AnswersTheCommandLineAndRunsWindowlessAsTheBuiltProgramDoes)
{
    const QStringList cases[] = {
        {QStringLiteral("--no-window"), QStringLiteral("--program-folder"), program},
        // Refused by the date guard: the next year started long ago.
        {QStringLiteral("--no-window"), QStringLiteral("--update"), QStringLiteral("--program-folder"), program},
        {QStringLiteral("--no-window"), QStringLiteral("--backup"), QStringLiteral("--program-folder"), program},
        {QStringLiteral("--help")},
        {QStringLiteral("--version")},
        {QStringLiteral("--no-such-option")},
    };
    for (const QStringList& arguments : cases) {
        const RunResult expected = runProgram(QStringLiteral(FYEAR_BINARY), arguments);
        ASSERT_NE(expected.status, -1) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(expected.out.isEmpty() && expected.err.isEmpty()) << arguments.join(u' ').toStdString();
        for (const QString& binary : {bare, broken}) {
            const RunResult copy = runProgram(binary, arguments);
            EXPECT_EQ(copy.status, expected.status) << arguments.join(u' ').toStdString();
            EXPECT_EQ(copy.out, expected.out) << arguments.join(u' ').toStdString();
            EXPECT_EQ(copy.err, expected.err) << arguments.join(u' ').toStdString();
        }
    }
    EXPECT_EQ(runProgram(bare, {QStringLiteral("--no-window"), QStringLiteral("--program-folder"), program})
                  .out.value(2),
              Heading);
}

// A window: one line naming the module's file and the loader's reason, the
// failed status, nothing on standard output.
TEST_F(FyearWithoutWindowModule, AWindowModeSaysWhyTheModuleCannotLoad)
{
    const struct {
        QString binary;
        QString reason;
    } programs[] = {
        // Nowhere: the place the installation puts it is named.
        {bare, QStringLiteral("no such file")},
#ifdef Q_OS_WIN
        // The system's own words for a file of the wrong format differ
        // between Windows versions (and Wine has none): the loader's, then.
        {broken, QStringLiteral("Cannot load library")},
#else
        {broken, QStringLiteral("ELF")},
#endif
    };
    const QStringList lines[] = {
        {QStringLiteral("--program-folder"), program},
        {QStringLiteral("--backup-window"), QStringLiteral("--program-folder"), program},
        {},
    };
    for (const auto& p : programs) {
        const QStringList places = WindowModule::places(QFileInfo(p.binary).path());
        const QString named = p.binary == bare ? places.last() : places.first();
        for (const QStringList& arguments : lines) {
            const RunResult result = runProgram(p.binary, arguments);
            EXPECT_EQ(result.status, ExitStatus::Failed) << result.err.toStdString();
            EXPECT_EQ(result.out, QStringList());
            EXPECT_TRUE(result.err.startsWith(QStringLiteral("fyear: cannot load the window module ") + shown(named) + u':'))
                << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(p.reason)) << result.err.toStdString();
            EXPECT_EQ(result.err.count(u'\n'), 1) << result.err.toStdString();
            EXPECT_TRUE(result.err.endsWith(u'\n'));
        }
    }
}

// No display to open a window on: one line that names what stood in the way
// and points to --no-window, status 2, for either window, instead of Qt's
// abort.
class FyearWithoutDisplay : public FyearWindowless {
protected:
    RunResult runWith(const QStringList& unset, const QList<QPair<QString, QString>>& set, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        useUserSettings(env, config);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        for (const QString& name : unset)
            env.remove(name);
        for (const auto& [name, value] : set)
            env.insert(name, value);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(FYEAR_BINARY), arguments);
        return finish(process);
    }
};

TEST_F(FyearWithoutDisplay, SaysSoInOneLineAndEndsWithTheFailedStatus)
{
    createAccess(threeYears());
    const QString display = QStringLiteral("DISPLAY");
    const QString wayland = QStringLiteral("WAYLAND_DISPLAY");
    const QString platform = QStringLiteral("QT_QPA_PLATFORM");
    const struct {
        QStringList unset;
        QList<QPair<QString, QString>> set;
        QString problem;
    } cases[] = {
        {{wayland, platform}, {{display, QStringLiteral(":nonexistent")}},
         QStringLiteral("the display \":nonexistent\" cannot be reached")},
        {{display, wayland, platform}, {}, QStringLiteral("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)")},
        {{display, wayland}, {{platform, QStringLiteral("xcb")}},
         QStringLiteral("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)")},
        // A display on this machine that nothing answers.
        {{wayland, platform}, {{display, QStringLiteral(":97")}}, QStringLiteral("the display \":97\" cannot be reached")},
    };
    const QStringList lines[] = {
        {QStringLiteral("--program-folder"), program},
        {QStringLiteral("--backup-window"), QStringLiteral("--program-folder"), program},
    };
    for (const auto& c : cases) {
        for (const QStringList& arguments : lines) {
            const RunResult result = runWith(c.unset, c.set, arguments);
            const std::string what = c.problem.toStdString() + " / " + arguments.join(u' ').toStdString();
            EXPECT_EQ(result.status, ExitStatus::Failed) << what << result.err.toStdString();
            EXPECT_EQ(result.out, QStringList()) << what;
            EXPECT_EQ(result.err, QStringLiteral("fyear: no window can be opened: ") + c.problem
                                      + QStringLiteral("; fyear --no-window runs without one.\n"))
                << what;
        }
    }
}

} // namespace
} // namespace fyear::test
