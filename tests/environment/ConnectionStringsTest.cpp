/*
 * Unit tests for ConnectionStrings. They cover the Access string with and without Exclusive=0 and
 * the server string with only the login quoted. They check refusal, with a RunTimeError, of
 * server, database or path names that would change the string's meaning. They also check
 * withoutCredentials, which masks PWD= and Password= values and given secrets in error
 * descriptions.
 */
#include "environment/ConnectionStrings.h"

#include "platform/RunTimeError.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(ConnectionStrings, AccessTailsDifferOnlyByExclusive)
{
    // The false flag produces Exclusive=0 in the string, and the true flag leaves it out, with
    // every other item the same.
    const QString a = ConnectionStrings::access(QStringLiteral("C:\\Prog\\Data.mdb"), false);
    const QString b = ConnectionStrings::access(QStringLiteral("C:\\Mivra\\Data.mdb"), true);
    EXPECT_EQ(a, QStringLiteral("DBQ=C:\\Prog\\Data.mdb;Driver={Microsoft Access Driver (*.mdb)};DriverId=25;"
                                "Exclusive=0;FIL=MS Access;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;"
                                "PWD=tvkqmzrwd;ReadOnly=0;SafeTransactions=0;Threads=3;UID=admin;"
                                "UserCommitSync=Yes;"));
    EXPECT_EQ(b, QStringLiteral("DBQ=C:\\Mivra\\Data.mdb;Driver={Microsoft Access Driver (*.mdb)};DriverId=25;"
                                "FIL=MS Access;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;"
                                "PWD=tvkqmzrwd;ReadOnly=0;SafeTransactions=0;Threads=3;UID=admin;"
                                "UserCommitSync=Yes;"));
    // The password is checked through the named constant as well as through the literal strings
    // above.
    const QString pwd = QStringLiteral(";PWD=") + ConnectionStrings::AccessDatabasePassword + u';';
    EXPECT_TRUE(a.contains(pwd) && b.contains(pwd));
}

struct SqlCase {
    const char* name;
    QString user;
    QString password;
    QString expected;
};

class SqlServerString : public ::testing::TestWithParam<SqlCase> {};

// User Id and Password are wrapped in single quotes with each apostrophe doubled, so o'brien
// becomes 'o''brien' and empty values become ''. Server and Database go in bare.
TEST_P(SqlServerString, QuotesOnlyTheLogin)
{
    const SqlCase& c = GetParam();
    EXPECT_EQ(ConnectionStrings::sqlServer(QStringLiteral("SRV"), QStringLiteral("DB"), c.user, c.password),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlServerString,
    ::testing::Values(
        SqlCase{"Ordinary", QStringLiteral("sa"), QStringLiteral("qovnd"),
                QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=DB;User Id='sa';Password='qovnd'")},
        SqlCase{"Empty", QString(), QString(),
                QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=DB;User Id='';Password=''")},
        SqlCase{"Apostrophes", QStringLiteral("o'brien"), QStringLiteral("it's';x"),
                QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=DB;User Id='o''brien';Password='it''s'';x'")}),
    [](const auto& info) { return std::string(info.param.name); });

// A name is refused if it holds ';' anywhere or starts, after leading spaces, with ', " or {. For
// example, " \"Records\"" fails for its quote. The error number is InvalidProcedureCall, and the
// description quotes the name and the reason.
TEST(ConnectionStrings, NamesThatWouldChangeTheTextsMeaningAreRefused)
{
    struct Case { const char* name; const char* reason; };
    const Case refused[] = {
        {"Records;Server=OTHER", "it holds \";\""}, {";", "it holds \";\""}, {"Rec;", "it holds \";\""},
        {"'Records'", "it starts with '"}, {" \"Records\"", "it starts with \""}, {"{Records}", "it starts with {"},
    };
    for (const Case& c : refused) {
        const QString name = QString::fromUtf8(c.name);
        try {
            ConnectionStrings::sqlServer(QStringLiteral("SRV"), name, QStringLiteral("sa"), QStringLiteral("pw"));
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::InvalidProcedureCall);
            EXPECT_EQ(e.description(), QStringLiteral("The database name \"%1\" cannot be used to connect: %2.")
                                           .arg(name, QString::fromUtf8(c.reason)));
        }
        // The same check applies to the server name and to the Access path.
        EXPECT_THROW(ConnectionStrings::sqlServer(name, QStringLiteral("DB"), QString(), QString()), RunTimeError);
        EXPECT_THROW(ConnectionStrings::access(name, true), RunTimeError);
    }
    // Everything else goes in as it is, quotes and brackets inside a name included.
    for (const char* name : {"HOST\\SQLEXPRESS", "HOST,1433", "Bob's Records", "Re]cords", "a=b", "", " Records "})
        EXPECT_EQ(ConnectionStrings::checkedName(ConnectionStrings::ServerNameKind, QString::fromUtf8(name)),
                  QString::fromUtf8(name));
    // An apostrophe inside the database name stays as it is, since only the login values are
    // quoted.
    EXPECT_EQ(ConnectionStrings::sqlServer(QStringLiteral("HOST\\SQLEXPRESS"), QStringLiteral("Bob's"),
                                           QStringLiteral("sa"), QStringLiteral("pw")),
              QStringLiteral("Provider=SQLOLEDB;Server=HOST\\SQLEXPRESS;Database=Bob's;User Id='sa';Password='pw'"));
}

struct MaskCase {
    const char* name;
    QString description;
    QStringList secrets;
    QString expected;
};

class CredentialMask : public ::testing::TestWithParam<MaskCase> {};

// Cases trace the masking. A PWD= or Password= value becomes ****, whether it is quoted with
// doubled apostrophes or braced with a doubled }}. A given secret is also masked in its quoted or
// braced form and elsewhere in the text.
TEST_P(CredentialMask, HidesPasswords)
{
    const MaskCase& c = GetParam();
    EXPECT_EQ(ConnectionStrings::withoutCredentials(c.description, c.secrets), c.expected);
}

// Some cases give a secret and expect no masking. For example, "a" stays inside "failed", and
// "user" stays in the plain login message but is masked as the value after PWD=.
INSTANTIATE_TEST_SUITE_P(
    Cases, CredentialMask,
    ::testing::Values(
        MaskCase{"PlainDescriptionUnchanged", QStringLiteral("Login failed for user 'sa'."), {QStringLiteral("qovnd")},
                 QStringLiteral("Login failed for user 'sa'.")},
        MaskCase{"EchoedSqlServerString",
                 QStringLiteral("Cannot open Provider=SQLOLEDB;Server=S;Database=D;User Id='sa';Password='x'';y'"), {},
                 QStringLiteral("Cannot open Provider=SQLOLEDB;Server=S;Database=D;User Id='sa';Password=****")},
        MaskCase{"EchoedAccessString", QStringLiteral("Bad DBQ=C:\\D.mdb;PWD=tvkqmzrwd;ReadOnly=0;"), {},
                 QStringLiteral("Bad DBQ=C:\\D.mdb;PWD=****;ReadOnly=0;")},
        MaskCase{"SecretAnywhere", QStringLiteral("wrong password hunter2 for sa"), {QStringLiteral("hunter2")},
                 QStringLiteral("wrong password **** for sa")},
        MaskCase{"PasswordThatIsAWordOfTheMessage", QStringLiteral("Login failed for user 'sa'."),
                 {QStringLiteral("user")}, QStringLiteral("Login failed for user 'sa'.")},
        MaskCase{"PlainWordPasswordMaskedAsAnItemsValue", QStringLiteral("bad PWD=user;UID=sa for user sa"),
                 {QStringLiteral("user")}, QStringLiteral("bad PWD=****;UID=sa for user sa")},
        MaskCase{"ShortSecretNotMaskedInsideWords", QStringLiteral("Login failed"), {QStringLiteral("a")},
                 QStringLiteral("Login failed")},
        MaskCase{"ShortSecretMaskedAlone", QStringLiteral("password 'ab' refused"), {QStringLiteral("ab")},
                 QStringLiteral("password '****' refused")},
        MaskCase{"QuotedFormToo", QStringLiteral("near 'it''s': syntax"), {QStringLiteral("it's")},
                 QStringLiteral("near '****': syntax")},
        MaskCase{"BracedOdbcValue", QStringLiteral("Bad DRIVER={FreeTDS};PWD={ab;cd};UID=sa"), {},
                 QStringLiteral("Bad DRIVER={FreeTDS};PWD=****;UID=sa")},
        MaskCase{"BracedValueWithDoubledBrace", QStringLiteral("Bad PWD={a}}b;c};UID=sa"), {},
                 QStringLiteral("Bad PWD=****;UID=sa")},
        MaskCase{"BracedSecretGiven", QStringLiteral("Bad PWD={ab;c}}d};UID=sa and again ab;c}}d"),
                 {QStringLiteral("ab;c}d")}, QStringLiteral("Bad PWD=****;UID=sa and again ****")},
        MaskCase{"SecretBeforeThePattern", QStringLiteral("Bad PWD=ab;cd;UID=sa"), {QStringLiteral("ab;cd")},
                 QStringLiteral("Bad PWD=****;UID=sa")},
        MaskCase{"QuotedSecretBeforeThePattern", QStringLiteral("Bad Password='x'';y';UID=sa"),
                 {QStringLiteral("x';y")}, QStringLiteral("Bad Password=****;UID=sa")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fyear
