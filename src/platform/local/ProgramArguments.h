#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fyear {

// The program's arguments as text. An argument's bytes are decoded in the
// system's encoding (UTF-8, or Windows' code page); bytes that are no text
// there (a folder named in Latin-1, "caf\xe9", under UTF-8) cannot be
// represented exactly: decoding them would put U+FFFD in their place, and
// the name so decoded names another file or folder. Such an argument is
// never used; the caller refuses the command line with refusal().
struct ProgramArguments {
    QStringList arguments;
    // The first argument that cannot be represented exactly, its bytes as
    // they came; empty when every one can.
    QByteArray unrepresentable;
    bool representable() const { return unrepresentable.isEmpty(); }

    static ProgramArguments of(int argc, char** argv);
    // One line: which argument, its bytes shown (those that are no text as
    // "\xNN"), why it is not used and what to do.
    QString refusal() const;
    // bytes with every byte that is not part of valid UTF-8 text shown as
    // "\xNN", and control characters escaped as on a terminal.
    static QString shown(const QByteArray& bytes);
};

} // namespace fyear
