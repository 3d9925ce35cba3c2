/*
 * Tests LoginFile::parse, which splits a login text at its colons into user id, password, and an
 * optional server and database. One table checks the fields, line ends, blanks and extra fields. A
 * second test shows that text without a colon fails with SubscriptOutOfRange.
 */
#include "environment/LoginFile.h"
#include "platform/RunTimeError.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// An empty optional means the field was absent or, for the database, blank. A server that is
// present but empty is an empty QString instead.
struct LoginCase {
    const char* name;
    QString content;
    QString userId;
    QString password;
    std::optional<QString> server;
    std::optional<QString> database;
};

class LoginFileFields : public ::testing::TestWithParam<LoginCase> {};

// Line ends at the very end of the text are dropped, so SRV followed by two line ends gives SRV. A
// line end inside the password stays. Only the database is trimmed of spaces and dropped when
// blank. Fields past the fourth are ignored, and apostrophes pass through unchanged.
TEST_P(LoginFileFields, SplitsAtEveryColon)
{
    const LoginCase& c = GetParam();
    const LoginFile login = LoginFile::parse(c.content);
    EXPECT_EQ(login.userId, c.userId);
    EXPECT_EQ(login.password, c.password);
    EXPECT_EQ(login.serverName, c.server);
    EXPECT_EQ(login.databaseName, c.database);
}

const std::optional<QString> none;

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginFileFields,
    ::testing::Values(
        LoginCase{"LoginAndPassword", QStringLiteral("mivra:secret"), QStringLiteral("mivra"),
                  QStringLiteral("secret"), none, none},
        LoginCase{"FinalLineEndIsNotPartOfThePassword", QStringLiteral("mivra:secret\r\n"),
                  QStringLiteral("mivra"), QStringLiteral("secret"), none, none},
        LoginCase{"FinalLineEndIsNotPartOfTheDatabase", QStringLiteral("u:p:SRV:Db\n"), QStringLiteral("u"),
                  QStringLiteral("p"), QStringLiteral("SRV"), QStringLiteral("Db")},
        LoginCase{"LineEndInsideAFieldStays", QStringLiteral("u:p\r\nq:SRV\r\n\r\n"), QStringLiteral("u"),
                  QStringLiteral("p\r\nq"), QStringLiteral("SRV"), none},
        LoginCase{"NothingTrimmed", QStringLiteral(" mivra : secret "), QStringLiteral(" mivra "),
                  QStringLiteral(" secret "), none, none},
        LoginCase{"ServerThenEmptyDatabase", QStringLiteral("mivra:secret:SRV:"), QStringLiteral("mivra"),
                  QStringLiteral("secret"), QStringLiteral("SRV"), none},
        LoginCase{"EmptyServerThenDatabase", QStringLiteral("mivra:secret::Db"), QStringLiteral("mivra"),
                  QStringLiteral("secret"), QString(), QStringLiteral("Db")},
        LoginCase{"AllFour", QStringLiteral("mivra:secret:SRV2:DB2"), QStringLiteral("mivra"),
                  QStringLiteral("secret"), QStringLiteral("SRV2"), QStringLiteral("DB2")},
        LoginCase{"DatabaseTrimmedOfSpaces", QStringLiteral("u:p:S:  D B  "), QStringLiteral("u"),
                  QStringLiteral("p"), QStringLiteral("S"), QStringLiteral("D B")},
        LoginCase{"BlankDatabaseIgnored", QStringLiteral("u:p:S:   "), QStringLiteral("u"),
                  QStringLiteral("p"), QStringLiteral("S"), none},
        LoginCase{"FieldsAfterTheFourthIgnored", QStringLiteral("u:p:S:D:extra:more"), QStringLiteral("u"),
                  QStringLiteral("p"), QStringLiteral("S"), QStringLiteral("D")},
        LoginCase{"OnlyAColon", QStringLiteral(":"), QString(), QString(), none, none},
        LoginCase{"ApostrophesKept", QStringLiteral("o'brien:it's"), QStringLiteral("o'brien"),
                  QStringLiteral("it's"), none, none}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoginFile, ContentWithoutAColonHasNoPasswordAndFails)
{
    // A plain word, a null text and a semicolon in place of the colon all fail the same way.
    for (const QString& content : {QStringLiteral("mivra"), QString(), QStringLiteral("mivra;secret\r\n")}) {
        try {
            LoginFile::parse(content);
            ADD_FAILURE() << "no error for " << content.toStdString();
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::SubscriptOutOfRange);
        }
    }
}

} // namespace
} // namespace fyear
