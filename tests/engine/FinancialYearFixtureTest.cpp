// The FinancialYear fixture stores each cell exactly as a test asks, in the
// table the database maker creates, so that a test on an odd value is about
// that value and nothing else.

#include "support/FinancialYearFixture.h"

#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/RecordSet.h"
#include "platform/RegionalSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

namespace fyear {
namespace {

using test::FinancialYearFixture;
using Value = FinancialYearFixture::Value;
using SessionId = FinancialYearFixture::SessionId;
using Flags = FinancialYearFixture::Flags;

// Every row of a query on the database file, each cell as text, with no
// translation of the engine's own stored values beyond the text rule.
QList<QStringList> query(const QString& path, const QString& sql)
{
    // Opens the file directly with default regional settings, so the read passes through no
    // factory or fixture.
    EmbeddedConnection connection{RegionalSettings()};
    connection.openFile(path);
    return connection.openRecordSet(sql).rows();
}

// How the engine holds each cell of one column: "integer:-1", "text:True", "null:".
QStringList stored(const QString& path, const QString& column)
{
    QStringList cells;
    // typeof gives the storage class, and coalesce turns a NULL into an empty text, so a null cell
    // reads "null:". Rows come back in rowid order, which is the order they were added.
    for (const QStringList& row :
         query(path, QStringLiteral("Select typeof(%1) || ':' || coalesce(%1, '') From FinancialYear Order By rowid")
                         .arg(column)))
        cells << row.value(0);
    return cells;
}

// Rows in the program's text forms, among them a null date, a date column
// holding plain text, an empty tag and a company code that looks like a flag.
const QList<QStringList> TextRows = {
    {"1", "01/04/2023", "31/03/2024", "01/04/2023", "/23-24", "False", "MV01", "False", "True"},
    {"2", "", "the end", "01/04/2024", "", "True", "True", "True", "False"},
    {"3", "29/02/2028", "28/02/2029", "29/02/2028", "/28-29", "no", "O'Neil", "", "False"},
};

// Pairs a flag storage with the way IsActive of the three TextRows ("False", "True", "no") should
// then be stored.
struct Storage {
    Flags flags;
    QStringList isActive; // how IsActive of TextRows is stored
};

void PrintTo(const Storage& storage, std::ostream* os)
{
    // Looks up the name by the enumerator's integer value, so the array follows the order of the
    // Flags enumerators.
    const char* names[] = {"OneZero", "MinusOneZero", "Words"};
    *os << names[static_cast<int>(storage.flags)];
}

using Shape = std::tuple<SessionId, Storage>;

class FinancialYearFixtureShapes : public testing::TestWithParam<Shape> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Builds a fresh fixture from the session kind and flag storage of the current tuple.
    FinancialYearFixture fixture() const
    {
        return FinancialYearFixture(std::get<0>(GetParam()), std::get<1>(GetParam()).flags);
    }
    QTemporaryDir dir;
};

TEST_P(FinancialYearFixtureShapes, RowsGivenAsTextsReadBackAsThoseTexts)
{
    FinancialYearFixture table = fixture();
    for (const QStringList& row : TextRows)
        table.addTexts(row);
    const QString file = dir.filePath(QStringLiteral("Data.mdb"));
    table.writeFile(file);

    // The texts come back unchanged, among them the blank date and "the end" in a date column.
    EXPECT_EQ(FinancialYearDatabase::readTable(file), TextRows);
    // "no" stays text under every flag storage; only the words False and True become flags.
    EXPECT_EQ(stored(file, QStringLiteral("IsActive")), std::get<1>(GetParam()).isActive);
    // Dates are stored as ISO text, so 29/02/2028 becomes 2028-02-29, and an empty date becomes
    // null.
    EXPECT_EQ(stored(file, QStringLiteral("SDOFY")),
              QStringList({"text:2023-04-01", "null:", "text:2028-02-29"}));
    EXPECT_EQ(stored(file, QStringLiteral("Tag")), QStringList({"text:/23-24", "null:", "text:/28-29"}));
    // SessionID is stored as an integer under all three session kinds.
    EXPECT_EQ(stored(file, QStringLiteral("SessionID")), QStringList({"integer:1", "integer:2", "integer:3"}));
}

TEST_P(FinancialYearFixtureShapes, AServerDatabaseOpensWithItsLoginAndHoldsTheRows)
{
    FinancialYearFixture table = fixture();
    table.add(FinancialYearDatabase::generate(3, QDate(2027, 4, 1), QStringLiteral("C")));
    const QString folder = dir.filePath(QStringLiteral("server"));
    // The apostrophe in the password tests quoting in the login. The return value is the database
    // file inside the folder, folder + "/Records.sqlite".
    const QString file = table.writeServer(folder, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("p'w"));
    EXPECT_EQ(file, folder + QStringLiteral("/Records.sqlite"));

    EmbeddedConnection connection{RegionalSettings()};
    connection.openServer(folder, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("p'w"));
    const RecordSet rs =
        connection.openRecordSet(QStringLiteral("Select * From FinancialYear Order By SessionID"));
    ASSERT_EQ(rs.recordCount(), 3);
    // The third generated year runs from 01/04/2026 to 31/03/2027 and is the active row.
    EXPECT_EQ(rs.rows()[2], QStringList({"3", "01/04/2026", "31/03/2027", "01/04/2026", "/26-27", "True", "C",
                                         "False", "False"}));
}

// OneZero stores True as 1, MinusOneZero stores it as -1, and Words stores it as text; "no" is
// text under all three.
const Storage Storages[] = {
    {Flags::OneZero, {"integer:0", "integer:1", "text:no"}},
    {Flags::MinusOneZero, {"integer:0", "integer:-1", "text:no"}},
    {Flags::Words, {"text:False", "text:True", "text:no"}},
};

std::string shapeName(const testing::TestParamInfo<Shape>& info)
{
    const char* session[] = {"Plain", "Identity", "Key"};
    const char* flags[] = {"OneZero", "MinusOneZero", "Words"};
    // Joins the two names, for example IdentityWords.
    return std::string(session[static_cast<int>(std::get<0>(info.param))])
           + flags[static_cast<int>(std::get<1>(info.param).flags)];
}

// Three session kinds times three storages give nine instances.
INSTANTIATE_TEST_SUITE_P(EveryShape, FinancialYearFixtureShapes,
                         testing::Combine(testing::Values(SessionId::Plain, SessionId::Identity, SessionId::Key),
                                          testing::ValuesIn(Storages)),
                         shapeName);

TEST(FinancialYearFixture, TypedRowsAreStoredExactlyAsTheDatabaseMakerStoresThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<FinancialYearRow> rows = FinancialYearDatabase::generate(4, QDate(2025, 4, 1), QStringLiteral("MV01"));
    // One database break and one null start date, so the comparison covers a true flag and a null
    // date.
    rows[1].isDatabaseBreak = true;
    rows[2].sdofy = QDate();
    const QString made = dir.filePath(QStringLiteral("made.mdb"));
    const QString fixed = dir.filePath(QStringLiteral("fixed.mdb"));
    FinancialYearDatabase::createFile(made, rows, FinancialYearDatabase::SessionIdKind::Identity);
    FinancialYearFixture(SessionId::Identity).add(rows).writeFile(fixed);

    const QString schema = QStringLiteral("Select sql From sqlite_master Where name = 'FinancialYear'");
    // Both the table definition and the storage of each cell must match what the database maker
    // writes.
    EXPECT_EQ(query(fixed, schema), query(made, schema));
    for (const QString& column : QStringList{"SessionID", "SDOFY", "EDOFY", "ODOFY", "Tag", "IsActive", "CompanyCode",
                                             "IsFreshCounterStart", "IsDatabaseBreak"})
        EXPECT_EQ(stored(fixed, column), stored(made, column)) << column.toStdString();
}

TEST(FinancialYearFixture, CellsAreStoredAsTheValuesGivenWhateverTheColumn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Seven values but six expectations; the seventh, a text holding a NUL, is checked by its byte
    // length below.
    const Value values[] = {Value::number(-1), Value::real(0.5), Value::text(QStringLiteral("tRUE")),
                            Value::null(), Value::flag(true), Value::date(QDate(9999, 3, 31)),
                            Value::text(QStringLiteral("A") + QChar(0) + QStringLiteral("B"))};
    const QStringList expected = {"integer:-1", "real:0.5", "text:tRUE", "null:", "text:True", "text:9999-03-31"};
    FinancialYearFixture table(SessionId::Plain, Flags::Words);
    for (const Value& value : values)
        table.add(FinancialYearRow{}).setLast(QStringLiteral("IsActive"), value);
    const QString file = dir.filePath(QStringLiteral("Data.mdb"));
    table.writeFile(file);
    // Under Words, flag(true) is stored as the text True and a date as ISO text, while a real
    // stays a real even in a yes/no column.
    EXPECT_EQ(stored(file, QStringLiteral("IsActive")).mid(0, expected.size()), expected);
    // A NUL inside a text is kept, not where the text ends.
    EXPECT_EQ(query(file, QStringLiteral("Select length(CAST(IsActive As Blob)) From FinancialYear Where rowid = 7")),
              QList<QStringList>({{"3"}}));
}

TEST(FinancialYearFixture, ANullSessionIdIsNumberedOnlyWhereTheColumnIsTheKey)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A Plain column keeps the null SessionID, which reads back as empty. Identity and Key declare
    // SessionID as the integer primary key, so the null row gets the next number, 8 after 7.
    const struct {
        SessionId shape;
        const char* declared;
        QStringList numbers;
    } cases[] = {
        {SessionId::Plain, "SessionID INTEGER,", {"", "7"}},
        {SessionId::Identity, "SessionID INTEGER PRIMARY KEY AUTOINCREMENT,", {"7", "8"}},
        {SessionId::Key, "SessionID INTEGER PRIMARY KEY,", {"7", "8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        const QString file = dir.filePath(QStringLiteral("Data.mdb"));
        FinancialYearFixture(c.shape)
            .addTexts({"7", "01/04/2023", "31/03/2024", "01/04/2023", "/23-24", "False", "C", "False", "False"})
            .addTexts({"", "01/04/2024", "31/03/2025", "01/04/2024", "/24-25", "True", "C", "False", "False"})
            .writeFile(file);
        const QList<QStringList> schema =
            query(file, QStringLiteral("Select sql From sqlite_master Where name = 'FinancialYear'"));
        ASSERT_EQ(schema.size(), 1);
        EXPECT_TRUE(schema[0][0].contains(QString::fromLatin1(c.declared))) << schema[0][0].toStdString();
        QStringList numbers;
        for (const QStringList& row : FinancialYearDatabase::readTable(file))
            numbers << row[0];
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(FinancialYearFixture, AWrongRowOrColumnIsRefused)
{
    // Rows of the wrong length are refused and leave the table empty. Column names must match in
    // case, a row index past the end is refused, and setLast on an empty fixture is refused.
    FinancialYearFixture table;
    EXPECT_THROW(table.addTexts({"1", "01/04/2023"}), std::invalid_argument);
    EXPECT_THROW(table.addValues({Value::number(1)}), std::invalid_argument);
    EXPECT_TRUE(table.rows().isEmpty());
    table.add(FinancialYearRow{});
    EXPECT_THROW(table.set(0, QStringLiteral("isactive"), Value::null()), std::invalid_argument);
    EXPECT_THROW(table.set(1, QStringLiteral("IsActive"), Value::null()), std::invalid_argument);
    EXPECT_THROW(FinancialYearFixture().setLast(QStringLiteral("IsActive"), Value::null()), std::invalid_argument);
    table.set(0, QStringLiteral("IsActive"), Value::null());
    EXPECT_EQ(table.rows()[0][5], Value::null());
}

} // namespace
} // namespace fyear
