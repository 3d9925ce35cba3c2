#pragma once

#include "platform/Program.h"

#include <memory>

class QLabel;

namespace fyear {

// The running Qt program. Needs a QApplication for processEvents, setBusy and
// the notice of a lock wait.
class QtProgram : public Program {
public:
    // folder: the program folder to report; empty means the folder of the
    // running executable.
    explicit QtProgram(QString folder = {});
    ~QtProgram() override;

    QString programFolder() const override { return folder_; }
    void processEvents() override;
    // Idempotent like the program-wide pointer it stands for: showing the
    // hourglass twice and the default once leaves the default.
    void setBusy(bool busy) override;

    // While a locked database is waited for, the hourglass shows and a small
    // window of its own (object name "LockWaitNotice", above the active
    // window, or in the middle of the screen before any is shown) says what
    // is waited for. It takes no input: the window thread is waiting. Between
    // tries only what the window system asks for (painting, moving) is done;
    // clicks and keys wait until the wait is over.
    void lockWaitStarted(const QString& databaseFile) override;
    void lockWaitGoesOn() override;
    void lockWaitEnded() override;

private:
    QString folder_;
    bool busy_ = false;
    bool waiting_ = false;
    std::unique_ptr<QLabel> notice_;
};

} // namespace fyear
