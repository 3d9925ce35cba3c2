#include "engine/EmbeddedBackup.h"

#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"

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
        FinancialYearDatabase::createFile(source, FinancialYearDatabase::generate(3, QDate(2027, 4, 1), QStringLiteral("C")),
                                          FinancialYearDatabase::SessionIdKind::Plain);
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the backup of last year");
    }
    QByteArray targetContents() const
    {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("Data.mdb"));
    QString target = dir.filePath(QStringLiteral("Data.bak"));
    test::ManualEngineClock clock;
    LockWait lockWait{clock};
};

TEST_F(EmbeddedBackupFile, ACompleteCopyReplacesTheTargetInOneStep)
{
    QStringList moves;
    const EmbeddedBackup backup(lockWait, 0, [&](const QString& from, const QString& to) {
        moves << QFileInfo(from).fileName() + QStringLiteral(" -> ") + QFileInfo(to).fileName();
        // The copy is complete, and the target still the old one, when it moves.
        EXPECT_TRUE(EmbeddedConnection::isSqliteFile(from));
        EXPECT_EQ(targetContents(), QByteArray("the backup of last year"));
        return EmbeddedBackup::replaceFile(from, to);
    });
    const EmbeddedBackup::Result result = backup.write(source, target);
    EXPECT_EQ(result.outcome, EmbeddedBackup::Outcome::Done) << result.detail.toStdString();
    ASSERT_EQ(moves.size(), 1);
    EXPECT_TRUE(moves[0].startsWith(QStringLiteral("Data.bak."))) << moves[0].toStdString();
    EXPECT_TRUE(moves[0].endsWith(QStringLiteral(".partial -> Data.bak"))) << moves[0].toStdString();
    EmbeddedConnection copy{RegionalSettings()};
    copy.openFile(target);
    EXPECT_EQ(copy.openRecordSet(QStringLiteral("Select Count(*) From FinancialYear")).field(0),
              QStringLiteral("3"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("Data.bak"), QStringLiteral("Data.mdb")}));
}

// A failure at the last step leaves the earlier backup as it was, and
// nothing half-made beside it.
TEST_F(EmbeddedBackupFile, ACopyThatCannotReplaceTheTargetLeavesTheOldOneAndNoPartialFile)
{
    const EmbeddedBackup backup(lockWait, 0, [](const QString&, const QString&) { return false; });
    EXPECT_EQ(backup.write(source, target).outcome, EmbeddedBackup::Outcome::CannotReplace);
    EXPECT_EQ(targetContents(), QByteArray("the backup of last year"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("Data.bak"), QStringLiteral("Data.mdb")}));
}

TEST_F(EmbeddedBackupFile, ASourceThatIsNoDatabaseLeavesTheOldOneAndNoPartialFile)
{
    QFile notADatabase(source);
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly | QIODevice::Truncate));
    notADatabase.write(QByteArray(4096, 'x'));
    notADatabase.close();
    const EmbeddedBackup backup(lockWait, 0);
    const EmbeddedBackup::Result result = backup.write(source, target);
    EXPECT_EQ(result.outcome, EmbeddedBackup::Outcome::CopyFailed);
    EXPECT_FALSE(result.detail.isEmpty());
    EXPECT_EQ(targetContents(), QByteArray("the backup of last year"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("Data.bak"), QStringLiteral("Data.mdb")}));
}

TEST(EmbeddedBackupPermissions, FollowTheSourcesReadAndWriteBitsAndAreOwnerOnlyWhenUnknown)
{
    using P = QFileDevice;
    struct Case {
        QFileDevice::Permissions source, copy;
    };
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
        EXPECT_EQ(EmbeddedBackup::copyPermissions(c.source), c.copy) << int(c.source);
}

} // namespace
} // namespace fyear
