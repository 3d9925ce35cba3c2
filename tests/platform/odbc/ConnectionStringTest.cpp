/*
 * Checks how connection texts are read and rewritten. ConnectionString::parse splits a text into
 * key/value pairs and tells a SQL Server OLE DB text from an Access text and from any other text.
 * OdbcConnectionString::from then builds the ODBC text for a given driver name, or for a driver
 * classified by SqlServerDriver::of, and an optional encryption setting. withValue rewrites one
 * key's values in place, and maskSecrets hides passwords in messages. Every refusal is a
 * RunTimeError, and the tests check that its description never repeats a password or the malformed
 * text.
 */
#include "platform/database/ConnectionString.h"

#include "platform/RunTimeError.h"
#include "platform/Secrets.h"
#include "platform/odbc/OdbcConnectionString.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cctype>

namespace fyear {
namespace {

// Access-form items that follow a DBQ item. It holds a braced Driver value and a PWD item, and is
// reused by the withValue table, where the braced driver name is replaced.
const QString AccessTail = QStringLiteral(
    ";Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;MaxBufferSize=2048;MaxScanRows=8;"
    "PageTimeout=5;PWD=tvkqmzrwd;ReadOnly=0;SafeTransactions=0;Threads=3;UID=admin;UserCommitSync=Yes;");

// One row of the SQL Server table: the input text, the four parts parse must find, and the exact
// ODBC text expected for the FreeTDS driver.
struct SqlServerCase {
    const char* label;
    QString text;
    QString server, database, user, password;
    QString odbc; // expected mapping with the FreeTDS driver
};

// Parameterised fixture: TEST_P below runs once for each SqlServerCase in the table.
class SqlServerStrings : public ::testing::TestWithParam<SqlServerCase> {};

TEST_P(SqlServerStrings, ParseIntoTheirPartsAndMapToBracedOdbcValues)
{
    const SqlServerCase& c = GetParam();
    const ConnectionString parsed = ConnectionString::parse(c.text);
    EXPECT_EQ(parsed.form(), ConnectionString::Form::SqlServer);
    EXPECT_EQ(parsed.server(), c.server);
    EXPECT_EQ(parsed.database(), c.database);
    EXPECT_EQ(parsed.userId(), c.user);
    EXPECT_EQ(parsed.password(), c.password);
    // The expected order is always DRIVER, SERVER, DATABASE, UID, PWD. Each value is braced and
    // each item ends in ";", whatever order or key spelling the input used.
    EXPECT_EQ(OdbcConnectionString::from(parsed, QStringLiteral("FreeTDS")), c.odbc);
}

// The rows cover the quoting rules parse must undo. A quote inside apostrophe or double-quote
// quoting is doubled ('o''neil' gives o'neil). Blanks around a bare or quoted value are dropped,
// but blanks inside the quotes are kept. The key aliases Data Source, Initial Catalog, UID and PWD
// are accepted, and a lower-case "sqloledb.1" provider still counts as SQL Server.
INSTANTIATE_TEST_SUITE_P(
    Table, SqlServerStrings,
    ::testing::Values(
        // The shared connection's form: no blanks.
        SqlServerCase{"plain", QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=Records;User Id='sa';Password='qovnd'"),
                      "SRV", "Records", "sa", "qovnd",
                      "DRIVER={FreeTDS};SERVER={SRV};DATABASE={Records};UID={sa};PWD={qovnd};"},
        // The rollover's and the backup window's form: blanks before ";" and at the end.
        SqlServerCase{"blanks", QStringLiteral("Provider=SQLOLEDB;Server=SRV\\SQLEXPRESS;Database=Records ;User Id='sa' ;Password='qovnd' "),
                      "SRV\\SQLEXPRESS", "Records", "sa", "qovnd",
                      "DRIVER={FreeTDS};SERVER={SRV\\SQLEXPRESS};DATABASE={Records};UID={sa};PWD={qovnd};"},
        SqlServerCase{"semicolon in password", QStringLiteral("Provider=SQLOLEDB;Server=S;Database=D;User Id='u';Password='a;b=c'"),
                      "S", "D", "u", "a;b=c", "DRIVER={FreeTDS};SERVER={S};DATABASE={D};UID={u};PWD={a;b=c};"},
        SqlServerCase{"doubled apostrophe", QStringLiteral("Provider=SQLOLEDB;Server=S;Database=D;User Id='o''neil';Password='it''s'"),
                      "S", "D", "o'neil", "it's", "DRIVER={FreeTDS};SERVER={S};DATABASE={D};UID={o'neil};PWD={it's};"},
        SqlServerCase{"double quotes", QStringLiteral("Provider=SQLOLEDB;Server=S;Database=D;User Id=\"u\";Password=\"it's \"\"x\"\"\""),
                      "S", "D", "u", "it's \"x\"", "DRIVER={FreeTDS};SERVER={S};DATABASE={D};UID={u};PWD={it's \"x\"};"},
        SqlServerCase{"blanks inside quotes kept", QStringLiteral("Provider=SQLOLEDB; Server = S ;Database= D ;User Id=' u ';Password='  p w  '"),
                      "S", "D", " u ", "  p w  ", "DRIVER={FreeTDS};SERVER={S};DATABASE={D};UID={ u };PWD={  p w  };"},
        SqlServerCase{"port and empty password", QStringLiteral("Provider=SQLOLEDB;Server=127.0.0.1,1433;Database=D;User Id='sa';Password=''"),
                      "127.0.0.1,1433", "D", "sa", "", "DRIVER={FreeTDS};SERVER={127.0.0.1,1433};DATABASE={D};UID={sa};PWD={};"},
        SqlServerCase{"alternative keys", QStringLiteral("provider=sqloledb.1;Data Source=S;Initial Catalog=D;UID=u;PWD={x;y}"),
                      "S", "D", "u", "x;y", "DRIVER={FreeTDS};SERVER={S};DATABASE={D};UID={u};PWD={x;y};"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "semicolon in password"
        // becomes "semicolon_in_password".
        std::string name;
        for (const char* p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(ConnectionString, AccessStringsAreRecognisedAndGoToOdbcUnchanged)
{
    // A text led by a DBQ file path is read as the Access form.
    const QString text = QStringLiteral("DBQ=C:\\Records\\Data.mdb") + AccessTail;
    const ConnectionString parsed = ConnectionString::parse(text);
    EXPECT_EQ(parsed.form(), ConnectionString::Form::Access);
    EXPECT_EQ(parsed.databaseFile(), QStringLiteral("C:\\Records\\Data.mdb"));
    // Key lookup ignores case ("driver" finds "Driver"), and the value comes back without its
    // braces.
    EXPECT_EQ(parsed.value(QStringLiteral("driver")), QStringLiteral("Microsoft Access Driver (*.mdb)"));
    EXPECT_EQ(parsed.value(QStringLiteral("PWD")), QStringLiteral("tvkqmzrwd"));
    // An Access text goes to ODBC exactly as written; the driver argument has no effect on it.
    EXPECT_EQ(OdbcConnectionString::from(parsed, QStringLiteral("FreeTDS")), text);

    // A text already in ODBC form with its own DRIVER is Form::Other and also passes through
    // unchanged, even with an empty driver name.
    const QString raw = QStringLiteral("DRIVER={SQLite3};Database=/tmp/x.db");
    EXPECT_EQ(ConnectionString::parse(raw).form(), ConnectionString::Form::Other);
    EXPECT_EQ(OdbcConnectionString::from(ConnectionString::parse(raw), QString()), raw);
}

TEST(ConnectionString, ClosingBraceIsRefusedForFreeTdsAndDoubledForOtherDrivers)
{
    // The password holds "}", the one character that ODBC brace quoting must double.
    const ConnectionString parsed = ConnectionString::parse(
        QStringLiteral("Provider=SQLOLEDB;Server=S;Database=D;User Id='u';Password='pa}ss'"));
    EXPECT_EQ(parsed.password(), QStringLiteral("pa}ss"));
    try {
        // With FreeTDS, from throws rather than double the brace. The message must name the
        // password field but never its value.
        OdbcConnectionString::from(parsed, QStringLiteral("FreeTDS"));
        FAIL() << "FreeTDS would log in with a changed password";
    } catch (const RunTimeError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("password"))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("pa}ss")));
    }
    // Any other driver gets the standard escape: "pa}ss" is written as {pa}}ss}.
    EXPECT_EQ(OdbcConnectionString::from(parsed, QStringLiteral("ODBC Driver 18 for SQL Server")),
              QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER={S};DATABASE={D};UID={u};PWD={pa}}ss};"));
    // An unset driver setting means the platform's own driver: FreeTDS, or
    // on Windows "SQL Server", which takes the value as the rules say.
#ifdef Q_OS_WIN
    EXPECT_EQ(OdbcConnectionString::defaultSqlServerDriver(), QStringLiteral("SQL Server"));
    // An empty driver argument stands for defaultSqlServerDriver(), so here the brace is doubled
    // as for any other driver.
    EXPECT_EQ(OdbcConnectionString::from(parsed, QString()),
              QStringLiteral("DRIVER={SQL Server};SERVER={S};DATABASE={D};UID={u};PWD={pa}}ss};"));
#else
    EXPECT_EQ(OdbcConnectionString::defaultSqlServerDriver(), QStringLiteral("FreeTDS"));
    // Here the default is FreeTDS, so an empty driver argument is refused just as an explicit
    // "FreeTDS" is.
    EXPECT_THROW(OdbcConnectionString::from(parsed, QString()), RunTimeError);
#endif
}

// The encryption setting in each driver's words; an Access string is never
// touched by it.
TEST(ConnectionString, TheEncryptionSettingIsToldToTheDriverInItsWords)
{
    const ConnectionString parsed = ConnectionString::parse(
        QStringLiteral("Provider=SQLOLEDB;Server=S;Database=D;User Id='u';Password='p'"));
    // The common tail of every expected text. Each case differs only in its DRIVER item and in the
    // encryption item appended after PWD.
    const QString base = QStringLiteral("SERVER={S};DATABASE={D};UID={u};PWD={p};");
    const QString freeTds = QStringLiteral("DRIVER={FreeTDS};") + base;
    const QString other = QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};") + base;
    const QString otherDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
    const QString tds = QStringLiteral("FreeTDS");
    // An empty encryption setting adds no item at all.
    EXPECT_EQ(OdbcConnectionString::from(parsed, tds, QString()), freeTds);
    // The setting is trimmed and lower-cased before use, so " Require " gives the same item as
    // "require".
    EXPECT_EQ(OdbcConnectionString::from(parsed, tds, QStringLiteral(" Require ")),
              freeTds + QStringLiteral("Encryption=require;"));
    // FreeTDS receives each of the three accepted words as is, in an Encryption item.
    EXPECT_EQ(OdbcConnectionString::from(parsed, tds, QStringLiteral("request")),
              freeTds + QStringLiteral("Encryption=request;"));
    EXPECT_EQ(OdbcConnectionString::from(parsed, tds, QStringLiteral("off")),
              freeTds + QStringLiteral("Encryption=off;"));
    // Other drivers get Encrypt=yes for "require" and Encrypt=no for "off".
    EXPECT_EQ(OdbcConnectionString::from(parsed, otherDriver, QStringLiteral("require")),
              other + QStringLiteral("Encrypt=yes;"));
    EXPECT_EQ(OdbcConnectionString::from(parsed, otherDriver, QStringLiteral("off")),
              other + QStringLiteral("Encrypt=no;"));
    // For a non-FreeTDS driver, "request" adds nothing.
    EXPECT_EQ(OdbcConnectionString::from(parsed, otherDriver, QStringLiteral("request")), other);
    // "yes" is none of off, request or require, so it is refused even though no driver is named.
    EXPECT_THROW(OdbcConnectionString::from(parsed, QString(), QStringLiteral("yes")), RunTimeError);

    const ConnectionString access = ConnectionString::parse(QStringLiteral("DBQ=C:\\Prog\\Data.mdb;Driver={X};"));
    // An Access text is returned as text(), untouched even by a demand for encryption.
    EXPECT_EQ(OdbcConnectionString::from(access, QString(), QStringLiteral("require")), access.text());
    // Only "require" counts as a demand, in any letter case.
    EXPECT_TRUE(OdbcConnectionString::encryptionDemanded(QStringLiteral("REQUIRE")));
    EXPECT_FALSE(OdbcConnectionString::encryptionDemanded(QStringLiteral("request")));
}

// The driver's kind is its library's, whatever name it is registered under;
// a name alone decides only when it is one the driver itself is installed
// under. A demand for encryption is never sent to a driver of unknown kind.
TEST(ConnectionString, EncryptionIsAskedForInTheWordsOfTheDriverItsLibraryIs)
{
    // One driver registration. The require field is nullptr where the demand must be refused; off
    // is the item appended for "off", empty when none is added.
    struct Case {
        const char* name;
        const char* library;
        SqlServerDriver::Kind kind;
        const char* require; // the item for "require"; nullptr: refused
        const char* off;     // the item for "off"
    };
    // The library path decides the kind whenever it names a known library, whatever the registered
    // name says. With no library, only a name that is itself a known driver decides ("MSSQL" alone
    // stays Unknown).
    const Case cases[] = {
        {"MSSQL", "libtdsodbc.so", SqlServerDriver::Kind::FreeTds, "Encryption=require;", "Encryption=off;"},
        {"Office SQL", "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", SqlServerDriver::Kind::FreeTds,
         "Encryption=require;", "Encryption=off;"},
        {"FreeTDS", "", SqlServerDriver::Kind::FreeTds, "Encryption=require;", "Encryption=off;"},
        {"/opt/tds/lib/libtdsodbc.so.0", "", SqlServerDriver::Kind::FreeTds, "Encryption=require;", "Encryption=off;"},
        // A name that says FreeTDS over another driver's library is that driver.
        {"FreeTDS", "/opt/microsoft/msodbcsql18/lib64/libmsodbcsql-18.3.so.2.1", SqlServerDriver::Kind::Microsoft,
         "Encrypt=yes;", "Encrypt=no;"},
        {"ODBC Driver 18 for SQL Server", "", SqlServerDriver::Kind::Microsoft, "Encrypt=yes;", "Encrypt=no;"},
        {"SQL Server", "C:\\Windows\\system32\\SQLSRV32.dll", SqlServerDriver::Kind::Microsoft, "Encrypt=yes;",
         "Encrypt=no;"},
        {"SQL Server Native Client 11.0", "", SqlServerDriver::Kind::Microsoft, "Encrypt=yes;", "Encrypt=no;"},
        {"MSSQL", "", SqlServerDriver::Kind::Unknown, nullptr, ""},
        {"Office SQL", "/opt/vendor/libvendorsql.so", SqlServerDriver::Kind::Unknown, nullptr, ""},
    };
    const ConnectionString parsed = ConnectionString::parse(
        QStringLiteral("Provider=SQLOLEDB;Server=S;Database=D;User Id='u';Password='secret'"));
    for (const Case& c : cases) {
        const std::string label = std::string(c.name) + " / " + c.library;
        // of takes the registered name and its library path, and returns a driver whose kind
        // steers how from writes values and encryption.
        const SqlServerDriver driver = SqlServerDriver::of(QString::fromUtf8(c.name), QString::fromUtf8(c.library));
        EXPECT_EQ(driver.kind, c.kind) << label;
        // The DRIVER item always carries the registered name, not the library path.
        const QString base = QStringLiteral("DRIVER={%1};SERVER={S};DATABASE={D};UID={u};PWD={secret};")
                                 .arg(QString::fromUtf8(c.name));
        // For an Unknown driver, "off" appends nothing, because c.off is empty.
        EXPECT_EQ(OdbcConnectionString::from(parsed, driver, QStringLiteral("off")), base + QString::fromUtf8(c.off))
            << label;
        // Known kinds get their own demand item; for Unknown kinds the loop falls through to the
        // refusal check.
        if (c.require) {
            EXPECT_EQ(OdbcConnectionString::from(parsed, driver, QStringLiteral("require")),
                      base + QString::fromUtf8(c.require))
                << label;
            continue;
        }
        try {
            OdbcConnectionString::from(parsed, driver, QStringLiteral("require"));
            ADD_FAILURE() << label << ": a demand the driver may ignore was sent";
        } catch (const RunTimeError& e) {
            // The refusal must say that the password was not sent and must name the driver, but
            // must not include the password "secret".
            EXPECT_TRUE(e.description().contains(QStringLiteral("the password was not sent"))) << label;
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.name))) << label;
            EXPECT_FALSE(e.description().contains(QStringLiteral("secret"))) << label;
        }
    }
}

// FreeTDS's rules for "}" and an empty login follow its library too.
TEST(ConnectionString, FreeTdsUnderAnotherNameIsHeldToFreeTdsRules)
{
    // The same "}" password as above, now behind a registration whose name is not FreeTDS.
    const ConnectionString parsed = ConnectionString::parse(
        QStringLiteral("Provider=SQLOLEDB;Server=S;Database=D;User Id='u';Password='pa}ss'"));
    // The FreeTDS library under the name "MSSQL" still gets the FreeTDS refusal of "}".
    EXPECT_THROW(OdbcConnectionString::from(parsed, SqlServerDriver::of(QStringLiteral("MSSQL"),
                                                                         QStringLiteral("libtdsodbc.so"))),
                 RunTimeError);
}

TEST(ConnectionString, MalformedStringsFailWithoutShowingTheirText)
{
    // Each text must make parse throw. The first one also checks that a password fragment is not
    // echoed.
    const QString malformed[] = {
        // An apostrophe in the password ends the quoted value early.
        QStringLiteral("Provider=SQLOLEDB;Server=S;Database=D ;User Id='sa' ;Password='it's' "),
        QStringLiteral("Provider=SQLOLEDB;Server=S;Password='unterminated"),
        QStringLiteral("Provider=SQLOLEDB;Server=S;JustAKey;Password='secret'"),
        QStringLiteral("Provider=SQLOLEDB;=x;Password='secret'"),
    };
    for (const QString& text : malformed) {
        try {
            ConnectionString::parse(text);
            // Reaching this line means parse accepted a malformed text.
            ADD_FAILURE() << "accepted: " << text.toStdString();
        } catch (const RunTimeError& e) {
            EXPECT_FALSE(e.description().isEmpty());
            // The description must be non-empty yet contain neither the quoted fragment nor the
            // password.
            EXPECT_FALSE(e.description().contains(QStringLiteral("it's")));
            EXPECT_FALSE(e.description().contains(QStringLiteral("secret")));
        }
    }
}

TEST(ConnectionString, MaskingHidesEverySecretWhereItStandsAsOne)
{
    // maskSecrets replaces each secret with ****. The empty entry in the list masks nothing, and
    // the lone "x" stays because only "x1" is a secret.
    EXPECT_EQ(maskSecrets(QStringLiteral("login x failed for pw x1"), {QStringLiteral("x1"), QString()}),
              QStringLiteral("login x failed for pw ****"));
    // The "(x)" after the item is a word of the message, not a credential.
    EXPECT_EQ(maskSecrets(QStringLiteral("server does not exist; pw=x (x)"), {QStringLiteral("x")}),
              QStringLiteral("server does not exist; pw=**** (x)"));
    // A secret that is no word of any language is masked wherever it appears.
    EXPECT_EQ(maskSecrets(QStringLiteral("[FreeTDS]Secr;et'9 rejected for aSecr;et'9b"),
                          {QStringLiteral("Secr;et'9")}),
              QStringLiteral("[FreeTDS]**** rejected for a****b"));
    // The forms an echoed connection string writes.
    EXPECT_EQ(maskSecrets(QStringLiteral("bad DRIVER={X};PWD={a;b}}c};UID=sa"), {QStringLiteral("a;b}c")}),
              QStringLiteral("bad DRIVER={X};PWD={****};UID=sa"));
    // The secret is also found in its apostrophe-doubled spelling.
    EXPECT_EQ(maskSecrets(QStringLiteral("bad Password='it''s mine'"), {QStringLiteral("it's mine")}),
              QStringLiteral("bad Password='****'"));
}

TEST(ConnectionString, MaskingLeavesTheServersOwnWordsAndTheLoginName)
{
    // The logins field lists login names that must stay readable even when a password has the same
    // text.
    struct Case { const char* text; QStringList secrets; QStringList logins; const char* shown; };
    // Each row shows where a secret must be kept visible (server wording, the login name, part of
    // a longer word) or masked (after a password word, or as a whole quoted value).
    const Case cases[] = {
        // A password that is an ordinary word of the message.
        {"Login failed for user 'sa'.", {QStringLiteral("user")}, {QStringLiteral("sa")},
         "Login failed for user 'sa'."},
        {"Cannot open database \"Records\" requested by the login.", {QStringLiteral("login")}, {},
         "Cannot open database \"Records\" requested by the login."},
        // The login name shown even when the password is the same text.
        {"Login failed for user 'sa'.", {QStringLiteral("sa")}, {QStringLiteral("sa")},
         "Login failed for user 'sa'."},
        {"User Id='sa';Password='sa' refused", {QStringLiteral("sa")}, {QStringLiteral("sa")},
         "User Id='sa';Password='****' refused"},
        // A plain-word password where it stands as one: after the password
        // word, or as a whole quoted value.
        {"bad password user for sa", {QStringLiteral("user")}, {QStringLiteral("sa")}, "bad password **** for sa"},
        {"near 'user': syntax; user unknown", {QStringLiteral("user")}, {}, "near '****': syntax; user unknown"},
        // A password with more than letters that equals the login name stays
        // visible as the login name.
        {"Login failed for user 'sa1'.", {QStringLiteral("sa1")}, {QStringLiteral("sa1")},
         "Login failed for user 'sa1'."},
        // A secret inside a longer word stays.
        {"passwords expire; pw=abc", {QStringLiteral("abc")}, {}, "passwords expire; pw=****"},
        {"password for user 'sa' expired", {QStringLiteral("f")}, {QStringLiteral("sa")},
         "password for user 'sa' expired"},
    };
    // The three-argument form passes the login names. The text is streamed so that a failing row
    // can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(maskSecrets(QString::fromUtf8(c.text), c.secrets, c.logins), QString::fromUtf8(c.shown)) << c.text;
}

// A value replaced in place: the rest of the text stays byte for byte, the new
// value in the old one's quotes (so it reads back as given), and only a bare
// value that could not stand bare goes between braces.
TEST(ConnectionString, WithValueReplacesThatKeysValuesWhereTheyStand)
{
    // One row: input text, key to replace, new value, and the exact text expected back.
    struct Case {
        const char* label;
        QString text, key, value, expected;
    };
    // The new driver name holds a comma, blanks and parentheses, all inside the existing braces.
    const QString newDriver = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");
    // The new value keeps the old value's quoting, with that quoting's escape applied. A bare
    // value that would not read back the same (holding ";", starting with a blank or a quote) is
    // put in braces. Every pair with the key, in any case, is replaced, and a missing key leaves
    // the text unchanged.
    const Case cases[] = {
        {"braced, the program's own form", QStringLiteral("DBQ=C:\\D.mdb") + AccessTail, QStringLiteral("Driver"),
         newDriver, QString(QStringLiteral("DBQ=C:\\D.mdb") + AccessTail)
                        .replace(QStringLiteral("{Microsoft Access Driver (*.mdb)}"), u'{' + newDriver + u'}')},
        {"bare, blanks around kept", QStringLiteral("DBQ=x; driver = Old One ;UID=a"), QStringLiteral("DRIVER"),
         QStringLiteral("New"), QStringLiteral("DBQ=x; driver = New ;UID=a")},
        {"apostrophes doubled", QStringLiteral("Driver='a' ;X=1"), QStringLiteral("Driver"), QStringLiteral("it's"),
         QStringLiteral("Driver='it''s' ;X=1")},
        {"double quotes doubled", QStringLiteral("Driver=\"a\";X=1"), QStringLiteral("Driver"),
         QStringLiteral("say \"x\""), QStringLiteral("Driver=\"say \"\"x\"\"\";X=1")},
        {"closing brace doubled", QStringLiteral("Driver={a}}b};X=1"), QStringLiteral("Driver"), QStringLiteral("c}d"),
         QStringLiteral("Driver={c}}d};X=1")},
        {"bare value that needs braces", QStringLiteral("Driver=a;UID=u"), QStringLiteral("Driver"),
         QStringLiteral("x;y"), QStringLiteral("Driver={x;y};UID=u")},
        {"bare value with a leading blank", QStringLiteral("Driver=a"), QStringLiteral("Driver"), QStringLiteral(" b"),
         QStringLiteral("Driver={ b}")},
        {"bare value starting with a quote", QStringLiteral("Driver=a"), QStringLiteral("Driver"),
         QStringLiteral("'b"), QStringLiteral("Driver={'b}")},
        {"empty bare value", QStringLiteral("Driver=;UID=u"), QStringLiteral("Driver"), QStringLiteral("N"),
         QStringLiteral("Driver=N;UID=u")},
        {"every pair of the key", QStringLiteral("Driver=a;UID=u;DRIVER={b}"), QStringLiteral("driver"),
         QStringLiteral("N"), QStringLiteral("Driver=N;UID=u;DRIVER={N}")},
        {"key absent", QStringLiteral("DBQ=x;UID=u;"), QStringLiteral("Driver"), QStringLiteral("N"),
         QStringLiteral("DBQ=x;UID=u;")},
        {"key only as part of a value", QStringLiteral("PWD={Driver=a};Driver=b"), QStringLiteral("Driver"),
         QStringLiteral("N"), QStringLiteral("PWD={Driver=a};Driver=N")},
    };
    for (const Case& c : cases) {
        const ConnectionString parsed = ConnectionString::parse(c.text);
        // withValue returns new text; parsed itself is not changed.
        const QString replaced = parsed.withValue(c.key, c.value);
        EXPECT_EQ(replaced, c.expected) << c.label;
        // Read back, only that key's values differ.
        const auto before = parsed.pairs();
        const auto after = ConnectionString::parse(replaced).pairs();
        // The rewrite must neither add nor drop a pair, which also rules out the key matching
        // inside another value.
        ASSERT_EQ(after.size(), before.size()) << c.label;
        for (qsizetype i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].first, before[i].first) << c.label;
            // Keys match without regard to case, as in the "every pair of the key" row.
            const bool ofKey = before[i].first.compare(c.key, Qt::CaseInsensitive) == 0;
            EXPECT_EQ(after[i].second, ofKey ? c.value : before[i].second) << c.label;
        }
    }
}

} // namespace
} // namespace fyear
