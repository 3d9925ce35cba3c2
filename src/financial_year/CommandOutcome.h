#pragma once

#include "platform/Program.h"

#include <optional>

namespace fyear {

// What a command of the main window did, as its handler reports it. Callers
// decide by this value (the windowless exit status, the end of the window's
// run), never by the text or style of a message that was shown.
enum class CommandOutcome {
    Listed,     // the table was listed with its next year
    NoNextYear, // the table was listed, but no next year could be worked out (a message said why)
    Refused,    // the date guard refused the rollover: today is not the new year's first day
    Failed,     // a failure was shown: an error, a failed connection, or a rollover that could not write
    Nothing,    // nothing was done: no version chosen, a question answered No, or another command running
    RolledOver, // the new year was written and confirmed: the program ends (status 0)
    Exit,       // "Do You Want to Exit!!!" was answered Yes: the program ends (status 0)
    FatalStop,  // a fatal stop was shown: the program ends (status 3)
};

// The status the program ends with after outcome; none when it goes on.
// Whoever runs the window ends it at once on one: no further question, no
// further event.
inline std::optional<int> programEndStatus(CommandOutcome outcome)
{
    switch (outcome) {
    case CommandOutcome::RolledOver:
    case CommandOutcome::Exit:
        return ExitStatus::Ok;
    case CommandOutcome::FatalStop:
        return ExitStatus::FatalStop;
    default:
        return std::nullopt;
    }
}

} // namespace fyear
