#pragma once

namespace fyear {

// What a command of the main window did, as its handler reports it. Callers
// decide by this value (the windowless exit status, for one), never by the
// text or style of a message that was shown. Commands that end the program
// (a completed rollover, "E&xit" answered Yes, a fatal stop) do not return,
// so they report nothing here.
enum class CommandOutcome {
    Listed,     // the table was listed with its next year
    NoNextYear, // the table was listed, but no next year could be worked out (a message said why)
    Refused,    // the date guard refused the rollover: today is not the new year's first day
    Failed,     // a failure was shown: an error, a failed connection, or a rollover that could not write
    Nothing,    // nothing was done: no version chosen, a question answered No, or another command running
};

} // namespace fyear
