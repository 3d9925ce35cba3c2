#pragma once

#include <QString>

namespace fyear {

// Message box styles and answers, as numbers, so that the texts of the system
// can name them the way operators' documentation does.
// A style is the sum of one set of buttons and one icon; buttonsOf and iconOf
// take it apart, the one place that knows how.
namespace MsgStyle {
// Buttons.
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
// Icons.
inline constexpr int NoIcon = 0;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;

inline constexpr int ButtonsMask = 0x07;
inline constexpr int IconMask = 0x70;
// The buttons part of a style (OkOnly ... RetryCancel).
constexpr int buttonsOf(int style)
{
    return style & ButtonsMask;
}
// The icon part of a style (NoIcon, Critical ... Information).
constexpr int iconOf(int style)
{
    return style & IconMask;
}
} // namespace MsgStyle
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

    // Shows text with the buttons and icon of style (a sum of MsgStyle values);
    // an empty caption shows ApplicationTitle. Returns MsgAnswer::Ok for a box
    // with an OK button only, otherwise Yes or No.
    virtual int messageBox(const QString& text, int style, const QString& caption) = 0;

    // Asks for one line of text. Returns the answer, or "" when the operator
    // cancels. An empty caption shows ApplicationTitle.
    virtual QString inputBox(const QString& prompt, const QString& caption,
                             const QString& defaultText) = 0;

    // Lets the operator name a file; preset is the text the dialog starts with
    // (".Bak" for backups). Returns an empty choice when cancelled.
    virtual FileChoice chooseFile(const QString& preset) = 0;
};

} // namespace fyear
