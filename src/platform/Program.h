#pragma once

#include "platform/LockWaitNotice.h"

#include <QString>

namespace fyear {

// Process-wide services of the running program. Called on the window thread.
// It is also what the operator is told by while a database that another
// program holds locked is waited for: with a window, the hourglass and a
// notice that names the file; without one, a line on standard error.
class Program : public LockWaitNotice {
public:
    virtual ~Program() = default;

    // The folder of the running program, as the platform reports it: without
    // a trailing separator except at a drive root ("C:\").
    virtual QString programFolder() const = 0;

    // Lets pending window events run once (repaints, clicks that were waiting).
    virtual void processEvents() = 0;

    // Shows the hourglass pointer for the whole program, or the default again.
    virtual void setBusy(bool busy) = 0;
};

// Exit statuses of the program.
namespace ExitStatus {
inline constexpr int Ok = 0;
inline constexpr int Refused = 1;
inline constexpr int Failed = 2;
inline constexpr int FatalStop = 3;
}

} // namespace fyear
