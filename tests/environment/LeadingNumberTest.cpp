/*
 * Tests leadingNumber, which reads the number at the start of a text as a double, and
 * leadingWholeNumber, which rounds that number to a 32-bit integer with halves going to even. Each
 * row gives the text, the expected double and the expected whole number. A text with no number at
 * its start gives 0 for both. The last test checks that whole numbers outside the integer range
 * raise Overflow, while leadingNumber still returns them.
 */
#include "environment/LeadingNumber.h"

#include "platform/RunTimeError.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace fyear {
namespace {

struct NumberCase {
    const char* name;
    const char* text;
    double number;
    std::int32_t whole;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class LeadingNumber : public ::testing::TestWithParam<NumberCase> {};

// EXPECT_DOUBLE_EQ allows a few units of rounding, so 2.51 and 1.2 compare equal after parsing.
TEST_P(LeadingNumber, ReadsTheNumberAtTheStartAndRoundsHalvesToEven)
{
    const QString text = QString::fromLatin1(GetParam().text);
    EXPECT_DOUBLE_EQ(leadingNumber(text), GetParam().number);
    EXPECT_EQ(leadingWholeNumber(text), GetParam().whole);
}

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();

// Tab, newline and space before the number are skipped, but a carriage return is not. Reading
// stops at the first character that cannot continue the number, such as a comma, a second point or
// a letter. e, E and d start an exponent, and an exponent without digits is left off.
// -2147483648.5 rounds to the even -2147483648, so it is still intMin.
INSTANTIATE_TEST_SUITE_P(
    SettingsNumber, LeadingNumber,
    ::testing::Values(
        NumberCase{"TrailingLineEnd", "2\r\n", 2, 2},
        NumberCase{"One", "1", 1, 1},
        NumberCase{"LeadingBlanks", "  2", 2, 2},
        NumberCase{"LeadingWhiteSpace", "\t\n 4", 4, 4},
        NumberCase{"Word", "abc", 0, 0},
        NumberCase{"Empty", "", 0, 0},
        NumberCase{"Blanks", "   ", 0, 0},
        NumberCase{"CarriageReturnFirst", "\r\n2", 0, 0},
        NumberCase{"HalfToEvenDown", "2.5", 2.5, 2},
        NumberCase{"HalfToEvenUp", "3.5", 3.5, 4},
        NumberCase{"HalfToZero", "0.5", 0.5, 0},
        NumberCase{"OneAndAHalfToTwo", "1.5", 1.5, 2},
        NumberCase{"AboveHalfUp", "2.51", 2.51, 3},
        NumberCase{"BelowHalfDown", "2.49", 2.49, 2},
        NumberCase{"NegativeHalfToEvenUp", "-2.5", -2.5, -2},
        NumberCase{"NegativeHalfToEvenDown", "-3.5", -3.5, -4},
        NumberCase{"MinusOne", "-1", -1, -1},
        NumberCase{"PlusSign", "+7", 7, 7},
        NumberCase{"NoWholePart", ".5", 0.5, 0},
        NumberCase{"NoFraction", "5.", 5, 5},
        NumberCase{"TextAfterTheNumber", "12abc", 12, 12},
        NumberCase{"CommaEndsTheNumber", "1,5", 1, 1},
        NumberCase{"SecondPointEndsTheNumber", "1.2.3", 1.2, 1},
        NumberCase{"BlankAfterTheSign", "- 2", 0, 0},
        NumberCase{"TwoSigns", "--1", 0, 0},
        NumberCase{"PointAlone", ".", 0, 0},
        NumberCase{"Exponent", "1e3", 1000, 1000},
        NumberCase{"CapitalExponentWithSign", "1E+2x", 100, 100},
        NumberCase{"NegativeExponent", "25e-1", 2.5, 2},
        NumberCase{"DExponent", "1d2", 100, 100},
        NumberCase{"ExponentWithoutDigits", "2e", 2, 2},
        NumberCase{"ExponentSignWithoutDigits", "2e+", 2, 2},
        NumberCase{"HexNotRead", "0x1A", 0, 0},
        NumberCase{"LargestWhole", "2147483647.4", 2147483647.4, intMax},
        NumberCase{"SmallestWhole", "-2147483648", -2147483648.0, intMin},
        NumberCase{"SmallestWholeAndAHalf", "-2147483648.5", -2147483648.5, intMin},
        NumberCase{"Underflow", "1e-999", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Rounding comes before the range check: 2147483647.5 rounds to the even 2147483648, one past
// intMax, and overflows. The error carries both the Overflow number and the description Overflow.
TEST(LeadingWholeNumber, OutsideTheIntegerRangeRaisesOverflow)
{
    for (const char* text : {"99999999999", "-99999999999", "2147483647.5", "2147483648", "-2147483649",
                             "1e999", "-1e999"}) {
        try {
            leadingWholeNumber(QString::fromLatin1(text));
            ADD_FAILURE() << text << " gave no error";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::Overflow) << text;
            EXPECT_EQ(error.description(), QStringLiteral("Overflow")) << text;
        }
    }
    // leadingNumber has no range limit: it returns the eleven-digit value as it is, and 1e999 as
    // something above 1e308.
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("99999999999")), 99999999999.0);
    EXPECT_GT(leadingNumber(QStringLiteral("1e999")), 1e308);
}

} // namespace
} // namespace fyear
