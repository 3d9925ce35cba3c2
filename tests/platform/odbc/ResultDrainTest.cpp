/*
 * Checks drainResults, which calls a next function until it returns NoData. It keeps going after a
 * Failure, remembers the error of the first Failure, and throws that error only once every result
 * has been consumed. If the driver answers Failure twice in a row, it stops at once.
 */
#include "platform/odbc/ResultDrain.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace fyear {
namespace {

// A statement whose results come as scripted; each failure has its own text.
struct ScriptedResults {
    std::vector<ResultStep> steps;
    // Counts the scripted steps handed out. After a call, it equals the 1-based position of the
    // step just returned.
    int taken = 0;

    ResultStep next()
    {
        // Past the end of the script, NoData is returned without advancing taken.
        if (taken >= static_cast<int>(steps.size()))
            return ResultStep::NoData;
        return steps[taken++];
    }
    RunTimeError lastError() const
    {
        // For a Failure at the third step, taken is 3, so the text reads "failure at result 3".
        return RunTimeError(ErrorNumber::DatabaseError, QStringLiteral("failure at result %1").arg(taken));
    }
    void drain()
    {
        drainResults([this] { return next(); }, [this] { return lastError(); });
    }
};

TEST(ResultDrainTest, RaisesTheFailureOfTheThirdResultAfterConsumingAll)
{
    ScriptedResults results{{ResultStep::Result, ResultStep::Result, ResultStep::Failure, ResultStep::NoData}};
    try {
        results.drain();
        FAIL() << "no error raised";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::DatabaseError);
        EXPECT_EQ(error.description(), QStringLiteral("failure at result 3"));
    }
    // taken is 4 because the closing NoData was consumed as well.
    EXPECT_EQ(results.taken, 4);
}

TEST(ResultDrainTest, AllResultsSucceedingRaisesNothing)
{
    ScriptedResults results{{ResultStep::Result, ResultStep::Result, ResultStep::Result, ResultStep::NoData}};
    EXPECT_NO_THROW(results.drain());
    EXPECT_EQ(results.taken, 4);
}

TEST(ResultDrainTest, KeepsConsumingAfterAFailureAndRaisesTheFirst)
{
    ScriptedResults results{{ResultStep::Failure, ResultStep::Result, ResultStep::Failure, ResultStep::Result,
                             ResultStep::NoData}};
    try {
        results.drain();
        FAIL() << "no error raised";
    } catch (const RunTimeError& error) {
        // The later failure at step 3 is consumed but not reported; the first one wins.
        EXPECT_EQ(error.description(), QStringLiteral("failure at result 1"));
    }
    EXPECT_EQ(results.taken, 5);
}

TEST(ResultDrainTest, StopsWhenTheDriverRepeatsTheSameFailure)
{
    int calls = 0;
    const auto next = [&calls] {
        ++calls;
        // This would fail a hundred times in a row; the check below expects only two calls.
        return calls > 100 ? ResultStep::NoData : ResultStep::Failure;
    };
    const auto lastError = [] { return RunTimeError(ErrorNumber::DatabaseError, QStringLiteral("stuck")); };
    EXPECT_THROW(drainResults(next, lastError), RunTimeError);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace fyear
