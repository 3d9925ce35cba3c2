/*
 * Checks how EmbeddedBackup::write copies a database to a backup name, and where it stops when
 * something goes wrong. Each backup runs against a FaultyFileSystem that wraps the real local file
 * system. Before each durable step (Sync, Place, SyncFolder) it calls beforeStep, and failNext
 * makes the next such step fail. SetUp writes a three-row source in a temporary folder and puts
 * placeholder text under the target name, so a test that wants a free name removes the target
 * first. Most tests check the Outcome and then list the folder, so a leftover partial copy shows
 * up as an extra name. permissionsOfCopy is tested on its own as a plain function of the source's
 * permission bits.
 */
#include "engine/EmbeddedBackup.h"

#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"

#include "platform/local/LocalFileSystem.h"
#include "support/FaultyConnectionFactory.h"
#include "support/QStringPrinter.h"

#include "ManualEngineClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

class EmbeddedBackupFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Three financial years with plain session ids. The first test counts these three rows in
        // the copy.
        FinancialYearDatabase::createFile(source, FinancialYearDatabase::generate(3, QDate(2027, 4, 1), QStringLiteral("C")),
                                          FinancialYearDatabase::SessionIdKind::Plain);
        // An earlier backup under the target name, so by default every write meets a name that is
        // taken.
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the backup of last year");
    }
    QByteArray targetContents() const
    {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Hidden is included so that a hidden partial copy would still appear in the listing and fail
    // the comparisons.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    // These paths read dir, so dir must be declared above them; members are initialised in
    // declaration order.
    QString source = dir.filePath(QStringLiteral("Data.mdb"));
    QString target = dir.filePath(QStringLiteral("Data.bak"));
    test::ManualEngineClock clock;
    // Lock waits are timed by the manual clock, so nothing in these tests sleeps in real time.
    LockWait lockWait{clock};
    LocalFileSystem local;
    // The real files, with a look at each durable step as it comes.
    test::FaultyFileSystem steps{local};
};
using Step = test::FaultyFileSystem::Step;

TEST_F(EmbeddedBackupFile, ACompleteCopyWrittenToTheDiskTakesAFreeNameInOneStep)
{
    ASSERT_TRUE(QFile::remove(target));
    QStringList moves;
    QList<Step> order;
    QString syncedFolder;
    // Records every durable step in order. For Place, from is the partial copy about to receive
    // the backup's name.
    steps.beforeStep = [&](Step step, const QString& from) {
        order << step;
        if (step == Step::SyncFolder)
            syncedFolder = from;
        if (step != Step::Place)
            return;
        moves << QFileInfo(from).fileName() + QStringLiteral(" -> Data.bak");
        // The copy is complete, and nothing holds the name yet, when it moves.
        EXPECT_TRUE(EmbeddedConnection::isSqliteFile(from));
        EXPECT_FALSE(QFileInfo::exists(target));
    };
    // The same wrapped file system is passed to every backup in this fixture, so hooks set on
    // steps apply to it.
    const EmbeddedBackup backup(lockWait, 0, steps);
    const EmbeddedBackup::Result result = backup.write(source, target);
    EXPECT_EQ(result.outcome, EmbeddedBackup::Outcome::Done) << result.detail.toStdString();
    ASSERT_EQ(moves.size(), 1);
    // The partial copy sits beside the target, named after it with a .partial suffix, so the final
    // rename stays inside one folder.
    EXPECT_TRUE(moves[0].startsWith(QStringLiteral("Data.bak."))) << moves[0].toStdString();
    EXPECT_TRUE(moves[0].endsWith(QStringLiteral(".partial -> Data.bak"))) << moves[0].toStdString();
    // Synced, then named, then the name written to the disk: a power cut
    // after the copy is done never finds the name gone.
    ASSERT_GE(order.size(), 3);
    // Only the last three steps are compared. Earlier steps may occur while the copy is written.
    EXPECT_EQ(order.mid(order.size() - 3), (QList<Step>{Step::Sync, Step::Place, Step::SyncFolder}));
    // Canonical paths resolve symbolic links, so a temporary folder reached through a link still
    // compares equal.
    EXPECT_EQ(QFileInfo(syncedFolder).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    EmbeddedConnection copy{RegionalSettings()};
    copy.openFile(target);
    EXPECT_EQ(copy.openRecordSet(QStringLiteral("Select Count(*) From FinancialYear")).field(0),
              QStringLiteral("3"));
    // Exactly the source and the backup remain, which shows the partial name was consumed by the
    // rename.
    EXPECT_EQ(files(), QStringList({QStringLiteral("Data.bak"), QStringLiteral("Data.mdb")}));
}

#ifdef Q_OS_UNIX
// Whatever holds the target's name, there from the start or put there while
// the copy was made, is never replaced, followed or written: the backup says
// the name is taken, and leaves nothing beside it.
TEST_F(EmbeddedBackupFile, WhateverHoldsTheTargetsNameStaysAsItWasAndNothingIsLeftBeside)
{
    // A file outside the target's folder. If anything wrote through a link, this text would
    // change.
    const QString outside = dir.filePath(QStringLiteral("elsewhere/outside.txt"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    enum class Holder { File, LinkToAFile, DanglingLink, Folder, PartialSwappedForALink };
    struct Case {
        const char* name;
        Holder holder;
        // When true, the name is taken from inside the Place hook, after the copy exists but
        // before it is renamed.
        bool duringTheCopy;
    };
    const Case cases[] = {
        {"a file", Holder::File, false},
        {"a link to a file outside", Holder::LinkToAFile, false},
        {"a dangling link", Holder::DanglingLink, false},
        {"a folder", Holder::Folder, false},
        {"a link to a file outside, swapped in during the copy", Holder::LinkToAFile, true},
        {"a dangling link, swapped in during the copy", Holder::DanglingLink, true},
        {"a file, put there during the copy", Holder::File, true},
        {"the copy's own .partial name swapped for a link to a file outside", Holder::PartialSwappedForALink, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a clean name. QFile::remove deletes a link itself, not what it
        // points to, and removeRecursively clears the Folder case.
        QFile::remove(target);
        QDir(target).removeRecursively();
        QFile::remove(outside);
        {
            QFile f(outside);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("outside the installation");
        }
        // ASSERT inside this lambda returns only from the lambda, not from the test, so a failed
        // setup is reported but the case still runs.
        const auto takeTheName = [&] {
            switch (c.holder) {
            case Holder::File: {
                QFile f(target);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("the backup of last year");
                break;
            }
            case Holder::LinkToAFile:
                ASSERT_TRUE(QFile::link(outside, target));
                break;
            case Holder::DanglingLink:
                ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere/none.txt")), target));
                break;
            case Holder::Folder:
                ASSERT_TRUE(QDir().mkdir(target));
                break;
            // Nothing takes the name here. The hook below swaps out the partial copy instead.
            case Holder::PartialSwappedForALink:
                break;
            }
        };
        if (!c.duringTheCopy)
            takeTheName();
        steps.beforeStep = [&](Step step, const QString& partial) {
            if (step != Step::Place || !c.duringTheCopy)
                return;
            if (c.holder != Holder::PartialSwappedForALink) {
                takeTheName();
                return;
            }
            // Moves the real partial copy aside and puts a link to the outside file at its path.
            // The path then names something other than what was written.
            ASSERT_TRUE(QFile::rename(partial, partial + QStringLiteral(".moved")));
            ASSERT_TRUE(QFile::link(outside, partial));
        };
        const EmbeddedBackup backup(lockWait, 0, steps);
        const EmbeddedBackup::Outcome outcome = backup.write(source, target).outcome;
        if (c.holder == Holder::PartialSwappedForALink) {
            // What is renamed must be what was written: the link is never
            // given the backup's name.
            EXPECT_EQ(outcome, EmbeddedBackup::Outcome::CannotPlace);
            // exists() follows links and would miss a dangling one, so isSymLink is checked as
            // well.
            EXPECT_FALSE(QFileInfo(target).exists() || QFileInfo(target).isSymLink());
            // Clears the .moved copy and the planted link so that later cases start clean. The
            // System flag is included so that these names are also listed.
            for (const QString& left : QDir(dir.path()).entryList({QStringLiteral("*.partial*")}, QDir::Files | QDir::System | QDir::Hidden))
                QFile::remove(dir.filePath(left));
        } else {
            EXPECT_EQ(outcome, EmbeddedBackup::Outcome::NameTaken);
        }

        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("outside the installation"));
        const QFileInfo holder(target);
        // A link is still a link and points where it did. It was neither replaced nor followed.
        EXPECT_EQ(holder.isSymLink(), c.holder == Holder::LinkToAFile || c.holder == Holder::DanglingLink);
        steps.beforeStep = nullptr;
        EXPECT_EQ(holder.isDir(), c.holder == Holder::Folder);
        if (c.holder == Holder::File) {
            EXPECT_EQ(targetContents(), QByteArray("the backup of last year"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.partial")}, QDir::Files | QDir::Hidden),
                  QStringList());
        // Writing through the dangling link would have created its missing target file.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere/none.txt"))));
    }
}
#endif

// A failure at the last step leaves nothing under the name, and nothing
// half-made beside it.
// A name the disk did not confirm is taken away again.
TEST_F(EmbeddedBackupFile, ACopyThatCannotTakeItsNameLeavesNothingBehind)
{
    ASSERT_TRUE(QFile::remove(target));
    const struct {
        Step step;
        EmbeddedBackup::Outcome outcome;
    } cases[] = {{Step::Place, EmbeddedBackup::Outcome::CannotPlace},
                 {Step::SyncFolder, EmbeddedBackup::Outcome::CopyFailed}};
    for (const auto& c : cases) {
        // Only the next occurrence of the step fails, so each case arms its own failure.
        steps.failNext(c.step);
        const EmbeddedBackup backup(lockWait, 0, steps);
        EXPECT_EQ(backup.write(source, target).outcome, c.outcome) << int(c.step);
        // Whichever step failed, only the source is left: no backup name and no partial copy.
        EXPECT_EQ(files(), QStringList({QStringLiteral("Data.mdb")})) << int(c.step);
    }
}

TEST_F(EmbeddedBackupFile, ASourceThatIsNoDatabaseLeavesTheOldOneAndNoPartialFile)
{
    QFile notADatabase(source);
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 4096 bytes that are not a database. The copy must notice this instead of producing a backup
    // that will not open.
    notADatabase.write(QByteArray(4096, 'x'));
    notADatabase.close();
    const EmbeddedBackup backup(lockWait, 0, steps);
    const EmbeddedBackup::Result result = backup.write(source, target);
    EXPECT_EQ(result.outcome, EmbeddedBackup::Outcome::CopyFailed);
    EXPECT_FALSE(result.detail.isEmpty());
    // The earlier backup's text is unchanged, because a failed copy never reaches the Place step.
    EXPECT_EQ(targetContents(), QByteArray("the backup of last year"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("Data.bak"), QStringLiteral("Data.mdb")}));
}

// A file of another engine (an Access file a workstation's own driver
// writes) is copied as its bytes, under the same rule: a name only when
// nothing holds it, and nothing left beside it either way.
TEST_F(EmbeddedBackupFile, AnotherEnginesFileIsCopiedAsItsBytesToAFreeNameOnly)
{
    QFile accessFile(source);
    ASSERT_TRUE(accessFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray bytes("Standard Jet DB");
    // A NUL byte and a tail after it, inside more than seventy thousand bytes. A copy that stopped
    // early or treated the data as text would not match byte for byte.
    bytes.append(QByteArray(70000, '\x5a')).append('\0').append("end");
    accessFile.write(bytes);
    accessFile.close();
    const EmbeddedBackup backup(lockWait, 0, steps);

    // OtherFile still refuses a name that is taken, and leaves the earlier backup and the folder
    // as they were.
    EXPECT_EQ(backup.write(source, target, EmbeddedBackup::Source::OtherFile).outcome,
              EmbeddedBackup::Outcome::NameTaken);
    EXPECT_EQ(targetContents(), QByteArray("the backup of last year"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("Data.bak"), QStringLiteral("Data.mdb")}));

    ASSERT_TRUE(QFile::remove(target));
    // With the name free, the copy is the source's exact bytes.
    const EmbeddedBackup::Result result = backup.write(source, target, EmbeddedBackup::Source::OtherFile);
    EXPECT_EQ(result.outcome, EmbeddedBackup::Outcome::Done) << result.detail.toStdString();
    EXPECT_EQ(targetContents(), bytes);
    EXPECT_EQ(files(), QStringList({QStringLiteral("Data.bak"), QStringLiteral("Data.mdb")}));
}

TEST(EmbeddedBackupPermissions, FollowTheSourcesReadAndWriteBitsAndAreOwnerOnlyWhenUnknown)
{
    using P = QFileDevice;
    struct Case {
        QFileDevice::Permissions source, copy;
    };
    // Read and write bits for owner, group and others carry over, and execute bits are dropped.
    // For example, owner read/write/execute plus group read/execute becomes owner read/write plus
    // group read. When no owner, group or other bits are set, the result is owner read/write.
    const Case cases[] = {
        {P::ReadOwner | P::WriteOwner, P::ReadOwner | P::WriteOwner},
        {P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther, P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther},
        {P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup,
         P::ReadOwner | P::WriteOwner | P::ReadGroup},
        {P::ReadOwner, P::ReadOwner},
        // What the current user may do says nothing about who else may read.
        {P::ReadUser | P::WriteUser | P::ReadOwner | P::WriteOwner, P::ReadOwner | P::WriteOwner},
        // Unknown.
        {{}, P::ReadOwner | P::WriteOwner},
        {P::ReadUser | P::WriteUser, P::ReadOwner | P::WriteOwner},
    };
    for (const Case& c : cases)
        EXPECT_EQ(permissionsOfCopy(c.source), c.copy) << int(c.source);
}

} // namespace
} // namespace fyear
