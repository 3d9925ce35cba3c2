#pragma once

#include "platform/Program.h"

namespace fyear {

// The running Qt program. Needs a QApplication for processEvents and setBusy.
class QtProgram : public Program {
public:
    // folder: the program folder to report; empty means the folder of the
    // running executable.
    explicit QtProgram(QString folder = {});

    QString programFolder() const override { return folder_; }
    void processEvents() override;
    // Idempotent like the program-wide pointer it stands for: showing the
    // hourglass twice and the default once leaves the default.
    void setBusy(bool busy) override;

private:
    QString folder_;
    bool busy_ = false;
};

} // namespace fyear
