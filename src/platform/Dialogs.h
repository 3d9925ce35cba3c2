#pragma once

#include <QString>

namespace fyear {

// Message box styles, numbered the way operators' documentation numbers them
// (0 OK only, 16 critical stop, 20 critical stop with Yes and No, ...).
// A style is one set of buttons, one icon and, optionally, which button is
// the default, combined with |; buttonsOf, iconOf and defaultButtonOf take it
// apart, the one place that knows how.
enum class MsgStyle : int {
    // Buttons.
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    // Icons.
    NoIcon = 0,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    // Default button (the first when none is named).
    DefaultButton1 = 0,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};

// The style's number, as shown and compared.
constexpr int toInt(MsgStyle style)
{
    return static_cast<int>(style);
}
constexpr MsgStyle operator|(MsgStyle a, MsgStyle b)
{
    return static_cast<MsgStyle>(toInt(a) | toInt(b));
}
// The buttons part of a style (OkOnly ... RetryCancel).
constexpr MsgStyle buttonsOf(MsgStyle style)
{
    return static_cast<MsgStyle>(toInt(style) & 0x07);
}
// The icon part of a style (NoIcon, Critical ... Information).
constexpr MsgStyle iconOf(MsgStyle style)
{
    return static_cast<MsgStyle>(toInt(style) & 0x70);
}
// Which button is the default: 0 for the first, 1 the second, 2 the third.
constexpr int defaultButtonOf(MsgStyle style)
{
    return (toInt(style) >> 8) & 3;
}

namespace MsgAnswer {
inline constexpr int Ok = 1;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}

// The program's own title: the caption of every message box and prompt that
// names none of its own.
inline const QString ApplicationTitle = QStringLiteral("Financial Year");

// What the file dialog hands back: the full path of the chosen file and its
// name without the folder; both empty when nothing was chosen.
struct FileChoice {
    QString path;
    QString title;
};

// Modal dialogs. Each call blocks until the operator answers. Called on the
// window thread only.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows text with the buttons and icon of style; an empty caption shows
    // ApplicationTitle. Returns MsgAnswer::Ok for a box
    // with an OK button only, otherwise Yes or No.
    virtual int messageBox(const QString& text, MsgStyle style, const QString& caption) = 0;

    // Asks for one line of text. Returns the answer, or "" when the operator
    // cancels. An empty caption shows ApplicationTitle.
    virtual QString inputBox(const QString& prompt, const QString& caption,
                             const QString& defaultText) = 0;

    // Lets the operator name a file; preset is the text the dialog starts with
    // (".Bak" for backups). Returns an empty choice when cancelled.
    virtual FileChoice chooseFile(const QString& preset) = 0;

    // Lets the operator choose an existing folder, starting in start when it
    // is one; an empty caption shows ApplicationTitle. Returns the chosen
    // folder's full path, or "" when cancelled.
    virtual QString chooseFolder(const QString& caption, const QString& start) = 0;

    // Lets the operator choose an existing file, starting in the folder
    // start when it is one; an empty caption shows ApplicationTitle. Returns
    // the chosen file's full path, or "" when cancelled.
    virtual QString chooseExistingFile(const QString& caption, const QString& start) = 0;
};

} // namespace fyear
