#pragma once

#include <QString>

namespace fyear {

// The full path of the running program's executable file, symbolic links
// resolved, known before any QCoreApplication exists (which
// QCoreApplication::applicationFilePath needs). Asks the system where it can
// tell (Linux, Windows); elsewhere, or when it cannot, falls back on
// executableFileNamed(argv0).
QString executableFile(const char* argv0);

// The executable that a program's first argument names: a path with a
// separator is taken from the current folder, a bare name is looked up in the
// PATH; symbolic links resolved. "" when it names no existing file.
QString executableFileNamed(const QString& argv0);

} // namespace fyear
