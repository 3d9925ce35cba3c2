#include "app/RealServices.h"

#include "app/EngineRegistration.h"
#include "platform/console/ConsoleDialogs.h"
#include "platform/console/ConsoleProgram.h"
#include "platform/console/ConsoleStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>


namespace fyear {

RealServices::RealServices(const CommandLine& line, const WindowFrontEndMaker& window)
    : regional_(RegionalSettings::fromStore(settings_).withReferenceYear(clock_.now().date().year())),
      connections_(settings_, regional_, registeredEngines())
{
    const QString folder = programFolder(line.programFolder);
    if (line.hasWindow()) {
        Q_ASSERT_X(window, "RealServices", "a mode with a window needs the window's front end");
        WindowFrontEnd front = window(folder);
        dialogs_ = std::move(front.dialogs);
        program_ = std::move(front.program);
        return;
    }
    input_ = std::make_unique<ConsoleStream>(ConsoleStream::Which::Input);
    error_ = std::make_unique<ConsoleStream>(ConsoleStream::Which::Error);
    auto console = std::make_unique<ConsoleDialogs>(*input_, *error_);
    console_ = console.get();
    dialogs_ = std::move(console);
    program_ = std::make_unique<ConsoleProgram>(folder);
}

RealServices::~RealServices() = default;

Services RealServices::services()
{
    return Services{files_, settings_, clock_, regional_, *dialogs_, *program_, connections_};
}

QString RealServices::programFolder(const QString& programFolderOption)
{
    if (programFolderOption.isEmpty())
        return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(programFolderOption).absolutePath()));
}

} // namespace fyear
