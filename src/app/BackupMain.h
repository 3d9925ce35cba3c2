#pragma once

#include "platform/Services.h"

namespace fyear {

// The entry of the backup window mode (`fyear --backup-window`), built as Main
// builds the main window: the form first, the handlers over it, the two wired
// here. The window has nothing to load. What no handler traps is shown by
// reportUntrappedError, and the run ends with its status.
class BackUpMain {
public:
    explicit BackUpMain(Services services);

    // Shows the data backup window alone and returns ExitStatus::Ok when it
    // closes, by its close box or by Exit answered Yes.
    int run();

private:
    Services services_;
};

} // namespace fyear
