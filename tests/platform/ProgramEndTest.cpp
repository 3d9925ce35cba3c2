// The end of the program takes its closing step before the process goes,
// with the exit status it was given, in the windowless front end (the window's: QtProgramClosingTest).

#include "platform/console/ConsoleProgram.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fyear {
namespace {

TEST(ProgramEndDeathTest, EndTakesTheClosingStepThenEndsWithTheStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto closing = [] { std::fputs("connections closed\n", stderr); };
    EXPECT_EXIT(ConsoleProgram(QStringLiteral("/x"), closing).end(4), ::testing::ExitedWithCode(4),
                "connections closed");
    // Without one, the end is as before.
    EXPECT_EXIT(ConsoleProgram(QStringLiteral("/x")).end(0), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace fyear
