#pragma once

#include "platform/Program.h"

namespace fyear {

// The program services of the windowless mode: no pointer to show, and an
// end that leaves with the status given after flushing standard output and
// standard error.
class ConsoleProgram : public Program {
public:
    explicit ConsoleProgram(QString programFolder);

    QString programFolder() const override { return folder_; }
    void processEvents() override;
    void setBusy(bool) override {}
    [[noreturn]] void end(int exitStatus) override;

private:
    QString folder_;
};

} // namespace fyear
