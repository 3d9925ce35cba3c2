#include "app/Launcher.h"

#include "app/Start.h"
#include "app/WindowModule.h"
#include "platform/Program.h"
#include "platform/local/ExecutableFile.h"
#include "platform/local/FileSizeLimit.h"
#include "platform/local/StandardStreams.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace fyear {

int runProgram(int argc, char** argv)
{
    // Before anything is written, in either mode: a backup cut off by the
    // file size limit is reported and removed like one cut off by a full disk.
    failWritesPastTheFileSizeLimit();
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
    releaseConsoleOfItsOwn();
    return module.entry(argc, argv);
}

} // namespace fyear
