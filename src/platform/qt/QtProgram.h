#pragma once

#include "platform/Program.h"

#include <functional>

namespace fyear {

// The running Qt program. Needs a QApplication for processEvents and setBusy.
class QtProgram : public Program {
public:
    // folder: the program folder to report; empty means the folder of the
    // running executable. closing: what end() does before the process goes
    // (may be empty; must not throw).
    explicit QtProgram(QString folder = {}, std::function<void()> closing = {});

    QString programFolder() const override { return folder_; }
    void processEvents() override;
    // Idempotent like the program-wide pointer it stands for: showing the
    // hourglass twice and the default once leaves the default.
    void setBusy(bool busy) override;
    // Takes the closing step, flushes standard output and error and ends the
    // process without running event handlers or exit handlers.
    [[noreturn]] void end(int exitStatus) override;

private:
    QString folder_;
    std::function<void()> closing_;
    bool busy_ = false;
};

} // namespace fyear
