#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

class QTextStream;

namespace fyear {

// The dialogs of the windowless mode. Every box is written to the error
// stream as "caption: text" (a line break of the text starts a new line); a
// Yes/No question is answered No; the input prompt and the file dialog read one
// line from the input stream, where the end of input is Cancel.
//
// It also keeps score of what was shown, so that the run can end with a status
// that says how it went (see exitStatus()).
class ConsoleDialogs : public Dialogs {
public:
    // How a run's messages are told apart. Boxes with the information icon and
    // Yes/No questions say nothing about the outcome; a text listed (or
    // beginning with a prefix listed) under success is a success, one under
    // refused a refusal; any other box is an error or failure message.
    struct Outcomes {
        QStringList successTexts;
        QStringList successPrefixes;
        QStringList refusedTexts;
    };

    // The streams are not owned and must outlive this object.
    ConsoleDialogs(QTextStream& input, QTextStream& error, Outcomes outcomes);

    int messageBox(const QString& text, int style, const QString& caption) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultText) override;
    FileChoice chooseFile(const QString& preset) override;

    // ExitStatus::Ok when nothing but successes and information was shown,
    // Refused after a refusal, Failed after an error or failure message (the
    // worst one counts).
    int exitStatus() const { return exitStatus_; }

private:
    void write(const QString& caption, const QString& text);
    QString readLine();
    void classify(const QString& text, int style);

    QTextStream& input_;
    QTextStream& error_;
    Outcomes outcomes_;
    int exitStatus_ = 0;
};

} // namespace fyear
