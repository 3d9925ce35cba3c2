#include "environment/LeadingNumber.h"

#include "platform/RunTimeError.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace fyear {
namespace {

struct NumberCase {
    const char* text;
    double number;
    std::int32_t whole;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class LeadingNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumber, ReadsTheNumberAtTheStartAndRoundsHalvesToEven)
{
    const QString text = QString::fromLatin1(GetParam().text);
    EXPECT_DOUBLE_EQ(leadingNumber(text), GetParam().number);
    EXPECT_EQ(leadingWholeNumber(text), GetParam().whole);
}

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(SettingsNumber, LeadingNumber,
                         ::testing::Values(NumberCase{"2\r\n", 2, 2},
                                           NumberCase{"1", 1, 1},
                                           NumberCase{"  2", 2, 2},
                                           NumberCase{"\t\n 4", 4, 4},
                                           NumberCase{"abc", 0, 0},
                                           NumberCase{"", 0, 0},
                                           NumberCase{"   ", 0, 0},
                                           NumberCase{"\r\n2", 0, 0},
                                           NumberCase{"2.5", 2.5, 2},
                                           NumberCase{"3.5", 3.5, 4},
                                           NumberCase{"0.5", 0.5, 0},
                                           NumberCase{"1.5", 1.5, 2},
                                           NumberCase{"2.51", 2.51, 3},
                                           NumberCase{"2.49", 2.49, 2},
                                           NumberCase{"-2.5", -2.5, -2},
                                           NumberCase{"-3.5", -3.5, -4},
                                           NumberCase{"-1", -1, -1},
                                           NumberCase{"+7", 7, 7},
                                           NumberCase{".5", 0.5, 0},
                                           NumberCase{"5.", 5, 5},
                                           NumberCase{"12abc", 12, 12},
                                           NumberCase{"1,5", 1, 1},
                                           NumberCase{"1.2.3", 1.2, 1},
                                           NumberCase{"- 2", 0, 0},
                                           NumberCase{"--1", 0, 0},
                                           NumberCase{".", 0, 0},
                                           NumberCase{"1e3", 1000, 1000},
                                           NumberCase{"1E+2x", 100, 100},
                                           NumberCase{"25e-1", 2.5, 2},
                                           NumberCase{"1d2", 100, 100},
                                           NumberCase{"2e", 2, 2},
                                           NumberCase{"2e+", 2, 2},
                                           NumberCase{"0x1A", 0, 0},
                                           NumberCase{"2147483647.4", 2147483647.4, intMax},
                                           NumberCase{"-2147483648", -2147483648.0, intMin},
                                           NumberCase{"-2147483648.5", -2147483648.5, intMin},
                                           NumberCase{"1e-999", 0, 0}));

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
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("99999999999")), 99999999999.0);
    EXPECT_GT(leadingNumber(QStringLiteral("1e999")), 1e308);
}

} // namespace
} // namespace fyear
