/*
 * Windowless program services: return the folder given, run pending Qt events, and report the
 * start of a lock wait on the error stream.
 */
#include "platform/console/ConsoleProgram.h"

#include "platform/Dialogs.h"
#include "platform/TerminalText.h"

#include <QCoreApplication>
#include <QTextStream>

#include <utility>

namespace fyear {

ConsoleProgram::ConsoleProgram(QString programFolder, QTextStream& error)
    : folder_(std::move(programFolder)), error_(error)
{
}

void ConsoleProgram::processEvents()
{
    QCoreApplication::processEvents();
}

void ConsoleProgram::lockWaitStarted(const QString& databaseFile)
{
    error_ << ApplicationTitle << ": " << terminal::escaped(waitingLine(databaseFile)) << '\n';
    // Flushed at once so that the line shows during the wait.
    error_.flush();
}

} // namespace fyear
