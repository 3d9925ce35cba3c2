#pragma once

namespace fyear {

// The program's entry: builds the real services and runs the windows.
int runApplication(int argc, char** argv);

} // namespace fyear
