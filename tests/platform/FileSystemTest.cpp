/*
 * Runs one contract for path and file handling against both the local file system and an in-memory
 * one, then checks what only a real disk shows. Each world pairs a FileSystem with helpers that
 * create, hide, lock and read files without going through it, so a test sets up state and inspects
 * results apart from the code under test. FileSystemContract builds paths under a world's root,
 * written either with "/" or with backslashes. The typed tests cover existence and listing, letter
 * case, folders, reading, writing, copying, renaming, deleting, attributes and HeldFile. A
 * HeldFile is created under a free name, written, synced, placed under a final name, and then
 * either kept or removed. LocalFileSystemTest adds the encoding on disk, copy details, links, and
 * failures that need a real file system.
 */
#include "platform/FileSystem.h"

#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "platform/local/LocalFileSystem.h"
#include "support/MemoryFileSystem.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace fyear {
namespace {

// A file system under test together with the means to set up files behind
// its back and to look at them afterwards. Paths are given with "/".

struct LocalWorld {
    // Each LocalWorld gets its own new temporary folder, and QTemporaryDir removes it with its
    // content when the world is destroyed, so no test sees another test's files.
    QTemporaryDir dir;
    LocalFileSystem fs;

    QString root() const { return dir.path(); }
    // Makes any missing parent folders first, then writes the content through
    // text::encodeWindows1252, so what the file system reads back can be compared with the QString
    // given here.
    void addFile(const QString& path, const QString& content)
    {
        // QDir() is the current directory, but the path is absolute, so mkpath creates every
        // missing folder on it; a folder that already exists is no failure.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // An ASSERT inside a void helper returns only from the helper, not from the test, so a
        // failed open is reported and the test then goes on without the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text::encodeWindows1252(content));
    }
    void addFolder(const QString& path) { QDir().mkpath(path); }
    // The platform's own hiding: the dot at the start of the name.
    void hide(const QString&) {}
    void setReadOnly(const QString& path)
    {
        // Clears the write flags for owner, user, group and other and keeps every read flag, so
        // the owner's write flag that isReadOnly looks at is off afterwards.
        QFile::setPermissions(path, QFile::permissions(path) & ~(QFile::WriteOwner | QFile::WriteUser
                                                                 | QFile::WriteGroup | QFile::WriteOther));
    }
    // Looks only at the owner's write flag, which setReadOnly clears and setAttributesNormal is
    // expected to set again.
    bool isReadOnly(const QString& path) const { return !(QFile::permissions(path) & QFile::WriteOwner); }
    bool hasFile(const QString& path) const { return QFileInfo(path).isFile(); }
    // A file that cannot be opened gives an empty string, the same as an empty file; use hasFile
    // to tell the two apart.
    QString content(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? text::decodeWindows1252(f.readAll()) : QString();
    }
};

// Offers the same members as LocalWorld and hands each one to the in-memory file system; the
// template below uses them by name only, so no common base class is needed.
struct MemoryWorld {
    test::MemoryFileSystem fs;

    // The root must exist before any test adds files below it, just as the real temporary folder
    // does.
    MemoryWorld() { fs.addFolder(root()); }
    // A fixed absolute path that exists only inside the memory file system.
    QString root() const { return QStringLiteral("/work/root"); }
    void addFile(const QString& path, const QString& content) { fs.addFile(path, content); }
    void addFolder(const QString& path) { fs.addFolder(path); }
    void hide(const QString& path) { fs.setHidden(path); }
    void setReadOnly(const QString& path) { fs.setReadOnly(path); }
    bool isReadOnly(const QString& path) const { return fs.isReadOnly(path); }
    bool hasFile(const QString& path) const { return fs.hasFile(path); }
    QString content(const QString& path) const { return fs.content(path); }
};

// Each typed test gets a new fixture, so it starts with a new world and an empty root.
template <typename World>
class FileSystemContract : public ::testing::Test {
protected:
    World world;
    // Hands back the world's file system as a FileSystem reference, so the tests call only what
    // both implementations share.
    FileSystem& fs() { return world.fs; }
    // With the memory root, "prog/Data.mdb" becomes "/work/root/prog/Data.mdb".
    QString at(const QString& relative) const { return world.root() + u'/' + relative; }
    // The same path written the way the installation's literals write it.
    QString backslashed(const QString& relative) const
    {
        // With the memory root, "prog/Data.mdb" becomes "/work/root\prog\Data.mdb": the root keeps
        // its forward slashes, so the result mixes both separators. The replace is done on a copy,
        // so the caller's string does not change.
        return world.root() + u'\\' + QString(relative).replace(u'/', u'\\');
    }
};

using Worlds = ::testing::Types<LocalWorld, MemoryWorld>;
// Registers both worlds, so every TYPED_TEST below runs twice, once against each file system.
TYPED_TEST_SUITE(FileSystemContract, Worlds);

// Runs the action and returns the number of the RunTimeError it throws, or 0 if it returns
// normally; any other exception passes through to the test.
int errorNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RunTimeError& e) {
        return e.number();
    }
    return 0;
}

// What a copy is given (permissionsOfCopy) is read from the file it copies.
TYPED_TEST(FileSystemContract, TellsAFilesPermissionsWithEitherSeparatorAndNoneForNoFile)
{
    this->world.addFile(this->at(QStringLiteral("prog/Data.mdb")), QStringLiteral("years"));
    FileSystem& fs = this->fs();
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // Only the owner's read and write flags are compared, so the other flags can differ between
    // worlds without failing the test.
    EXPECT_EQ(fs.filePermissions(this->backslashed(QStringLiteral("prog/Data.mdb"))) & owner, owner);
    this->world.setReadOnly(this->at(QStringLiteral("prog/Data.mdb")));
    EXPECT_EQ(fs.filePermissions(this->at(QStringLiteral("prog/Data.mdb"))) & owner, QFileDevice::ReadOwner);
    // A missing file and an empty path both give an empty set of flags rather than an error.
    EXPECT_EQ(fs.filePermissions(this->at(QStringLiteral("prog/None.mdb"))), QFileDevice::Permissions());
    EXPECT_EQ(fs.filePermissions(QString()), QFileDevice::Permissions());
}

TYPED_TEST(FileSystemContract, FindsFilesAndFoldersWithEitherSeparator)
{
    this->world.addFile(this->at(QStringLiteral("Layouts/DBType.dll")), QStringLiteral("SQL\r\n"));
    FileSystem& fs = this->fs();

    EXPECT_TRUE(fs.fileExists(this->at(QStringLiteral("Layouts/DBType.dll"))));
    EXPECT_TRUE(fs.fileExists(this->backslashed(QStringLiteral("Layouts/DBType.dll"))));
    // A single path that mixes "/" and "\" must resolve as well.
    EXPECT_TRUE(fs.fileExists(this->world.root() + QStringLiteral("/Layouts\\DBType.dll")));
    // fileListed is stricter than fileExists: the hidden-entries test below shows a file that
    // exists but is not listed.
    EXPECT_TRUE(fs.fileListed(this->backslashed(QStringLiteral("Layouts/DBType.dll"))));
    EXPECT_TRUE(fs.folderExists(this->backslashed(QStringLiteral("Layouts"))));
    // A trailing separator is accepted for a folder.
    EXPECT_TRUE(fs.folderExists(this->at(QStringLiteral("Layouts/"))));
    EXPECT_TRUE(fs.folderListed(this->at(QStringLiteral("Layouts"))));

    // The two kinds are kept apart: a folder is not a file, and a file is not a folder.
    EXPECT_FALSE(fs.fileExists(this->at(QStringLiteral("Layouts"))));
    EXPECT_FALSE(fs.folderExists(this->at(QStringLiteral("Layouts/DBType.dll"))));
    EXPECT_FALSE(fs.fileExists(this->at(QStringLiteral("Layouts/DBID.dll"))));
    EXPECT_FALSE(fs.fileListed(this->at(QStringLiteral("Layouts/DBID.dll"))));
    EXPECT_FALSE(fs.folderExists(this->at(QStringLiteral("Report"))));
    EXPECT_FALSE(fs.folderListed(this->at(QStringLiteral("Report"))));
    // An empty path is neither a file nor a folder, and asking about it raises no error.
    EXPECT_FALSE(fs.fileExists(QString()));
    EXPECT_FALSE(fs.folderExists(QString()));
}

TYPED_TEST(FileSystemContract, NamesDifferingOnlyInCaseFollowThePlatform)
{
    this->world.addFile(this->at(QStringLiteral("Layouts/Data.mdb")), QStringLiteral("db"));
    FileSystem& fs = this->fs();
    const QString otherCase = this->at(QStringLiteral("LAYOUTS/data.MDB"));
    // The same platform flag decides the expectation for both worlds, so the memory file system
    // has to follow the local platform's rule for letter case.
    if (test::LocalNamesAreCaseSensitive) {
        EXPECT_FALSE(fs.fileExists(otherCase));
        EXPECT_FALSE(fs.folderExists(this->at(QStringLiteral("layouts"))));
        EXPECT_EQ(errorNumberOf([&] { fs.readAll(otherCase); }), ErrorNumber::FileNotFound);
        // A second file whose name differs only in case is another file.
        fs.writeText(this->at(QStringLiteral("Layouts/DATA.mdb")), QStringLiteral("other"));
        // Writing DATA.mdb left Data.mdb as it was, so the two names refer to two separate files.
        EXPECT_EQ(fs.readAll(this->at(QStringLiteral("Layouts/Data.mdb"))), QStringLiteral("db"));
        EXPECT_EQ(fs.readAll(this->at(QStringLiteral("Layouts/DATA.mdb"))), QStringLiteral("other"));
    } else {
        // Both the folder part and the file part differ in case, and the file is still found and
        // read.
        EXPECT_TRUE(fs.fileExists(otherCase));
        EXPECT_EQ(fs.readAll(otherCase), QStringLiteral("db"));
    }
}

TYPED_TEST(FileSystemContract, HiddenEntriesExistButAreNotListed)
{
    // The names start with a dot, so the local world counts them as hidden even though its hide
    // does nothing.
    const QString file = this->at(QStringLiteral(".secret.dll"));
    const QString folder = this->at(QStringLiteral(".cache"));
    this->world.addFile(file, QStringLiteral("x"));
    this->world.hide(file);
    this->world.addFolder(folder);
    this->world.hide(folder);
    FileSystem& fs = this->fs();

    EXPECT_TRUE(fs.fileExists(file));
    EXPECT_FALSE(fs.fileListed(file));
    EXPECT_TRUE(fs.folderExists(folder));
    EXPECT_FALSE(fs.folderListed(folder));
    // Adding a trailing backslash does not make a hidden folder show up in a listing.
    EXPECT_FALSE(fs.folderListed(folder + u'\\'));
}

TYPED_TEST(FileSystemContract, CreatesOneFolderWhoseParentExists)
{
    FileSystem& fs = this->fs();
    // Each folder is made through a backslashed path and then found through a forward-slash path.
    fs.createFolder(this->backslashed(QStringLiteral("temp")));
    EXPECT_TRUE(fs.folderExists(this->at(QStringLiteral("temp"))));
    fs.createFolder(this->backslashed(QStringLiteral("temp/All")));
    EXPECT_TRUE(fs.folderExists(this->at(QStringLiteral("temp/All"))));

    // Creating a folder that already exists is an error, not a silent success.
    EXPECT_EQ(errorNumberOf([&] { fs.createFolder(this->at(QStringLiteral("temp"))); }),
              ErrorNumber::PathFileAccessError);
    // createFolder makes only one level: with a missing parent it fails with PathNotFound, and the
    // next line shows that no parent was made along the way.
    EXPECT_EQ(errorNumberOf([&] { fs.createFolder(this->at(QStringLiteral("Images/Sub"))); }),
              ErrorNumber::PathNotFound);
    EXPECT_FALSE(fs.folderExists(this->at(QStringLiteral("Images"))));
}

TYPED_TEST(FileSystemContract, ReadsWholeFilesAndLines)
{
    // The content holds a CRLF, a lone CR and no final line break.
    this->world.addFile(this->at(QStringLiteral("Report/DatabaseType.dll")), QStringLiteral("2\r\nsecond\rthird"));
    FileSystem& fs = this->fs();
    EXPECT_EQ(fs.readAll(this->backslashed(QStringLiteral("Report/DatabaseType.dll"))),
              QStringLiteral("2\r\nsecond\rthird"));
    // Lines are split at CRLF and at a lone CR alike, and the last line counts even without a
    // break: "2\r\nsecond\rthird" gives "2", "second" and "third".
    EXPECT_EQ(fs.readLines(this->at(QStringLiteral("Report/DatabaseType.dll"))),
              QStringList({QStringLiteral("2"), QStringLiteral("second"), QStringLiteral("third")}));

    this->world.addFile(this->at(QStringLiteral("empty.dll")), QString());
    EXPECT_EQ(fs.readAll(this->at(QStringLiteral("empty.dll"))), QString());
    // An empty file gives no lines at all, not one empty line.
    EXPECT_TRUE(fs.readLines(this->at(QStringLiteral("empty.dll"))).isEmpty());
}

TYPED_TEST(FileSystemContract, MissingFilesAreErrorFiftyThree)
{
    FileSystem& fs = this->fs();
    // The Layouts folder does not exist yet, and every action must still report FileNotFound, not
    // PathNotFound.
    const QString missing = this->backslashed(QStringLiteral("Layouts/MivraPath.txt"));
    // Each action must throw error 53, and its description must name the path exactly as it was
    // given, backslashes included.
    for (const auto& action : std::initializer_list<std::function<void()>>{
             [&] { fs.readAll(missing); }, [&] { fs.readLines(missing); }, [&] { fs.deleteFile(missing); },
             [&] { fs.setAttributesNormal(missing); },
             [&] { fs.copyFile(missing, this->at(QStringLiteral("copy.mdb"))); }, [&] { fs.flushFile(missing); }}) {
        try {
            action();
            // ADD_FAILURE records the failure but lets the loop go on to the next action.
            ADD_FAILURE() << "no error";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::FileNotFound);
            EXPECT_TRUE(e.description().contains(missing)) << e.what();
        }
    }
    // A copy that failed must not have created its target.
    EXPECT_FALSE(this->world.hasFile(this->at(QStringLiteral("copy.mdb"))));
    // A folder is no file to write to the disk.
    this->world.addFolder(this->at(QStringLiteral("Layouts")));
    // Flushing a path that names a folder gives FileNotFound as well.
    EXPECT_EQ(errorNumberOf([&] { fs.flushFile(this->at(QStringLiteral("Layouts"))); }), ErrorNumber::FileNotFound);
}

TYPED_TEST(FileSystemContract, WriteTextReplacesTheContent)
{
    FileSystem& fs = this->fs();
    this->world.addFolder(this->at(QStringLiteral("Report")));
    const QString file = this->backslashed(QStringLiteral("Report/DatabaseType.dll"));
    // The second text is shorter than the first, so any leftover tail of the old content would
    // show in the checks below.
    fs.writeText(file, QStringLiteral("1\r\nold and long\r\n"));
    fs.writeText(file, QStringLiteral("2\r\n"));
    // Checked both directly on the world and through the file system under test.
    EXPECT_EQ(this->world.content(this->at(QStringLiteral("Report/DatabaseType.dll"))), QStringLiteral("2\r\n"));
    EXPECT_EQ(fs.readAll(file), QStringLiteral("2\r\n"));

    // writeText does not create missing folders: it fails with PathNotFound, and the next line
    // shows that no folder was made.
    EXPECT_EQ(errorNumberOf([&] { fs.writeText(this->at(QStringLiteral("Nowhere/x.dll")), QStringLiteral("1")); }),
              ErrorNumber::PathNotFound);
    EXPECT_FALSE(fs.folderExists(this->at(QStringLiteral("Nowhere"))));
}

TYPED_TEST(FileSystemContract, WriteTextRefusesAReadOnlyFile)
{
    const QString file = this->at(QStringLiteral("locked.dll"));
    this->world.addFile(file, QStringLiteral("1\r\n"));
    this->world.setReadOnly(file);
    // Writing to a read-only file gives PathFileAccessError and leaves the old content in place.
    EXPECT_EQ(errorNumberOf([&] { this->fs().writeText(file, QStringLiteral("2\r\n")); }),
              ErrorNumber::PathFileAccessError);
    EXPECT_EQ(this->world.content(file), QStringLiteral("1\r\n"));
}

TYPED_TEST(FileSystemContract, CopyReplacesTheTargetAndKeepsTheSource)
{
    FileSystem& fs = this->fs();
    const QString source = this->at(QStringLiteral("Data.mdb"));
    const QString target = this->at(QStringLiteral("Backup/Data_1.mdb"));
    this->world.addFile(source, QStringLiteral("new data"));
    // The target is longer than the source, so a copy that does not truncate would leave the old
    // tail behind.
    this->world.addFile(target, QStringLiteral("an older and longer backup"));

    // Both paths are backslashed; the results are then read back through forward-slash paths.
    fs.copyFile(this->backslashed(QStringLiteral("Data.mdb")), this->backslashed(QStringLiteral("Backup/Data_1.mdb")));
    EXPECT_EQ(this->world.content(target), QStringLiteral("new data"));
    EXPECT_EQ(this->world.content(source), QStringLiteral("new data"));

    // The target does not exist yet, and the copy creates it.
    fs.copyFile(source, this->at(QStringLiteral("Backup/Data_2.mdb")));
    EXPECT_EQ(this->world.content(this->at(QStringLiteral("Backup/Data_2.mdb"))), QStringLiteral("new data"));
    // Written to the disk as it stands, read-only or not.
    this->world.setReadOnly(target);
    // Flushing works on a read-only file and does not change its content.
    fs.flushFile(this->backslashed(QStringLiteral("Backup/Data_1.mdb")));
    EXPECT_EQ(this->world.content(target), QStringLiteral("new data"));

    // A missing target folder gives PathNotFound, whereas a missing source gives FileNotFound.
    EXPECT_EQ(errorNumberOf([&] { fs.copyFile(source, this->at(QStringLiteral("NoFolder/Data.mdb"))); }),
              ErrorNumber::PathNotFound);
}

TYPED_TEST(FileSystemContract, RenameReplacesTheTargetInOneStep)
{
    FileSystem& fs = this->fs();
    const QString staged = this->at(QStringLiteral("Data.mdb.restoring"));
    const QString target = this->at(QStringLiteral("Data.mdb"));
    this->world.addFile(staged, QStringLiteral("restored"));
    this->world.addFile(target, QStringLiteral("the current, longer data"));

    // The target is replaced even though it is longer, and the staged name no longer exists
    // afterwards.
    fs.renameFile(this->backslashed(QStringLiteral("Data.mdb.restoring")), this->backslashed(QStringLiteral("Data.mdb")));
    EXPECT_EQ(this->world.content(target), QStringLiteral("restored"));
    EXPECT_FALSE(this->world.hasFile(staged));
    fs.flushFile(target);

    // Onto a free name as well; a missing source is 53 and changes nothing.
    fs.renameFile(target, this->at(QStringLiteral("Data2.mdb")));
    EXPECT_FALSE(this->world.hasFile(target));
    EXPECT_EQ(this->world.content(this->at(QStringLiteral("Data2.mdb"))), QStringLiteral("restored"));
    // The staged file is gone by now, so this rename is a missing source: error 53, and Data2.mdb
    // keeps its content.
    EXPECT_EQ(errorNumberOf([&] { fs.renameFile(staged, this->at(QStringLiteral("Data2.mdb"))); }),
              ErrorNumber::FileNotFound);
    EXPECT_EQ(this->world.content(this->at(QStringLiteral("Data2.mdb"))), QStringLiteral("restored"));

    // A read-only target stays as it was.
    this->world.addFile(staged, QStringLiteral("again"));
    this->world.setReadOnly(this->at(QStringLiteral("Data2.mdb")));
    // A rename onto a read-only target is refused with PermissionDenied, and neither file changes.
    EXPECT_EQ(errorNumberOf([&] { fs.renameFile(staged, this->at(QStringLiteral("Data2.mdb"))); }),
              ErrorNumber::PermissionDenied);
    EXPECT_EQ(this->world.content(this->at(QStringLiteral("Data2.mdb"))), QStringLiteral("restored"));
    EXPECT_EQ(this->world.content(staged), QStringLiteral("again"));
}

TYPED_TEST(FileSystemContract, CopyRefusesAReadOnlyTarget)
{
    const QString source = this->at(QStringLiteral("Data.mdb"));
    const QString target = this->at(QStringLiteral("Data_backup.mdb"));
    this->world.addFile(source, QStringLiteral("new"));
    this->world.addFile(target, QStringLiteral("old"));
    this->world.setReadOnly(target);
    // Copying onto a read-only file gives PermissionDenied, while writeText onto one gives
    // PathFileAccessError; each operation reports this case with its own number.
    EXPECT_EQ(errorNumberOf([&] { this->fs().copyFile(source, target); }), ErrorNumber::PermissionDenied);
    EXPECT_EQ(this->world.content(target), QStringLiteral("old"));
    // Cleared, it can be replaced.
    this->fs().setAttributesNormal(target);
    this->fs().copyFile(source, target);
    EXPECT_EQ(this->world.content(target), QStringLiteral("new"));
}

TYPED_TEST(FileSystemContract, DeleteRemovesReadOnlyFilesToo)
{
    FileSystem& fs = this->fs();
    const QString plain = this->at(QStringLiteral("a.bak"));
    const QString locked = this->at(QStringLiteral("b.bak"));
    this->world.addFile(plain, QStringLiteral("a"));
    this->world.addFile(locked, QStringLiteral("b"));
    this->world.setReadOnly(locked);

    fs.deleteFile(this->backslashed(QStringLiteral("a.bak")));
    // Deleting removes a read-only file as well, unlike copyFile and writeText, which refuse one.
    fs.deleteFile(locked);
    EXPECT_FALSE(this->world.hasFile(plain));
    EXPECT_FALSE(this->world.hasFile(locked));
    EXPECT_FALSE(fs.fileExists(locked));
}

TYPED_TEST(FileSystemContract, SetAttributesNormalClearsReadOnly)
{
    const QString file = this->at(QStringLiteral("Data.mdb"));
    this->world.addFile(file, QStringLiteral("x"));
    this->world.setReadOnly(file);
    ASSERT_TRUE(this->world.isReadOnly(file));
    this->fs().setAttributesNormal(this->backslashed(QStringLiteral("Data.mdb")));
    EXPECT_FALSE(this->world.isReadOnly(file));
    // Already normal: nothing to do, no error.
    this->fs().setAttributesNormal(file);
    EXPECT_FALSE(this->world.isReadOnly(file));
    // Called on a folder, the root; it must not throw, because any RunTimeError here fails the
    // test.
    this->fs().setAttributesNormal(this->world.root());
}

TYPED_TEST(FileSystemContract, AHeldFileIsWrittenSyncedAndNamedOnlyWhereTheNameIsFree)
{
    const QString partial = this->at(QStringLiteral("copy.partial"));
    const QString taken = this->at(QStringLiteral("Taken.mdb"));
    const QString final = this->at(QStringLiteral("Backup.mdb"));
    this->world.addFile(taken, QStringLiteral("someone else's"));

    // create gives an empty optional when the name is already taken, as the next two lines show.
    std::optional<HeldFile> file = HeldFile::create(this->fs(), partial);
    ASSERT_TRUE(file);
    // The first create already made the file, so a second create on the same name fails.
    EXPECT_FALSE(HeldFile::create(this->fs(), partial)) << "a name already made is taken";
    EXPECT_FALSE(HeldFile::create(this->fs(), taken));
    file->write(QByteArray("head "));
    // copyFrom appends after what was written before, so the file ends up holding "head someone
    // else's".
    file->copyFrom(taken);
    file->sync();
    // A NoReplace placing onto an existing name returns false instead of throwing, and the
    // existing file is left untouched.
    EXPECT_FALSE(file->place(taken, Placing::NoReplace));
    EXPECT_EQ(this->world.content(taken), QStringLiteral("someone else's"));
    // Placing under a free name succeeds, and from then on path() reports the new name.
    EXPECT_TRUE(file->place(final, Placing::NoReplace));
    this->fs().syncFolder(this->world.root());
    EXPECT_EQ(file->path(), final);
    // Without keep, the held file is removed when it is destroyed, as the block at the start of
    // the next test shows.
    file->keep();
    EXPECT_EQ(this->world.content(final), QStringLiteral("head someone else's"));
    // The file was renamed, not copied, so its partial name no longer exists.
    EXPECT_FALSE(this->world.hasFile(partial));
}

TYPED_TEST(FileSystemContract, AHeldFileReplacesAFileInOneStepAndIsRemovedWhenNotKept)
{
    const QString data = this->at(QStringLiteral("Data.mdb"));
    this->world.addFile(data, QStringLiteral("old"));
    {
        // This HeldFile lives only inside the braces and is never kept, so leaving the block
        // removes it, and Data.mdb keeps "old".
        std::optional<HeldFile> file = HeldFile::create(this->fs(), data + QStringLiteral(".restoring"));
        ASSERT_TRUE(file);
        file->write(QByteArray("new but never kept"));
    }
    EXPECT_FALSE(this->world.hasFile(data + QStringLiteral(".restoring")));
    EXPECT_EQ(this->world.content(data), QStringLiteral("old"));

    std::optional<HeldFile> file = HeldFile::create(this->fs(), data + QStringLiteral(".restoring"));
    ASSERT_TRUE(file);
    file->write(QByteArray("new"));
    // Cuts the three written bytes "new" down to the first two, "ne".
    file->truncate(2);
    file->sync();
    // A Replace placing onto an existing file returns true.
    EXPECT_TRUE(file->place(data, Placing::Replace));
    file->keep();
    EXPECT_EQ(this->world.content(data), QStringLiteral("ne"));
    EXPECT_FALSE(this->world.hasFile(data + QStringLiteral(".restoring")));
    // sameFile matches the same file reached through two differently written paths.
    EXPECT_TRUE(this->fs().sameFile(data, this->backslashed(QStringLiteral("Data.mdb"))));
    EXPECT_FALSE(this->fs().resolvedPath(data).isEmpty());
    // resolvedPath gives an empty string for a missing file instead of throwing.
    EXPECT_TRUE(this->fs().resolvedPath(this->at(QStringLiteral("missing.mdb"))).isEmpty());
}

TYPED_TEST(FileSystemContract, AHeldFileIsNeverNamedOutsideItsFolder)
{
    this->world.addFolder(this->at(QStringLiteral("elsewhere")));
    std::optional<HeldFile> file = HeldFile::create(this->fs(), this->at(QStringLiteral("a.partial")));
    ASSERT_TRUE(file);
    try {
        // The folder "elsewhere" exists, so the refusal cannot come from a missing folder: placing
        // a held file in another folder throws PermissionDenied rather than returning false.
        file->place(this->at(QStringLiteral("elsewhere/a.mdb")), Placing::NoReplace);
        FAIL() << "named outside its folder";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::PermissionDenied);
    }
    EXPECT_FALSE(this->world.hasFile(this->at(QStringLiteral("elsewhere/a.mdb"))));
}

// --- What only the real file system shows ----------------------------------

class LocalFileSystemTest : public ::testing::Test {
protected:
    // A new real folder per test, used directly without a world wrapper.
    QTemporaryDir dir;
    LocalFileSystem fs;
    QString at(const QString& relative) const { return dir.path() + u'/' + relative; }
    QByteArray bytesOf(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // Opening with WriteOnly alone truncates an existing file in Qt, so an earlier longer
        // content does not survive.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(LocalFileSystemTest, TextIsWindows1252OnDisk)
{
    // Windows-1252 has bytes for é, € and the en dash, but none for U+0100, which is written as
    // "?", as the next line expects.
    fs.writeText(at(QStringLiteral("text.dll")), QStringLiteral("caf\u00e9 5\u20ac \u2013 \u0100\r\n"));
    EXPECT_EQ(bytesOf(at(QStringLiteral("text.dll"))), QByteArray("caf\xe9 5\x80 \x96 ?\r\n"));

    // Going the other way, the bytes are decoded as Windows-1252, and CRLF also separates lines
    // for readLines.
    writeBytes(at(QStringLiteral("in.dll")), QByteArray("\x80\xe9\r\nx\xfc"));
    EXPECT_EQ(fs.readAll(at(QStringLiteral("in.dll"))), QStringLiteral("\u20ac\u00e9\r\nx\u00fc"));
    EXPECT_EQ(fs.readLines(at(QStringLiteral("in.dll"))),
              QStringList({QStringLiteral("\u20ac\u00e9"), QStringLiteral("x\u00fc")}));
}

TEST_F(LocalFileSystemTest, ACopyLeavesNoTemporaryFileAndKeepsTheSourcesTimeAndMode)
{
    const QString source = at(QStringLiteral("Data.mdb"));
    // 3 MiB plus 17 bytes, so the size is not a round number of MiB. Byte i holds the low eight
    // bits of i*7; for example, i = 37 gives 259, which is stored as 3.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    writeBytes(source, big);
    // An uncommon mode with a group read flag, so the check below can tell a copied mode from a
    // default one.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // setFileTime works on an open file, hence the open in its own block; the file is closed
        // when f leaves the block.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 58), Qt::UTC),
                                  QFileDevice::FileModificationTime));
    }
    // An older, shorter target is there already, so the copy has to replace it.
    writeBytes(at(QStringLiteral("Backup.mdb")), QByteArray("old"));

    fs.copyFile(source, at(QStringLiteral("Backup.mdb")));
    EXPECT_EQ(bytesOf(at(QStringLiteral("Backup.mdb"))), big);
    // Hidden and System are listed too, so a dot-named temporary file left behind by the copy
    // would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({QStringLiteral("Backup.mdb"), QStringLiteral("Data.mdb")}));
    const QFileInfo copy(at(QStringLiteral("Backup.mdb")));
    EXPECT_EQ(copy.lastModified(), QFileInfo(source).lastModified());
    // The copy must carry over both the source's modification time and its permission flags within
    // this mask.
    EXPECT_EQ(copy.permissions() & 0x0FFF, QFileInfo(source).permissions() & 0x0FFF);
}

#ifdef Q_OS_UNIX
// As a text editor saves: the link stays, and the file it names takes the
// copy; a link to a link is followed to the end.
TEST_F(LocalFileSystemTest, ACopyOntoALinkReplacesTheFileItNames)
{
    // QFile::link takes the target first and the link name second, which gives the chain
    // Backup.mdb, then middle.mdb, then Backups/real.mdb.
    writeBytes(at(QStringLiteral("Data.mdb")), QByteArray("new data"));
    QDir(dir.path()).mkdir(QStringLiteral("Backups"));
    writeBytes(at(QStringLiteral("Backups/real.mdb")), QByteArray("an older and longer backup"));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("Backups/real.mdb")), at(QStringLiteral("middle.mdb"))));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("middle.mdb")), at(QStringLiteral("Backup.mdb"))));

    fs.copyFile(at(QStringLiteral("Data.mdb")), at(QStringLiteral("Backup.mdb")));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("Backup.mdb"))).isSymLink());
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("middle.mdb"))).isSymLink());
    EXPECT_EQ(bytesOf(at(QStringLiteral("Backups/real.mdb"))), QByteArray("new data"));
    // The Backups folder, where the real file lives, holds no leftover file from the copy.
    EXPECT_EQ(QDir(at(QStringLiteral("Backups"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("real.mdb")});
    // Flushing through the link chain must work and leave the content as it is.
    fs.flushFile(at(QStringLiteral("Backup.mdb")));
    EXPECT_EQ(bytesOf(at(QStringLiteral("Backup.mdb"))), QByteArray("new data"));
}
#endif

#ifdef Q_OS_LINUX
TEST_F(LocalFileSystemTest, AFailedCopyKeepsTheOldTarget)
{
    // Reading the start of a process's own memory file fails with an I/O error
    // after the open succeeded: a copy that breaks half-way.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    QFile probe(unreadable);
    // Skipped unless the open succeeds, the read returns no bytes and an error is recorded, which
    // is the half-way failure this test needs.
    if (!probe.open(QIODevice::ReadOnly) || probe.read(16).size() != 0 || probe.error() == QFileDevice::NoError)
        GTEST_SKIP() << "no unreadable file to copy from";
    probe.close();

    const QString target = at(QStringLiteral("Backup.mdb"));
    writeBytes(target, QByteArray("the old backup"));
    try {
        fs.copyFile(unreadable, target);
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        // The source exists, so this failure is PermissionDenied, not FileNotFound.
        EXPECT_EQ(e.number(), ErrorNumber::PermissionDenied);
    }
    EXPECT_EQ(bytesOf(target), QByteArray("the old backup"));
    // After the failed copy the old target is intact, and no temporary file is left next to it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Backup.mdb")}));
}
#endif

TEST_F(LocalFileSystemTest, FoldersAreNotFiles)
{
    QDir().mkpath(at(QStringLiteral("Report")));
    auto numberOf = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const RunTimeError& e) {
            return e.number();
        }
        return 0;
    };
    // On the real disk, reading a folder or writing text to it gives PathFileAccessError, deleting
    // it or copying from it gives FileNotFound, and copying onto it gives PermissionDenied while
    // it stays a folder.
    EXPECT_EQ(numberOf([&] { fs.readAll(at(QStringLiteral("Report"))); }), ErrorNumber::PathFileAccessError);
    EXPECT_EQ(numberOf([&] { fs.writeText(at(QStringLiteral("Report")), QStringLiteral("1")); }),
              ErrorNumber::PathFileAccessError);
    EXPECT_EQ(numberOf([&] { fs.deleteFile(at(QStringLiteral("Report"))); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(numberOf([&] { fs.copyFile(at(QStringLiteral("Report")), at(QStringLiteral("x"))); }),
              ErrorNumber::FileNotFound);
    writeBytes(at(QStringLiteral("a.txt")), "a");
    EXPECT_EQ(numberOf([&] { fs.copyFile(at(QStringLiteral("a.txt")), at(QStringLiteral("Report"))); }),
              ErrorNumber::PermissionDenied);
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("Report"))).isDir());
}

TEST_F(LocalFileSystemTest, DotAndDotDotAreNotHidden)
{
    QDir().mkpath(at(QStringLiteral("Layouts")));
    // "Layouts/." names Layouts itself and "Layouts/.." names the temporary root; both names start
    // with a dot and still count as listed.
    EXPECT_TRUE(fs.folderListed(at(QStringLiteral("Layouts/."))));
    EXPECT_TRUE(fs.folderListed(at(QStringLiteral("Layouts/.."))));
    // Goes up and back down with backslashes and ends at Layouts.
    EXPECT_TRUE(fs.folderListed(at(QStringLiteral("Layouts\\..\\Layouts"))));
}

#ifdef Q_OS_UNIX
// A link put where a file was made, or at a name it is about to take, is
// never written through, never renamed and never replaced by a free-name
// placing; the file it names stays as it was.
TEST_F(LocalFileSystemTest, ALinkSwappedInForAHeldFileIsNeverWrittenOrNamed)
{
    const QString outside = at(QStringLiteral("outside.txt"));
    writeBytes(outside, QByteArray("outside the installation"));
    ASSERT_TRUE(QFile::link(outside, at(QStringLiteral("linked.mdb"))));
    // A link at the name counts as taken, even though the file it points to lies elsewhere.
    EXPECT_FALSE(HeldFile::create(fs, at(QStringLiteral("linked.mdb")))) << "a link at the name is taken";
    ASSERT_TRUE(QFile::link(at(QStringLiteral("nowhere")), at(QStringLiteral("dangling.mdb"))));
    // A dangling link counts as taken too, and the next line shows that create did not make the
    // file the link points to.
    EXPECT_FALSE(HeldFile::create(fs, at(QStringLiteral("dangling.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("nowhere"))));

    const QString partial = at(QStringLiteral("Backup.mdb.partial"));
    std::optional<HeldFile> file = HeldFile::create(fs, partial);
    ASSERT_TRUE(file);
    // Swapped for a link after it was made: the writes still go to the file
    // made, and the link is never given the final name.
    ASSERT_TRUE(QFile::rename(partial, at(QStringLiteral("moved-away"))));
    ASSERT_TRUE(QFile::link(outside, partial));
    file->write(QByteArray("database bytes"));
    file->sync();
    // Both kinds of placing throw rather than return false, once the name no longer leads to the
    // file that was made.
    EXPECT_THROW(file->place(at(QStringLiteral("Backup.mdb")), Placing::NoReplace), RunTimeError);
    EXPECT_THROW(file->place(at(QStringLiteral("Backup.mdb")), Placing::Replace), RunTimeError);
    EXPECT_FALSE(QFileInfo(at(QStringLiteral("Backup.mdb"))).exists());
    // exists follows links, so isSymLink is checked as well, to rule out a link placed at the
    // final name.
    EXPECT_FALSE(QFileInfo(at(QStringLiteral("Backup.mdb"))).isSymLink());
    EXPECT_EQ(bytesOf(outside), QByteArray("outside the installation"));
    // The writes went to the file that was made, which now sits under its moved-away name.
    EXPECT_EQ(bytesOf(at(QStringLiteral("moved-away"))), QByteArray("database bytes"));
    // Discarding removes nothing that is not the file made.
    file->discard();
    // The link at the partial name is still there.
    EXPECT_TRUE(QFileInfo(partial).isSymLink());
    EXPECT_EQ(bytesOf(outside), QByteArray("outside the installation"));
}

TEST_F(LocalFileSystemTest, AReplacingPlaceReplacesALinkAtTheNameNotTheFileItNames)
{
    const QString outside = at(QStringLiteral("outside.txt"));
    writeBytes(outside, QByteArray("outside"));
    ASSERT_TRUE(QFile::link(outside, at(QStringLiteral("Data.mdb"))));
    std::optional<HeldFile> file = HeldFile::create(fs, at(QStringLiteral("Data.mdb.restoring")));
    ASSERT_TRUE(file);
    file->write(QByteArray("restored"));
    // The link at the target name is replaced by the held file itself, and the file the link
    // pointed to keeps "outside".
    EXPECT_TRUE(file->place(at(QStringLiteral("Data.mdb")), Placing::Replace));
    file->keep();
    EXPECT_FALSE(QFileInfo(at(QStringLiteral("Data.mdb"))).isSymLink());
    EXPECT_EQ(bytesOf(at(QStringLiteral("Data.mdb"))), QByteArray("restored"));
    EXPECT_EQ(bytesOf(outside), QByteArray("outside"));
    // Neither group nor other may read the placed file; it stays owner-only until permissions are
    // given to it.
    EXPECT_EQ(QFileInfo(at(QStringLiteral("Data.mdb"))).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions()) << "owner-only until given permissions";
}
#endif

} // namespace
} // namespace fyear
