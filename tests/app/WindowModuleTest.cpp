/*
 * Tests how WindowModule finds and loads the window module: load walks a list of places and
 * returns the path it settled on, the entry to call and a one-line error, while places gives the
 * two paths searched from the program's folder. The fixture makes a temporary folder holding a
 * path that does not exist and a text file named like a library. Loading is then tried against a
 * missing file, a file of the wrong format, a real module and a module without its entry. The last
 * test installs the build into a temporary prefix with CMake and checks where the module lands.
 */
#include "app/WindowModule.h"

#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace fyear {
namespace {

// The paths of two fake modules come from the build as macros; the second is expected to lack the
// fyearRunWithWindow entry, as its failure case below checks.
const QString Module = QStringLiteral(FYEAR_FAKE_MODULE);
const QString ModuleWithoutEntry = QStringLiteral(FYEAR_FAKE_MODULE_WITHOUT_ENTRY);

class WindowModuleLoad : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        missing = temp.filePath(QStringLiteral("missing/fyear-window.so"));
        QFile text(temp.filePath(QStringLiteral("text.so")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // The file holds only text, so loading it has to fail on its format; the reason expected
        // differs per platform below.
        text.write(QByteArray("This is a text file with a library's name, and no library at all.\n").repeated(20));
        textFile = text.fileName();
    }

    QTemporaryDir temp;
    QString missing;
    QString textFile;
};

TEST_F(WindowModuleLoad, TheFirstPlaceThatExistsIsLoadedAndItsEntryGetsTheArguments)
{
    const struct {
        QStringList places;
        QString loaded;
    } cases[] = {
        {{Module}, Module},
        {{missing, Module}, Module},
        {{Module, ModuleWithoutEntry}, Module},
        {{missing, Module, textFile}, Module},
    };
    // In every case the result is the first place that loads with its entry: a missing place
    // before it is passed over, and places after it, whether without the entry or not libraries at
    // all, do not change the result.
    for (const auto& c : cases) {
        const WindowModule::Loaded loaded = WindowModule::load(c.places);
        ASSERT_NE(loaded.entry, nullptr) << loaded.error.toStdString();
        EXPECT_EQ(loaded.path, c.loaded);
        EXPECT_EQ(loaded.error, QString());
        QByteArray program("fyear"), option("--program-folder"), folder("/x/yz");
        char* argv[] = {program.data(), option.data(), folder.data(), nullptr};
        // argv ends with a null pointer, as a C main's does; with argc 3 the fake entry must
        // return 3 * 10 + 5 = 35.
        EXPECT_EQ(loaded.entry(3, argv), 3 * 10 + 5);
    }
}

// One line naming the file and the loader's reason; no entry to call.
TEST_F(WindowModuleLoad, AFailureNamesTheFileAndTheLoadersReason)
{
    const struct {
        QStringList places;
        QString path;
        QString saying;
        QString reason;
        // Cases that name only one place leave this empty, so the check for other named places
        // adds nothing for them.
        QString alsoNamed = QString();
    } cases[] = {
        {{missing}, missing, QStringLiteral("cannot load the window module "),
         QStringLiteral("no such file")},
        // Nowhere: the last place is the one reported, the others named.
        {{temp.filePath(QStringLiteral("a.so")), missing}, missing, QStringLiteral("cannot load the window module "),
         QStringLiteral("no such file"), temp.filePath(QStringLiteral("a.so"))},
#ifdef Q_OS_WIN
        // The system's words for a file of the wrong format differ between
        // Windows versions (Wine has none): the loader's, then.
        {{textFile}, textFile, QStringLiteral("cannot load the window module "), QStringLiteral("Cannot load library")},
#else
        {{textFile}, textFile, QStringLiteral("cannot load the window module "), QStringLiteral("ELF")},
#endif
        {{ModuleWithoutEntry}, ModuleWithoutEntry, QStringLiteral("the window module "),
         QStringLiteral("fyearRunWithWindow")},
    };
    // Each failure gives a null entry, keeps the path of the place reported, and gives a single
    // line starting with the saying and that path in native separators.
    for (const auto& c : cases) {
        const WindowModule::Loaded loaded = WindowModule::load(c.places);
        EXPECT_EQ(loaded.entry, nullptr) << c.path.toStdString();
        EXPECT_EQ(loaded.path, c.path);
        // The files are named with the platform's separators.
        EXPECT_TRUE(loaded.error.startsWith(c.saying + QDir::toNativeSeparators(c.path))) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.error.contains(c.reason)) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.error.contains(QDir::toNativeSeparators(c.alsoNamed))) << loaded.error.toStdString();
        EXPECT_FALSE(loaded.error.contains(u'\n')) << loaded.error.toStdString();
    }
    // An empty list has no place to report, yet it still gives an error and no entry.
    const WindowModule::Loaded nowhere = WindowModule::load({});
    EXPECT_EQ(nowhere.entry, nullptr);
    EXPECT_FALSE(nowhere.error.isEmpty());
}

// The places the program looks in hold the module: beside the program in the
// build tree, and where the installation puts it, relative to the installed
// program.
TEST(WindowModulePlaces, HoldTheModuleInTheBuildTreeAndOnceInstalled)
{
    // places is given the folder of the built program, and the first of its two paths must resolve
    // to the module the build produced.
    const QStringList built = WindowModule::places(QFileInfo(QStringLiteral(FYEAR_BINARY)).path());
    ASSERT_EQ(built.size(), 2);
    EXPECT_EQ(QFileInfo(built.first()).canonicalFilePath(),
              QFileInfo(QStringLiteral(FYEAR_WINDOW_MODULE)).canonicalFilePath());
    const WindowModule::Loaded fromBuild = WindowModule::load(built);
    EXPECT_NE(fromBuild.entry, nullptr) << fromBuild.error.toStdString();

    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    // Installs the build tree into a temporary prefix with CMake, waiting up to two minutes, so
    // that the installed layout can be checked.
    QProcess install;
    install.start(QStringLiteral(FYEAR_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(FYEAR_BUILD_TREE), QStringLiteral("--prefix"),
                   prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString program = prefix.filePath(QStringLiteral("bin/") + QFileInfo(QStringLiteral(FYEAR_BINARY)).fileName());
    ASSERT_TRUE(QFileInfo::exists(program));
    const QStringList installed = WindowModule::places(QFileInfo(program).path());
    ASSERT_EQ(installed.size(), 2);
    // No module lies beside the installed program, so load must fall through to the second place,
    // which lies inside the prefix.
    EXPECT_FALSE(QFileInfo::exists(installed.first()));
    EXPECT_TRUE(installed.last().startsWith(prefix.path() + u'/')) << installed.last().toStdString();
    const WindowModule::Loaded fromInstallation = WindowModule::load(installed);
    EXPECT_EQ(fromInstallation.path, installed.last());
    EXPECT_NE(fromInstallation.entry, nullptr) << fromInstallation.error.toStdString();
    // A private module, readable by all and executable by none.
    EXPECT_EQ(QFileInfo(installed.last()).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
}

} // namespace
} // namespace fyear
