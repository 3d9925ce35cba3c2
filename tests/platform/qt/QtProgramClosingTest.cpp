// The window's end of the program takes its closing step before the process
// goes, with the exit status it was given.

#include "platform/qt/QtProgram.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fyear {
namespace {

TEST(QtProgramClosingDeathTest, EndTakesTheClosingStepThenEndsWithTheStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto closing = [] { std::fputs("connections closed\n", stderr); };
    EXPECT_EXIT(QtProgram(QStringLiteral("/x"), closing).end(5), ::testing::ExitedWithCode(5), "connections closed");
}

} // namespace
} // namespace fyear
