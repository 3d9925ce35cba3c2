/*
 * Walks a statement's results through next() and lastError(), keeping the first failure to throw
 * at the end and the previous one to spot a driver repeating itself.
 */
#include "platform/odbc/ResultDrain.h"

#include <optional>

namespace fyear {

void drainResults(const std::function<ResultStep()>& next, const std::function<RunTimeError()>& lastError)
{
    std::optional<RunTimeError> first;
    std::optional<RunTimeError> previous;
    for (;;) {
        const ResultStep step = next();
        if (step == ResultStep::NoData)
            break;
        if (step == ResultStep::Result) {
            previous.reset();
            continue;
        }
        RunTimeError error = lastError();
        // Same number and description as the failure just before.
        if (previous && previous->number() == error.number() && previous->description() == error.description())
            break;
        if (!first)
            first = error;
        previous = std::move(error);
    }
    if (first)
        throw *first;
}

} // namespace fyear
