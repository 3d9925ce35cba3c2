#pragma once

#include <QString>

namespace fyear {

// Message box styles and answers, as numbers, so that the texts of the system
// can name them the way operators' documentation does.
namespace MsgStyle {
inline constexpr int OkOnly = 0;
inline constexpr int YesNo = 4;
inline constexpr int Critical = 16;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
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
