#pragma once

#include <QString>
#include <QStringList>

namespace fyear {

// The window modes live in a module of their own (a shared library holding
// the forms, the Qt platform and everything they need), loaded only when a
// window is asked for, so that the program links no QtGui or QtWidgets and a
// run without a window never loads them.
namespace WindowModule {

// The module's one exported function: runs the whole program for the
// command line (argc, argv), as main would, and returns the exit status. It
// creates the QApplication itself, so none may exist when it is called.
using Entry = int (*)(int argc, char** argv);
inline constexpr char EntryName[] = "fyearRunWithWindow";

// Where the module is looked for, in order, for an executable in
// executableFolder: beside it (the build tree), then the folder the package
// installs it in, relative to the installed executable.
QStringList places(const QString& executableFolder);

struct Loaded {
    // Null when the module could not be loaded or has no entry.
    Entry entry = nullptr;
    // The file loaded, or tried.
    QString path;
    // Why it failed, in one line naming the file and the loader's reason;
    // "" when it loaded.
    QString error;
};

// Loads the first of places that exists and finds its entry; when none
// exists, the last is reported missing, the others named. The module stays loaded.
Loaded load(const QStringList& places);

} // namespace WindowModule

} // namespace fyear
