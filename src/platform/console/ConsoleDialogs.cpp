/*
 * Shows the windowless dialogs over two borrowed text streams. Each dialog first writes its
 * caption and text to the error stream through write; the dialogs that need an answer then take
 * one line through readLine.
 */
#include "platform/console/ConsoleDialogs.h"

#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/TerminalText.h"

#include <QTextStream>


namespace fyear {

ConsoleDialogs::ConsoleDialogs(QTextStream& input, QTextStream& error) : input_(input), error_(error) {}

void ConsoleDialogs::write(const QString& caption, const QString& text)
{
    // "\r\n" is replaced before a lone '\r', so CR LF becomes one line break and not two.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    // Line breaks stay; any other control character a path or a value brought
    // along is shown as an escape instead of reaching the terminal.
    error_ << terminal::escapedKeepingLines(caption.isEmpty() ? ApplicationTitle : caption) << ": "
           << terminal::escapedKeepingLines(lines) << '\n';
    // Flushed so the text is shown before readLine waits for input.
    error_.flush();
}

QString ConsoleDialogs::readLine()
{
    // At the end of input a null QString is returned, which callers take as Cancel.
    if (input_.atEnd())
        return QString();
    QString line = input_.readLine();
    // A line ended by CR LF would otherwise keep its CR, for instance at the end of a typed path.
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

int ConsoleDialogs::messageBox(const QString& text, MsgStyle style, const QString& caption)
{
    write(caption, text);
    // No answer is read: a Yes/No box gets No and every other box gets Ok.
    return buttonsOf(style) == MsgStyle::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

// The default text is not shown and is not used.
QString ConsoleDialogs::inputBox(const QString& prompt, const QString& caption, const QString&)
{
    write(caption, prompt);
    return readLine();
}

FileChoice ConsoleDialogs::chooseFile(const QString& preset)
{
    write(QStringLiteral("Save As"), preset);
    const QString path = readLine();
    // An empty line or the end of input gives an empty FileChoice, which means Cancel.
    if (path.isEmpty())
        return {};
    return {path, paths::fileNameOf(path)};
}

QString ConsoleDialogs::chooseFolder(const QString& caption, const QString& start)
{
    write(caption, start);
    return readLine();
}

QString ConsoleDialogs::chooseExistingFile(const QString& caption, const QString& start)
{
    write(caption, start);
    return readLine();
}

} // namespace fyear
