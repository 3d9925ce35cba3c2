/*
 * Checks the two texts built for a SQL Server backup: the SQLOLEDB connection string and the
 * Backup Database statement. The tests cover how names are quoted and escaped so that they cannot
 * change either text's meaning.
 */
#include "environment/BackupText.h"

#include "platform/RunTimeError.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(BackupText, ConnectionStringKeepsItsBlanksAndQuotesTheLogin)
{
    // The Database, User Id and Password values are each followed by a blank before the ";". The
    // login and password are single-quoted with inner apostrophes doubled, so o'neil becomes
    // 'o''neil'. Empty inputs still give every key.
    EXPECT_EQ(backUpConnectionString(s("SRV"), s("Records"), s("sa"), s("secret")),
              s("Provider=SQLOLEDB;Server=SRV;Database=Records ;User Id='sa' ;Password='secret' "));
    EXPECT_EQ(backUpConnectionString(s("SRV"), s("Records"), s("o'neil"), s("it's")),
              s("Provider=SQLOLEDB;Server=SRV;Database=Records ;User Id='o''neil' ;Password='it''s' "));
    EXPECT_EQ(backUpConnectionString(QString(), QString(), QString(), QString()),
              s("Provider=SQLOLEDB;Server=;Database= ;User Id='' ;Password='' "));
}

TEST(BackupText, ConnectionStringRefusesANameThatWouldRedirectIt)
{
    // Server and database names are not quoted, so a ";" or a brace in them makes the call throw.
    EXPECT_THROW(backUpConnectionString(s("SRV;Server=OTHER"), s("Records"), s("sa"), s("pw")), RunTimeError);
    EXPECT_THROW(backUpConnectionString(s("SRV"), s("Records;Server=OTHER"), s("sa"), s("pw")), RunTimeError);
    EXPECT_THROW(backUpConnectionString(s("SRV"), s("{Records}"), s("sa"), s("pw")), RunTimeError);
    // The login and password are quoted, so a ";" in them changes nothing.
    EXPECT_EQ(backUpConnectionString(s("SRV"), s("Records"), s("s;a"), s("p;w")),
              s("Provider=SQLOLEDB;Server=SRV;Database=Records ;User Id='s;a' ;Password='p;w' "));
}

TEST(BackupText, StatementEscapesBracketAndApostrophe)
{
    struct Case { const char* database; const char* location; const char* file; const char* statement; };
    // The database name is bracketed with each ] doubled, so Re]cords becomes [Re]]cords].
    // Apostrophes in the path are doubled, and location and file are joined with a backslash even
    // when the location uses slashes.
    const Case cases[] = {
        {"Records", "D:\\Backups", "50127090407.BAK", "Backup Database [Records] To Disk ='D:\\Backups\\50127090407.BAK'"},
        {"Re]cords", "D:\\Backups", "a.BAK", "Backup Database [Re]]cords] To Disk ='D:\\Backups\\a.BAK'"},
        {"[x]]", "D:\\Bob's", "it's.Bak", "Backup Database [[x]]]]] To Disk ='D:\\Bob''s\\it''s.Bak'"},
        {"Records", "/srv/backups", "w.Bak", "Backup Database [Records] To Disk ='/srv/backups\\w.Bak'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backUpStatement(s(c.database), s(c.location), s(c.file)), s(c.statement));
}

} // namespace
} // namespace fyear
