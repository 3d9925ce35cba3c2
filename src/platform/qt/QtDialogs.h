#pragma once

#include "platform/Dialogs.h"

class QWidget;

namespace fyear {

// Message boxes, the input prompt and the file dialog as Qt dialogs, modal to
// the whole application. Each is parented to the active window when there is
// one, so it stays on top of it.
//
// A style is a button set (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore,
// 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel), an icon (16 critical stop,
// 32 question, 48 exclamation, 64 information) and a default button (0, 256
// or 512 for the first, second or third), combined with |. The answer is the number of the
// button pressed: OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7.
class QtDialogs : public Dialogs {
public:
    int messageBox(const QString& text, MsgStyle style, const QString& caption) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultText) override;
    // A save dialog (the operator names a file that need not exist yet) whose
    // file name starts as preset.
    FileChoice chooseFile(const QString& preset) override;
    // A dialog that shows and returns folders only.
    QString chooseFolder(const QString& caption, const QString& start) override;
    QString chooseExistingFile(const QString& caption, const QString& start) override;

    // Answer numbers beyond Ok/Yes/No, for the button sets that have them.
    static constexpr int Cancel = 2;
    static constexpr int Abort = 3;
    static constexpr int Retry = 4;
    static constexpr int Ignore = 5;

private:
    static QWidget* owner();
};

} // namespace fyear
