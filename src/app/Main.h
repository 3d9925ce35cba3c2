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

    // Returns the exit status the run ended with: the window closed, or a
    // command, the load or an error no handler traps ended it.
    int run();

private:
    Services services_;
};

} // namespace fyear
