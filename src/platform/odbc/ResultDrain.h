#pragma once

#include "platform/RunTimeError.h"

#include <functional>

namespace fyear {

// What one step through a statement's results gave.
enum class ResultStep { Result, Failure, NoData };

// Steps through every result a statement sends, the run itself being the
// first step, until there are no more, then throws the first failure.
// lastError() describes the failure of the step just taken. A driver that
// cannot move past a failure reports the same failure again; that ends the
// walk instead of looping for ever.
void drainResults(const std::function<ResultStep()>& next, const std::function<RunTimeError()>& lastError);

} // namespace fyear
