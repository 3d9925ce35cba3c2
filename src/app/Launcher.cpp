#include "app/Launcher.h"

#include "app/Start.h"
#include "app/WindowModule.h"
#include "platform/Program.h"
#include "platform/local/ExecutableFile.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace fyear {

int runProgram(int argc, char** argv)
{
    const CommandLine line = commandLineOf(argc, argv);
    if (const auto status = runUnlessWindow(line, argc, argv))
        return *status;
    // No QCoreApplication here: the module creates the QApplication.
    const QString executable = executableFile(argc > 0 ? argv[0] : nullptr);
    const WindowModule::Loaded module = WindowModule::load(WindowModule::places(QFileInfo(executable).path()));
    if (!module.entry) {
        QTextStream(stderr) << "fyear: " << module.error << '\n';
        return ExitStatus::Failed;
    }
    return module.entry(argc, argv);
}

} // namespace fyear
