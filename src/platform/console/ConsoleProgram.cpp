#include "platform/console/ConsoleProgram.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace fyear {

ConsoleProgram::ConsoleProgram(QString programFolder) : folder_(std::move(programFolder)) {}

void ConsoleProgram::processEvents()
{
    QCoreApplication::processEvents();
}

void ConsoleProgram::end(int exitStatus)
{
    // Ending is immediate: no destructors, no further events; only what was
    // already written must reach the caller.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitStatus);
}

} // namespace fyear
