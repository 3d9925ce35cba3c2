#pragma once

#include <QString>

namespace fyear {

// The three command buttons of the data backup window.
enum class BackUpButton { Command1, cmd_DataBackUp, CmdExit };

// The option group of the data backup window. None when no option is chosen.
enum class BackUpOption { None, Chk_Tessel, Chk_Hospital, chk_Path };

// The controls of the data backup window as its handlers see them: the two
// text boxes, the keyboard focus, the command buttons and the option group.
// Implemented by the Qt form and by MemoryBackUpView (tests and the windowless
// mode). Called on the window thread only; no method throws.
class BackUpView {
public:
    virtual ~BackUpView() = default;

    // The destination folder (`Location`).
    virtual QString locationText() const = 0;
    virtual void setLocationText(const QString& text) = 0;
    // The backup file name without its folder (`FileName`).
    virtual QString fileNameText() const = 0;
    virtual void setFileNameText(const QString& text) = 0;

    // Moves the keyboard focus to `Location`.
    virtual void focusLocation() = 0;

    virtual bool buttonEnabled(BackUpButton button) const = 0;
    virtual void setButtonEnabled(BackUpButton button, bool enabled) = 0;

    // Choosing one option clears the others.
    virtual BackUpOption selectedOption() const = 0;
    virtual void selectOption(BackUpOption option) = 0;
};

} // namespace fyear
