#include "platform/RecordSet.h"
#include "platform/RunTimeError.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

RecordSet twoYears()
{
    return RecordSet({QStringLiteral("SessionID"), QStringLiteral("Tag")},
                     {{QStringLiteral("1"), QStringLiteral("/23-24")}, {QStringLiteral("2"), QString()}});
}

TEST(RecordSet, WalksRowsAndReadsFieldsByNameAnyCaseOrPosition)
{
    RecordSet rs = twoYears();
    EXPECT_EQ(rs.recordCount(), 2);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(QStringLiteral("sessionid")), QStringLiteral("1"));
    EXPECT_EQ(rs.field(1), QStringLiteral("/23-24"));
    rs.moveNext();
    EXPECT_EQ(rs.field(QStringLiteral("Tag")), QString());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

TEST(RecordSet, UnknownFieldAtEndAndAfterCloseRaiseRunTimeErrors)
{
    RecordSet rs = twoYears();
    EXPECT_THROW(rs.field(QStringLiteral("Nope")), RunTimeError);
    EXPECT_THROW(rs.field(2), RunTimeError);
    rs.close();
    EXPECT_TRUE(rs.eof());
    try {
        rs.field(0);
        FAIL() << "reading a closed record set must fail";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::OperationNotAllowed);
    }
    RecordSet empty;
    EXPECT_TRUE(empty.eof());
    EXPECT_THROW(empty.moveNext(), RunTimeError);
}

} // namespace
} // namespace fyear
