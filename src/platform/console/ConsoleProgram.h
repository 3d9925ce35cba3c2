#pragma once

#include "platform/Program.h"

class QTextStream;

namespace fyear {

// The program services of the windowless mode: no pointer to show. A wait
// for a locked database is told in one line on the error stream when it
// starts, written as the console's dialogs write their boxes.
class ConsoleProgram : public Program {
public:
    // The error stream is not owned and must outlive this object.
    ConsoleProgram(QString programFolder, QTextStream& error);

    QString programFolder() const override { return folder_; }
    void processEvents() override;
    void setBusy(bool) override {}

    void lockWaitStarted(const QString& databaseFile) override;
    void lockWaitGoesOn() override {}
    void lockWaitEnded() override {}

private:
    QString folder_;
    QTextStream& error_;
};

} // namespace fyear
