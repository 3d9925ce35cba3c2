/*
 * Checks text::splitLines against a table of named cases, and checks that text::encodeWindows1252
 * and text::decodeWindows1252 round-trip every byte, agree on the high range and write one
 * question mark per character the code page lacks.
 */
#include "platform/Text.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// One row of the table: text is read as Latin-1, and lines is the list splitLines must give.
struct SplitCase {
    const char* name;
    const char* text;
    QStringList lines;
};

// Googletest finds this overload by argument lookup and prints only the case's name when an
// expectation fails.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, EndsLinesAtCrCrLfAndLf)
{
    EXPECT_EQ(text::splitLines(QString::fromLatin1(GetParam().text)), GetParam().lines);
}

// Empty text gives no lines, while a lone line end gives one empty line; a final line end adds no
// empty line after it.
INSTANTIATE_TEST_SUITE_P(
    Text, SplitLines,
    ::testing::Values(SplitCase{"empty", "", {}},
                      SplitCase{"crlf", "SQL\r\nACC\r\n", {"SQL", "ACC"}},
                      SplitCase{"cr", "SQL\rACC\r", {"SQL", "ACC"}},
                      SplitCase{"lf", "SQL\nACC\n", {"SQL", "ACC"}},
                      SplitCase{"no final line end", "SQL\r\nACC", {"SQL", "ACC"}},
                      SplitCase{"empty first line", "\r\nSQL", {"", "SQL"}},
                      SplitCase{"only a line end", "\r\n", {""}},
                      SplitCase{"blank lines kept", "a\n\n\rb", {"a", "", "", "b"}},
                      SplitCase{"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"blanks untouched", "  SQL  \r\n", {"  SQL  "}}),
    [](const auto& info) {
        // Test names allow no blanks, so "no final line end" runs as no_final_line_end.
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ')
                c = '_';
        return n;
    });

TEST(Windows1252, EveryByteSurvivesDecodeAndEncode)
{
    // All 256 byte values in order, so the round trip covers the bytes the code page leaves
    // undefined too.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(text::encodeWindows1252(text::decodeWindows1252(all)), all);
}

TEST(Windows1252, MapsTheHighRangeToItsCharacters)
{
    EXPECT_EQ(text::decodeWindows1252(QByteArray("\x80\x99\xe9\x9f")), QStringLiteral("\u20ac\u2122\u00e9\u0178"));
    EXPECT_EQ(text::encodeWindows1252(QStringLiteral("5 \u20ac \u2013 caf\u00e9")), QByteArray("5 \x80 \x96 caf\xe9"));
    // The bytes the code page leaves undefined come through as they were.
    EXPECT_EQ(text::decodeWindows1252(QByteArray("\x81\x8d")), QStringLiteral("\u0081\u008d"));
}

TEST(Windows1252, WritesAQuestionMarkForEachCharacterItCannotHold)
{
    // The characters on either side of one that cannot be held come through unchanged.
    EXPECT_EQ(text::encodeWindows1252(QStringLiteral("a\u0100b\u20ac")), QByteArray("a?b\x80"));
    // U+0080 is not the euro sign's byte: it has no place in the code page.
    EXPECT_EQ(text::encodeWindows1252(QStringLiteral("\u0080")), QByteArray("?"));
    // One character outside the 16-bit range is one question mark.
    EXPECT_EQ(text::encodeWindows1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
}

} // namespace
} // namespace fyear
