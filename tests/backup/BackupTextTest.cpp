/*
 * Checks the text helpers a backup relies on against literal expected strings: the connection
 * string, the backup statement, trimming of line ends and of spaces, and masking of a secret
 * inside a message.
 */
#include "backup/BackupText.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// Builds a QString from UTF-8 so that expectations read as plain literals.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(BackupText, ConnectionStringKeepsItsBlanksAndQuotesTheLogin)
{
    // A blank follows the database, the user id and the password, and apostrophes inside the
    // quoted login and password are doubled, so o'neil becomes 'o''neil'; empty inputs still give
    // every key.
    EXPECT_EQ(backUpConnectionString(s("SRV"), s("Records"), s("sa"), s("secret")),
              s("Provider=SQLOLEDB;Server=SRV;Database=Records ;User Id='sa' ;Password='secret' "));
    EXPECT_EQ(backUpConnectionString(s("SRV"), s("Records"), s("o'neil"), s("it's")),
              s("Provider=SQLOLEDB;Server=SRV;Database=Records ;User Id='o''neil' ;Password='it''s' "));
    EXPECT_EQ(backUpConnectionString(QString(), QString(), QString(), QString()),
              s("Provider=SQLOLEDB;Server=;Database= ;User Id='' ;Password='' "));
}

TEST(BackupText, StatementEscapesBracketAndApostrophe)
{
    struct Case { const char* database; const char* location; const char* file; const char* statement; };
    // The database name sits in brackets with each "]" doubled, the disk path sits in apostrophes
    // with each "'" doubled, and folder and file are always joined with a backslash, even after a
    // "/" path.
    const Case cases[] = {
        {"Records", "D:\\Backups", "50127090407.BAK", "Backup Database [Records] To Disk ='D:\\Backups\\50127090407.BAK'"},
        {"Re]cords", "D:\\Backups", "a.BAK", "Backup Database [Re]]cords] To Disk ='D:\\Backups\\a.BAK'"},
        {"[x]]", "D:\\Bob's", "it's.Bak", "Backup Database [[x]]]]] To Disk ='D:\\Bob''s\\it''s.Bak'"},
        {"Records", "/srv/backups", "w.Bak", "Backup Database [Records] To Disk ='/srv/backups\\w.Bak'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backUpStatement(s(c.database), s(c.location), s(c.file)), s(c.statement));
}

TEST(BackupText, TrailingLineEndsAndBlanks)
{
    EXPECT_EQ(withoutTrailingLineEnds(s("D:\\Backups\r\n")), s("D:\\Backups"));
    EXPECT_EQ(withoutTrailingLineEnds(s("a\r\nb\n\r\n")), s("a\r\nb"));
    // Only CR and LF at the end are removed, so a trailing blank or tab stays, and "a\r\nb" keeps
    // its inner line end.
    EXPECT_EQ(withoutTrailingLineEnds(s("keep \t")), s("keep \t"));
    EXPECT_EQ(withoutTrailingLineEnds(s("\r\n")), QString());
    EXPECT_EQ(trimmedSpaces(s("  sa  ")), s("sa"));
    // Only the space character is trimmed, so a text that starts with a tab and ends with a
    // newline comes back unchanged.
    EXPECT_EQ(trimmedSpaces(s("\t sa \n")), s("\t sa \n"));
    EXPECT_EQ(trimmedSpaces(s("   ")), QString());
}

TEST(BackupText, SecretsAreMasked)
{
    struct Case { const char* description; const char* secret; const char* masked; };
    // Each occurrence becomes eight asterisks whatever the secret's length, so two copies of
    // "s3cret!" give sixteen, and an empty secret masks nothing.
    const Case cases[] = {
        {"Login failed: password s3cret!", "s3cret!", "Login failed: password ********"},
        {"s3cret!s3cret!", "s3cret!", "****************"},
        {"no secret here", "", "no secret here"},
        // Short secrets only where they stand alone.
        {"Login failed for 'ab' (database absent)", "ab", "Login failed for '********' (database absent)"},
        {"aaa", "aa", "aaa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withSecretMasked(s(c.description), s(c.secret)), s(c.masked)) << c.description;
}

} // namespace
} // namespace fyear
