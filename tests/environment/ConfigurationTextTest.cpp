/*
 * Checks the two text helpers used on configuration text: withoutTrailingLineEnds, which drops
 * line ends from the end, and trimSpaces.
 */
#include "environment/ConfigurationText.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

TEST(ConfigurationText, OnlyTheFinalLineEndsGo)
{
    EXPECT_EQ(withoutTrailingLineEnds(s("D:\\Backups\r\n")), s("D:\\Backups"));
    // Only the final run of CR and LF characters goes: "\n\r\n" is removed, and the inner "\r\n"
    // stays.
    EXPECT_EQ(withoutTrailingLineEnds(s("a\r\nb\n\r\n")), s("a\r\nb"));
    EXPECT_EQ(withoutTrailingLineEnds(s("keep \t")), s("keep \t"));
    EXPECT_EQ(withoutTrailingLineEnds(s("\r\n")), QString());
}

TEST(ConfigurationText, TrimsSpacesButNotTabsOrLineEnds)
{
    EXPECT_EQ(trimSpaces(s("  sa  ")), s("sa"));
    // Only the space character is trimmed, so a leading tab or a trailing LF stops the trim at
    // that end.
    EXPECT_EQ(trimSpaces(s("\t sa \n")), s("\t sa \n"));
    EXPECT_EQ(trimSpaces(s("   ")), QString());
}

} // namespace
} // namespace fyear
