#pragma once

#include "platform/Program.h"

namespace fyear {

// The program services of the windowless mode: no pointer to show.
class ConsoleProgram : public Program {
public:
    explicit ConsoleProgram(QString programFolder);

    QString programFolder() const override { return folder_; }
    void processEvents() override;
    void setBusy(bool) override {}

private:
    QString folder_;
};

} // namespace fyear
