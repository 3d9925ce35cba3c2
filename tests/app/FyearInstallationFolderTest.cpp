// The built program, windowless, started without --program-folder from a
// folder that holds no installation (as the packaged program in /usr/bin
// is), with per-user settings in a temporary folder.

#include "FyearInstallation.h"

#include "support/TestUserSettings.h"

#include <QFileInfo>

#include <filesystem>
#include <string>

namespace fyear {
namespace {

using test::RunResult;

class FyearUnnamedInstallation : public test::FyearWindowless {
protected:
    void SetUp() override
    {
        FyearWindowless::SetUp();
        nameProgramFolder = false;
        // The build tree's folder of the program holds no installation, as /usr/bin does not.
        const QString own = QFileInfo(binary).path();
        ASSERT_FALSE(QFileInfo::exists(own + QStringLiteral("/Layouts")) ||
                     QFileInfo::exists(own + QStringLiteral("/Report")) ||
                     QFileInfo::exists(own + QStringLiteral("/Data.mdb")));
    }

    void remember(const QString& folder, const QString& configRoot)
    {
        test::userSettingsAt(configRoot)
            .setValue(QStringLiteral("fyear"), QStringLiteral("Installation"), QStringLiteral("ProgramFolder"), folder);
    }

    QString listedFile(const RunResult& r) const
    {
        return r.out.value(1);
    }
};

TEST_F(FyearUnnamedInstallation, TheRememberedInstallationIsUsedInEveryWindowlessMode)
{
    createAccess(threeYears());
    remember(program, config);
    const RunResult listed = run({});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.err, QString());
    EXPECT_EQ(listedFile(listed), QStringLiteral("FileName\t") + shown(program + QStringLiteral("/Data.mdb")));
    EXPECT_EQ(listed.out.size(), 7);

    const RunResult planned = run({QStringLiteral("--update"), QStringLiteral("--dry-run")});
    EXPECT_TRUE(planned.out.contains(QStringLiteral("FileName\t") + shown(program + QStringLiteral("/Data.mdb"))))
        << planned.out.join(u'\n').toStdString();

    // The backup without a window reads its files from the same folder: the
    // installation's default destination spares it the file prompt, and its
    // missing server settings file stops it.
    writeFile(QStringLiteral("/Report/BackUpPath.dll"), temp.path().toUtf8() + "\r\n");
    const RunResult backup = run({QStringLiteral("--backup")});
    EXPECT_EQ(backup.status, 2);
    EXPECT_FALSE(backup.err.contains(QStringLiteral("Save As"))) << backup.err.toStdString();
    EXPECT_TRUE(backup.err.contains(QStringLiteral("Supported File not exist!!!"))) << backup.err.toStdString();
}

TEST_F(FyearUnnamedInstallation, WithoutXdgConfigHomeTheFolderIsRememberedUnderHome)
{
    createAccess(threeYears());
    remember(program, temp.filePath(QStringLiteral(".config")));
    config.clear();
    const RunResult r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(listedFile(r), QStringLiteral("FileName\t") + shown(program + QStringLiteral("/Data.mdb")));
}

TEST_F(FyearUnnamedInstallation, WithoutOneEveryModeSaysSoInOneLineAndEndsWithStatus2)
{
    createAccess(threeYears());
    const QString gone = temp.filePath(QStringLiteral("gone"));
    const struct {
        const char* name;
        QString remembered;
        QString why;
    } cases[] = {
        {"nothing remembered", QString(),
         QStringLiteral("the program's own folder, %1, holds none").arg(shown(QFileInfo(binary).absolutePath()))},
        {"remembered folder gone", gone, QStringLiteral("the installation remembered, %1, holds none any more").arg(gone)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.remembered.isEmpty())
            remember(c.remembered, config);
        for (const QStringList& arguments :
             {QStringList{}, QStringList{QStringLiteral("--update")}, QStringList{QStringLiteral("--backup")}}) {
            SCOPED_TRACE(arguments.join(u' ').toStdString());
            const RunResult r = run(arguments);
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.out.isEmpty()) << r.out.join(u'\n').toStdString();
            EXPECT_EQ(r.err, QStringLiteral("fyear: no installation was named, and %1: name one with "
                                            "--program-folder DIR, or start fyear with its window once to choose "
                                            "one.\n")
                                 .arg(c.why));
        }
    }
    // Nothing was touched: no year rolled over, no folder remembered.
    EXPECT_EQ(tableOf(accessFile()).size(), 3);
    EXPECT_EQ(test::userSettingsAt(config).value(QStringLiteral("fyear"), QStringLiteral("Installation"),
                                             QStringLiteral("ProgramFolder")),
              gone);
}

TEST_F(FyearUnnamedInstallation, AProgramInAnInstallationsFolderWorksThereWhateverIsRemembered)
{
    createAccess(threeYears());
    // Another installation is remembered; the program copied into this one
    // lists this one.
    const QString other = temp.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/Layouts")));
    remember(other, config);
    binary = program + QStringLiteral("/fyear");
    ASSERT_TRUE(QFile::copy(QStringLiteral(FYEAR_BINARY), binary));
    const RunResult r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(listedFile(r), QStringLiteral("FileName\t") + shown(program + QStringLiteral("/Data.mdb")));
}

} // namespace
} // namespace fyear

namespace fyear {
namespace {

// A folder named in Latin-1 ("caf\xe9"), which is no UTF-8: decoded, its
// name becomes "caf" and U+FFFD, another folder, here holding an
// installation of its own. Both programs refuse the name, saying which
// argument and why, and touch neither folder.
TEST_F(FyearUnnamedInstallation, AFolderNameThatIsNoTextIsRefusedNotReplacedByAnother)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows hands a program its arguments as text";
#endif
    const std::string latin1 = temp.path().toStdString() + "/caf\xe9";
    ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(latin1) / "Layouts"));
    program = temp.filePath(QStringLiteral("caf") + QChar(QChar::ReplacementCharacter));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Layouts")));
    createAccess(threeYears());
    const QByteArray decoy = bytesOf(accessFile());
    const QStringList decoyFiles = QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The shell hands the bytes over as they are.
    environment.insert(QStringLiteral("FYEAR_TEST_FOLDER"), temp.path());
    launcher = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                QStringLiteral("b=$1; shift; exec \"$b\" \"$@\" --program-folder \"$(printf '%s/caf\\351' "
                               "\"$FYEAR_TEST_FOLDER\")\""),
                QStringLiteral("sh")};
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("--update"), QStringLiteral("--dry-run")}}) {
        const RunResult r = run(arguments);
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("fyear: the argument \"") + temp.path()
                                     + QStringLiteral("/caf\\xe9\" is not valid text")))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.join(u'\n').toStdString();
    }

    binary = QStringLiteral(FYEAR_MAKE_DB);
    launcher = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                QStringLiteral("exec \"$1\" --file \"$(printf '%s/caf\\351/Data.mdb' \"$FYEAR_TEST_FOLDER\")\" "
                               "--years 3 --next-start 2027-04-01 --replace"),
                QStringLiteral("sh")};
    const RunResult made = run({});
    EXPECT_EQ(made.status, 2) << made.err.toStdString();
    EXPECT_TRUE(made.err.contains(QStringLiteral("/caf\\xe9/Data.mdb\" is not valid text"))) << made.err.toStdString();

    EXPECT_EQ(bytesOf(accessFile()), decoy);
    EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), decoyFiles);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(latin1) / "Data.mdb"));
}

} // namespace
} // namespace fyear
