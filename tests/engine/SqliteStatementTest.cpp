// The statement wrapper is checked against SQLite itself: a handle refuses
// to close while any of its statements is still prepared.

#include "engine/SqliteStatement.h"

#include "support/QStringPrinter.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace fyear {
namespace {

// Every test gets its own in-memory database. sqlite3_close fails while any statement is still
// unfinalized, so TearDown catches a wrapper that forgot to finalize. anyPrepared asks SQLite for
// the connection's first prepared statement.
class SqliteStatementTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK); }
    void TearDown() override { EXPECT_EQ(sqlite3_close(db), SQLITE_OK) << "a statement was left prepared"; }
    bool anyPrepared() const { return sqlite3_next_stmt(db, nullptr) != nullptr; }

    sqlite3* db = nullptr;
};

// A moved-from wrapper is empty. Assigning a new statement over a live one must finalize the old
// SELECT 1, or it would still be prepared after the block. The throw checks that leaving through
// an exception also finalizes.
TEST_F(SqliteStatementTest, FinalizesWhenItGoesAndWhenItIsMovedOver)
{
    {
        SqliteStatement statement(db, "SELECT 1");
        EXPECT_TRUE(statement);
        EXPECT_TRUE(anyPrepared());
        SqliteStatement moved = std::move(statement);
        EXPECT_FALSE(statement);
        EXPECT_TRUE(moved);
        moved = SqliteStatement(db, "SELECT 2");
        EXPECT_EQ(moved.step(), SQLITE_ROW);
        EXPECT_EQ(moved.columnText(0), QStringLiteral("2"));
    }
    EXPECT_FALSE(anyPrepared());
    try {
        SqliteStatement statement(db, "SELECT 3");
        statement.step();
        throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(anyPrepared());
}

TEST_F(SqliteStatementTest, PreparesOneStatementAtATimeAndIsEmptyForBlanksAndFailures)
{
    // Only the first statement is prepared, and tail is left just past its ";". Preparing text
    // that holds only a comment succeeds but gives no statement, so the wrapper is empty. A syntax
    // error returns a non-OK code and also leaves it empty.
    const char* text = "SELECT 1; /* nothing */ ";
    const char* tail = nullptr;
    SqliteStatement statement;
    EXPECT_EQ(statement.prepare(db, text, -1, &tail), SQLITE_OK);
    EXPECT_TRUE(statement);
    EXPECT_STREQ(tail, " /* nothing */ ");
    EXPECT_EQ(statement.prepare(db, tail, -1, &tail), SQLITE_OK);
    EXPECT_FALSE(statement);
    EXPECT_NE(statement.prepare(db, "SELEC 1"), SQLITE_OK);
    EXPECT_FALSE(statement);
    EXPECT_FALSE(anyPrepared());
}

TEST_F(SqliteStatementTest, ReadsValuesAsSqliteHoldsThemAndBindsText)
{
    // Values are read by SQLite's storage class: an integer as qint64, a real as double, text as
    // QString (the é survives the round trip), a blob as QByteArray and NULL as an invalid
    // QVariant. An expression column such as E has no declared type, and a parameter name keeps
    // its @ prefix.
    SqliteStatement create(db, "CREATE TABLE T (N INTEGER, R REAL, S TEXT, B BLOB, D DATE)");
    ASSERT_EQ(create.step(), SQLITE_DONE);
    SqliteStatement insert(db, "INSERT INTO T VALUES (-1, 2.5, ?1, x'00ff', NULL)");
    EXPECT_EQ(insert.parameterCount(), 1);
    insert.bindText(1, QStringLiteral("caf\u00e9"));
    ASSERT_EQ(insert.step(), SQLITE_DONE);
    SqliteStatement named(db, "SELECT @tag");
    EXPECT_EQ(named.parameterName(1), QStringLiteral("@tag"));

    SqliteStatement select(db, "SELECT N, R, S, B, D, N + 1 AS E FROM T");
    ASSERT_EQ(select.step(), SQLITE_ROW);
    ASSERT_EQ(select.columnCount(), 6);
    EXPECT_EQ(select.columnName(5), QStringLiteral("E"));
    EXPECT_EQ(select.declaredType(4), QStringLiteral("DATE"));
    EXPECT_EQ(select.declaredType(5), QString());
    EXPECT_EQ(select.columnValue(0), QVariant(qint64(-1)));
    EXPECT_EQ(select.columnValue(1), QVariant(2.5));
    EXPECT_EQ(select.columnValue(2), QVariant(QStringLiteral("caf\u00e9")));
    EXPECT_EQ(select.columnValue(3), QVariant(QByteArray("\x00\xff", 2)));
    EXPECT_FALSE(select.columnValue(4).isValid());
}

} // namespace
} // namespace fyear
