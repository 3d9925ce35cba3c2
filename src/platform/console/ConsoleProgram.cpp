#include "platform/console/ConsoleProgram.h"

#include <QCoreApplication>

#include <utility>

namespace fyear {

ConsoleProgram::ConsoleProgram(QString programFolder) : folder_(std::move(programFolder)) {}

void ConsoleProgram::processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace fyear
