/*
 * Tests how InstallationFolder picks the folder the program works in. Its own folder wins if it
 * holds a Data.mdb file or a Layouts or Report folder. Otherwise the folder remembered in settings
 * is used if it holds one. Otherwise, with a window, asking opens a folder dialog again and again
 * until the operator picks an installation, which is then remembered, or cancels. withoutAsking
 * shows nothing and writes nothing, and reports NoneNamed or Stale instead. The fixture builds a
 * memory file system, the remembered setting and the queue of dialog answers from each row, and
 * then both tests compare the Found result, the dialogs shown and the setting.
 */
#include "environment/InstallationFolder.h"

#include "platform/RunTimeError.h"
#include "support/Fakes.h"
#include "support/MemoryFileSystem.h"
#include "support/QStringPrinter.h"
#include "views/MessageBoxes.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

using Source = InstallationFolder::Source;

// The program folder passed to asking and withoutAsking. It exists but stays empty until a row
// adds entries to it.
const QString Own = QStringLiteral("/usr/bin");
const QString Access = QStringLiteral("/srv/mivra");  // holds Data.mdb
const QString Server = QStringLiteral("/srv/ka5");    // holds Layouts only, as a SQL Server installation may
const QString Home = QStringLiteral("/home/op");      // a folder, but no installation
const QString Old = QStringLiteral("/srv/old");       // remembered once, emptied since

// One row serves both tests: the asked fields belong to asking, and the unasked fields to
// withoutAsking.
struct FolderCase {
    const char* name;
    QStringList own;        // what the program's own folder holds ("Layouts/" a folder, "Data.mdb" a file)
    QString remembered;     // "" for nothing remembered
    QStringList chosen;     // the folders the operator picks, in turn; then Cancel
    // With a window:
    Source asked;
    QString askedFolder;
    QStringList dialogs;    // "folder <start>" or "message <text>", in order
    // The setting after asking. It matches remembered when nothing was chosen or the operator
    // cancelled, and holds the chosen folder otherwise.
    QString rememberedAfter;
    // Without one:
    Source unasked;
    // Own when the result is NoneNamed or OwnFolder, and the remembered folder when it is Stale or
    // Remembered.
    QString unaskedFolder;
};

// Prints only the row's name, so a failure says which row failed.
void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstallationFolderChoice : public ::testing::TestWithParam<FolderCase> {
protected:
    // GetParam already works in the fixture's constructor, so every row's world is built before
    // either test body runs.
    InstallationFolderChoice()
    {
        fakes.files.addFolder(Own);
        fakes.files.addFile(Access + QStringLiteral("/Data.mdb"), QString());
        fakes.files.addFolder(Server + QStringLiteral("/Layouts"));
        fakes.files.addFolder(Home + QStringLiteral("/Documents"));
        fakes.files.addFolder(Old);
        const FolderCase& c = GetParam();
        for (const QString& entry : c.own) {
            // An entry ending in a slash becomes a folder with the slash dropped. Any other entry
            // becomes an empty file, which lets a row make lookalikes such as a Layouts file.
            if (entry.endsWith(u'/'))
                fakes.files.addFolder(Own + u'/' + entry.chopped(1));
            else
                fakes.files.addFile(Own + u'/' + entry, QString());
        }
        // An empty value writes nothing, so such a row starts with no key at all. remembered()
        // reads the same entry by the literal names installation and programfolder, so Section and
        // Key must name that entry.
        if (!c.remembered.isEmpty())
            fakes.settings.setValue(QStringLiteral("fyear"), InstallationFolder::Section, InstallationFolder::Key,
                                    c.remembered);
        for (const QString& folder : c.chosen)
            fakes.dialogs.folders.enqueue(folder);
    }

    QString remembered() const
    {
        return fakes.settings.value(QStringLiteral("fyear"), QStringLiteral("installation"),
                                    QStringLiteral("programfolder"));
    }

    // Flattens the dialogs into the row's text form, in order. On the way it checks that every
    // folder dialog carries ChooseCaption and every message is an Exclamation.
    QStringList dialogsShown() const
    {
        QStringList shown;
        for (const test::ShownDialog& d : fakes.dialogs.shown) {
            if (d.kind == test::ShownDialog::Folder) {
                EXPECT_EQ(d.caption, InstallationFolder::ChooseCaption);
                shown << QStringLiteral("folder ") + d.text;
            } else {
                EXPECT_EQ(d.style, MsgStyle::Exclamation);
                shown << QStringLiteral("message ") + d.text;
            }
        }
        return shown;
    }

    // Members are initialised in declaration order, so fakes must come first: boxes is built from
    // its dialogs and regional members.
    test::FakeServices fakes;
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
};

TEST_P(InstallationFolderChoice, WithAWindowTheOperatorIsAskedOnlyWhenNeitherFolderHoldsOne)
{
    const FolderCase& c = GetParam();
    InstallationFolder installation(fakes.files, fakes.settings);
    // A folder dialog's text is its start folder: empty when nothing is remembered, the remembered
    // folder otherwise, and the folder just rejected after a message.
    const InstallationFolder::Found found = installation.asking(Own, boxes);
    EXPECT_EQ(found.source, c.asked);
    EXPECT_EQ(found.folder, c.askedFolder);
    EXPECT_EQ(dialogsShown(), c.dialogs);
    EXPECT_EQ(remembered(), c.rememberedAfter);
}

TEST_P(InstallationFolderChoice, WithoutAWindowNothingIsAskedOrRemembered)
{
    const FolderCase& c = GetParam();
    InstallationFolder installation(fakes.files, fakes.settings);
    // The settings must still hold the row's starting value, which proves withoutAsking never
    // writes.
    const InstallationFolder::Found found = installation.withoutAsking(Own);
    EXPECT_EQ(found.source, c.unasked);
    EXPECT_EQ(found.folder, c.unaskedFolder);
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    EXPECT_EQ(remembered(), c.remembered);
}

// Built by the class itself, so the expected message follows its wording for Home.
const QString HomeHoldsNone = InstallationFolder::holdsNoneText(Home);

// Rows with an installation in the own folder never ask, even when the setting names another
// folder. A stale or missing remembered folder opens the dialog at that folder, and withoutAsking
// reports it as Stale. Picking Home shows the message and reopens the dialog at Home. Only a pick
// that holds an installation is written to the settings; a cancel leaves the old value.
INSTANTIATE_TEST_SUITE_P(
    InstallationFolder, InstallationFolderChoice,
    ::testing::Values(
        // A program started from an installation's folder works there, whatever is remembered.
        FolderCase{"OwnFolderHoldsTheDatabase", {QStringLiteral("Data.mdb")}, Server, {Access},
                   Source::OwnFolder, Own, {}, Server, Source::OwnFolder, Own},
        FolderCase{"OwnFolderHoldsLayouts", {QStringLiteral("Layouts/")}, QString(), {Access},
                   Source::OwnFolder, Own, {}, QString(), Source::OwnFolder, Own},
        FolderCase{"OwnFolderHoldsReport", {QStringLiteral("Report/")}, Old, {Access},
                   Source::OwnFolder, Own, {}, Old, Source::OwnFolder, Own},
        // A file named like the folders and a folder named like the database are no installation.
        FolderCase{"OwnFolderHoldsLookalikes", {QStringLiteral("Layouts"), QStringLiteral("Report"),
                                                QStringLiteral("Data.mdb/")},
                   QString(), {Access}, Source::Chosen, Access, {QStringLiteral("folder ")}, Access,
                   Source::NoneNamed, Own},
        FolderCase{"RememberedHoldsOne", {}, Access, {Server}, Source::Remembered, Access, {}, Access,
                   Source::Remembered, Access},
        FolderCase{"RememberedIsStale", {}, Old, {Server}, Source::Chosen, Server, {QStringLiteral("folder ") + Old},
                   Server, Source::Stale, Old},
        FolderCase{"RememberedIsGone", {}, QStringLiteral("/srv/gone"), {Access}, Source::Chosen, Access,
                   {QStringLiteral("folder /srv/gone")}, Access, Source::Stale, QStringLiteral("/srv/gone")},
        FolderCase{"NoneAndCancelled", {}, QString(), {}, Source::Cancelled, Own, {QStringLiteral("folder ")},
                   QString(), Source::NoneNamed, Own},
        FolderCase{"ChosenHoldsNoneThenAnother", {}, QString(), {Home, Access}, Source::Chosen, Access,
                   {QStringLiteral("folder "), QStringLiteral("message ") + HomeHoldsNone,
                    QStringLiteral("folder ") + Home},
                   Access, Source::NoneNamed, Own},
        FolderCase{"ChosenHoldsNoneThenCancelled", {}, Old, {Home}, Source::Cancelled, Own,
                   {QStringLiteral("folder ") + Old, QStringLiteral("message ") + HomeHoldsNone,
                    QStringLiteral("folder ") + Home},
                   Old, Source::Stale, Old}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// When the setting cannot be written, the pick is still returned as Chosen. A second dialog, after
// the folder dialog, tells the operator, and it ends with the settings failure's own text.
TEST(InstallationFolder, AFolderThatCannotBeRememberedIsStillUsedAfterSayingSo)
{
    test::FakeServices fakes;
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
    fakes.files.addFile(Access + QStringLiteral("/Data.mdb"), QString());
    fakes.settings.failWrites = true;
    fakes.dialogs.folders.enqueue(Access);
    const InstallationFolder::Found found =
        InstallationFolder(fakes.files, fakes.settings).asking(Own, boxes);
    EXPECT_EQ(found.source, Source::Chosen);
    EXPECT_EQ(found.folder, Access);
    ASSERT_EQ(fakes.dialogs.shown.size(), 2);
    EXPECT_EQ(fakes.dialogs.shown[1].text, QStringLiteral("The installation's folder could not be remembered for "
                                                          "the next start: Simulated settings failure"));
}

// Every settings read fails here. Own holds Data.mdb, so both methods return OwnFolder without
// reading the settings. With Home, which holds none, the read is needed and fails with
// PathFileAccessError before any dialog opens.
TEST(InstallationFolder, SettingsAreReadOnlyWhenTheOwnFolderHoldsNone)
{
    test::FakeServices fakes;
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
    fakes.settings.failReads = true;
    fakes.files.addFile(Own + QStringLiteral("/Data.mdb"), QString());
    InstallationFolder installation(fakes.files, fakes.settings);
    EXPECT_EQ(installation.withoutAsking(Own).source, Source::OwnFolder);
    EXPECT_EQ(installation.asking(Own, boxes).source, Source::OwnFolder);

    try {
        installation.withoutAsking(Home);
        ADD_FAILURE() << "an unreadable settings file went unnoticed";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::PathFileAccessError);
    }
    EXPECT_THROW(installation.asking(Home, boxes), RunTimeError);
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

// noneNamedLine words the result of withoutAsking for a one-line report. NoneNamed names the own
// folder, and Stale names the remembered folder.
TEST(InstallationFolder, TheLineWithoutOneSaysWhyAndHowToNameOne)
{
    using Found = InstallationFolder::Found;
    EXPECT_EQ(InstallationFolder::noneNamedLine(Found{Source::NoneNamed, Own}),
              QStringLiteral("fyear: no installation was named, and the program's own folder, /usr/bin, holds none: "
                             "name one with --program-folder DIR, or start fyear with its window once to choose "
                             "one."));
    EXPECT_EQ(InstallationFolder::noneNamedLine(Found{Source::Stale, Old}),
              QStringLiteral("fyear: no installation was named, and the installation remembered, /srv/old, holds "
                             "none any more: name one with --program-folder DIR, or start fyear with its window "
                             "once to choose one."));
    // A folder whose name holds a line break still makes one line.
    EXPECT_FALSE(InstallationFolder::noneNamedLine(Found{Source::Stale, QStringLiteral("/srv/a\nb")}).contains(u'\n'));
}

} // namespace
} // namespace fyear
