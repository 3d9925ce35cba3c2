/*
 * Tests EmbeddedServerFolder, which maps database names to files directly inside one folder and
 * keeps a logins file, together with the maker and EmbeddedConnection, which must agree with its
 * rules. Each test gets a fresh temporary folder and a folder object over it; writeLogins and
 * logins read and write the raw logins file, so a test can compare its exact bytes. The tests
 * cover name validation and case-insensitive lookup, how the logins file is parsed and rewritten,
 * and a server made twice under differently cased names ending up as one file that opens with the
 * later login.
 */
#include "engine/EmbeddedServerFolder.h"

#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/RunTimeError.h"

#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

class ServerFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void writeLogins(const QByteArray& text)
    {
        QFile file(dir.filePath(QStringLiteral("logins")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray logins() const
    {
        QFile file(dir.filePath(QStringLiteral("logins")));
        // A missing logins file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Declared after dir, so dir is already constructed when dir.path() is taken.
    EmbeddedServerFolder folder{dir.path()};
};

TEST_F(ServerFolder, DatabaseNamesMeanOnlyFilesDirectlyInTheFolder)
{
    FinancialYearDatabase::createServer(dir.path(), QStringLiteral("Records"), QStringLiteral("sa"),
                                        QStringLiteral("pw"), {}, FinancialYearDatabase::SessionIdKind::Plain);
    // The maker stores a database as its name plus ".sqlite".
    const QString file = dir.filePath(QStringLiteral("Records.sqlite"));
    struct Case {
        QString name;
        bool valid;
        QString file;
    };
    // databaseFile gives a path only for an existing file: "Other" is a valid name but maps to
    // empty, and "RECORDS" finds the file made as "Records". Names that are empty or contain
    // separators, a drive prefix or ".." are invalid and get empty from both lookups.
    const Case cases[] = {
        {"Records", true, file},
        {"RECORDS", true, file},
        {"Other", true, ""},
        {"", false, ""},
        {"../Records", false, ""},
        {"sub/Records", false, ""},
        {"sub\\Records", false, ""},
        {"C:Records", false, ""},
        {"Rec..ords", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(EmbeddedServerFolder::isValidDatabaseName(c.name), c.valid);
        EXPECT_EQ(folder.databaseFile(c.name), c.file);
        EXPECT_EQ(folder.databasePath(c.name).isEmpty(), !c.valid);
    }
    // A database is made again under the name it already has, whatever the case.
    EXPECT_EQ(folder.databasePath(QStringLiteral("records")), file);
    // For a name with no file yet, databasePath returns where the file would be created.
    EXPECT_EQ(folder.databasePath(QStringLiteral("Other")), dir.filePath(QStringLiteral("Other.sqlite")));
    // The maker refuses what the engine could never open.
    for (const QString& name : {QStringLiteral("a..b"), QStringLiteral("C:x"), QStringLiteral("a/b")})
        EXPECT_THROW(FinancialYearDatabase::createServer(dir.path(), name, QStringLiteral("sa"), QStringLiteral("pw"),
                                                         {}, FinancialYearDatabase::SessionIdKind::Plain),
                     RunTimeError)
            << name.toStdString();
}

TEST_F(ServerFolder, LoginsAreReadAndWrittenByOneRule)
{
    // The file mixes a comment line, CRLF endings, an upper-case user, a colon inside a password
    // and a trailing blank line. The checks show that user names match in any case, passwords must
    // match exactly, only the first colon splits the line, and the comment line is never treated
    // as a user.
    writeLogins("# kept as it stands\r\nSA:old:pass\r\nreader:r\n\n");
    EXPECT_TRUE(folder.acceptsLogin(QStringLiteral("sa"), QStringLiteral("old:pass")));
    EXPECT_TRUE(folder.acceptsLogin(QStringLiteral("READER"), QStringLiteral("r")));
    EXPECT_FALSE(folder.acceptsLogin(QStringLiteral("reader"), QStringLiteral("R")));
    EXPECT_FALSE(folder.acceptsLogin(QStringLiteral("# kept as it stands"), QString()));
    EXPECT_FALSE(folder.acceptsLogin(QString(), QString()));

    // Setting an existing user removes the old "SA" line and appends a new lower-case one, so "sa"
    // ends up after "reader". New users are appended too, the blank line is dropped, endings
    // become LF and the comment line stays.
    folder.setLogin(QStringLiteral("sa"), QStringLiteral("p;w'd"));
    folder.setLogin(QStringLiteral("new"), QString());
    EXPECT_EQ(logins(), QByteArray("# kept as it stands\nreader:r\nsa:p;w'd\nnew:\n"));
    EXPECT_FALSE(folder.acceptsLogin(QStringLiteral("sa"), QStringLiteral("old:pass")));
    EXPECT_TRUE(folder.acceptsLogin(QStringLiteral("Sa"), QStringLiteral("p;w'd")));
    EXPECT_TRUE(folder.acceptsLogin(QStringLiteral("new"), QString()));

    // An empty user, a colon in the user, or a line break in either field is rejected, and the
    // check at the end shows the file is left unchanged.
    for (const auto& [user, password] : {std::pair{QStringLiteral(""), QStringLiteral("x")},
                                         std::pair{QStringLiteral("a:b"), QStringLiteral("x")},
                                         std::pair{QStringLiteral("a"), QStringLiteral("x\ny")},
                                         std::pair{QStringLiteral("a\r"), QStringLiteral("x")}}) {
        EXPECT_FALSE(EmbeddedServerFolder::isValidLogin(user, password));
        EXPECT_THROW(folder.setLogin(user, password), RunTimeError);
    }
    EXPECT_EQ(logins(), QByteArray("# kept as it stands\nreader:r\nsa:p;w'd\nnew:\n"));
}

// What the maker writes, the engine accepts.
TEST_F(ServerFolder, TheMakersServerOpensWithItsLogin)
{
    FinancialYearDatabase::createServer(dir.path(), QStringLiteral("Records"), QStringLiteral("sa"),
                                        QStringLiteral("a:b;c"), FinancialYearDatabase::generate(2, QDate(2027, 4, 1), QStringLiteral("C")),
                                        FinancialYearDatabase::SessionIdKind::Plain);
    // The second call uses differently cased database and user names and passes true.
    FinancialYearDatabase::createServer(dir.path(), QStringLiteral("records"), QStringLiteral("SA"),
                                        QStringLiteral("second"), FinancialYearDatabase::generate(3, QDate(2027, 4, 1), QStringLiteral("C")),
                                        FinancialYearDatabase::SessionIdKind::Plain, true);
    // Only one database file remains, still under the casing it was first made with, next to the
    // logins file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("logins"), QStringLiteral("Records.sqlite")}));
    EmbeddedConnection conn{RegionalSettings()};
    // The first password no longer opens the server.
    EXPECT_THROW(conn.openServer(dir.path(), QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("a:b;c")),
                 RunTimeError);
    // The database opens under another casing with the second password, and its row count of 3
    // comes from the second generate call.
    conn.openServer(dir.path(), QStringLiteral("RECORDS"), QStringLiteral("sa"), QStringLiteral("second"));
    EXPECT_EQ(conn.openRecordSet(QStringLiteral("Select Count(*) From FinancialYear")).field(0),
              QStringLiteral("3"));
}

} // namespace
} // namespace fyear
