#pragma once

#include "platform/Program.h"

#include <functional>

namespace fyear {

// The program services of the windowless mode: no pointer to show, and an
// end that leaves with the status given after the closing step and after
// flushing standard output and standard error.
class ConsoleProgram : public Program {
public:
    // closing: what end() does before the process goes (may be empty; must
    // not throw).
    explicit ConsoleProgram(QString programFolder, std::function<void()> closing = {});

    QString programFolder() const override { return folder_; }
    void processEvents() override;
    void setBusy(bool) override {}
    [[noreturn]] void end(int exitStatus) override;

private:
    QString folder_;
    std::function<void()> closing_;
};

} // namespace fyear
