#pragma once

#include "platform/Dialogs.h"

class QTextStream;

namespace fyear {

// The dialogs of the windowless mode. Every box is written to the error
// stream as "caption: text" (a line break of the text starts a new line); a
// Yes/No question is answered No; the input prompt, the file dialog and the
// folder dialog read one line from the input stream, where the end of input
// is Cancel. What a run came to is reported by its handlers, never read from
// the messages shown here.
class ConsoleDialogs : public Dialogs {
public:
    // The streams are not owned and must outlive this object.
    ConsoleDialogs(QTextStream& input, QTextStream& error);

    int messageBox(const QString& text, MsgStyle style, const QString& caption) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultText) override;
    FileChoice chooseFile(const QString& preset) override;
    QString chooseFolder(const QString& caption, const QString& start) override;
    QString chooseExistingFile(const QString& caption, const QString& start) override;

private:
    void write(const QString& caption, const QString& text);
    QString readLine();

    QTextStream& input_;
    QTextStream& error_;
};

} // namespace fyear
