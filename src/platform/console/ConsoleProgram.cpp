#include "platform/console/ConsoleProgram.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace fyear {

ConsoleProgram::ConsoleProgram(QString programFolder, std::function<void()> closing)
    : folder_(std::move(programFolder)), closing_(std::move(closing))
{
}

void ConsoleProgram::processEvents()
{
    QCoreApplication::processEvents();
}

void ConsoleProgram::end(int exitStatus)
{
    // The connections are closed (a transaction left open is rolled back, a
    // WAL database checkpointed and its side files removed) and what was
    // already written reaches the caller; no further events run.
    if (closing_)
        closing_();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitStatus);
}

} // namespace fyear
