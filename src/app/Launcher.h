#pragma once

namespace fyear {

// The program's entry: answers the command line, runs the modes without a
// window in this process on QtCore alone, and hands the modes with a window
// to the window module, which it loads only then. A module that is missing or
// cannot be loaded is reported in one line on standard error (the file and
// the loader's reason) and ends the run with the failed status.
int runProgram(int argc, char** argv);

} // namespace fyear
