#pragma once

#include "app/Start.h"
#include "platform/Services.h"

namespace fyear {

// The program's entry with a window: creates the single main window, lets it
// load (version, connection, listing) before it becomes visible, shows it and
// runs until the window is closed or the program ends.
class Main {
public:
    explicit Main(Services services);

    // Returns the exit status when the window is closed; a stop through the
    // Program ends the program instead and never returns here.
    int run();

    // An error that the window does not trap: endOnUntrappedError.
    void untrappedError(const RunTimeError& error);

private:
    Services services_;
};

} // namespace fyear
