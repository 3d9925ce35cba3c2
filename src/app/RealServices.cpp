/*
 * Builds the services of one run and picks its front end. The files, settings, clock, regional
 * settings and database connections are members made in declaration order. The constructor then
 * takes the dialogs and program from the window maker when there is a window, or builds console
 * dialogs and a console program over standard input and error when there is none. findInstallation
 * may later replace the program. The lock-wait notice holds a reference to program_ rather than
 * the program itself, so the connections always reach the program currently in place.
 */
#include "app/RealServices.h"

#include "app/EngineRegistration.h"
#include "environment/InstallationFolder.h"
#include "platform/console/ConsoleDialogs.h"
#include "platform/console/ConsoleProgram.h"
#include "platform/console/ConsoleStream.h"
#include "views/MessageBoxes.h"
#include "platform/database/ValueText.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>


namespace fyear {

// regional_ reads settings_ and clock_, which are declared before it and so are already built;
// connections_ is declared last, after files_, settings_ and lockWaitNotice_, so everything it is
// given already exists.
RealServices::RealServices(const CommandLine& line, const WindowFrontEndMaker& window, const QString& settingsRoot)
    : settings_(settingsRoot), regional_(RegionalSettings::fromStore(settings_).withReferenceYear(clock_.now().date().year())),
      // The connections give dates as the values they are, never in the
      // operator's short date: only the views show a date in it.
      window_(window), connections_(settings_, valueDates(), registeredEngines(files_), &lockWaitNotice_)
{
    const QString folder = programFolder(line.programFolder);
    if (line.hasWindow()) {
        Q_ASSERT_X(window, "RealServices", "a mode with a window needs the window's front end");
        WindowFrontEnd front = window(folder);
        dialogs_ = std::move(front.dialogs);
        program_ = std::move(front.program);
        return;
    }
    // The streams come before the console dialogs and program that write to them; being declared
    // earlier, they are also destroyed after them.
    input_ = std::make_unique<ConsoleStream>(ConsoleStream::Which::Input);
    error_ = std::make_unique<ConsoleStream>(ConsoleStream::Which::Error);
    auto console = std::make_unique<ConsoleDialogs>(*input_, *error_);
    // A non-owning view for consoleDialogs(): once moved, dialogs_ owns the object and keeps it
    // alive as long as this RealServices.
    console_ = console.get();
    dialogs_ = std::move(console);
    program_ = std::make_unique<ConsoleProgram>(folder, *error_);
}

RealServices::~RealServices() = default;

Services RealServices::services()
{
    return Services{files_, settings_, clock_, regional_, *dialogs_, *program_, connections_};
}

std::optional<int> RealServices::findInstallation(const CommandLine& line)
{
    // A folder named on the command line is used as it is, with no search.
    if (!line.programFolder.isEmpty())
        return std::nullopt;
    InstallationFolder installation(files_, settings_);
    const QString own = program_->programFolder();
    MessageBoxes operatorView(*dialogs_, regional_);
    const InstallationFolder::Found found =
        line.hasWindow() ? installation.asking(own, operatorView) : installation.withoutAsking(own);
    // The program's own folder holds the installation, so the program made by the constructor
    // stays.
    if (found.source == InstallationFolder::Source::OwnFolder)
        return std::nullopt;
    if (found.source == InstallationFolder::Source::Cancelled)
        return ExitStatus::Ok;
    if (!found.found()) {
        *error_ << InstallationFolder::noneNamedLine(found) << '\n';
        error_->flush();
        return ExitStatus::Failed;
    }
    // The folder found takes the place of the program's own, in the form a
    // folder given on the command line takes. The window's dialogs stay those
    // the operator has just answered.
    const QString folder = programFolder(found.folder);
    // With a window a new front end is made for the folder found, but only its program is kept.
    if (line.hasWindow())
        program_ = window_(folder).program;
    else
        program_ = std::make_unique<ConsoleProgram>(folder, *error_);
    return std::nullopt;
}

QString RealServices::programFolder(const QString& programFolderOption)
{
    if (programFolderOption.isEmpty())
        return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(programFolderOption).absolutePath()));
}

} // namespace fyear
