#include "environment/InstallationService.h"

#include "environment/ConfigurationText.h"
#include "environment/ConnectionStrings.h"
#include "environment/DataFolder.h"
#include "environment/InstallationFiles.h"
#include "environment/LoginFile.h"
#include "platform/Connection.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "platform/Secrets.h"
#include "platform/database/ConnectionString.h"
#include "platform/SettingsStore.h"

namespace fyear {

namespace {

const QString SettingsApplicationPrefix = QStringLiteral("MivraVelZelKa5-");
constexpr int MaximumNumberEntries = 3;

// Why a connection could not be made. A missing file is named: the
// database file this call was opening or, before one was chosen, the program
// folder's; when its folder is missing too, that is said instead. A database
// another program holds locked is named with the cause. Any other failure is
// told with its own description, cleared of credentials in case the driver
// echoed the connection string.
Notice connectionFailure(Services& services, const InstallationDetails& installation, const RunTimeError& error,
                         const QString& databaseFile)
{
    const QString file = databaseFile.isEmpty() ? services.program.programFolder() + QStringLiteral("\\data.mdb")
                                                : databaseFile;
    if (error.kind() == ErrorKind::NotFound) {
        const QString folder = paths::parentFolderName(file);
        if (!folder.isEmpty() && !services.files.folderExists(folder))
            return {.kind = Notice::Kind::DataFolderMissing, .path = file, .folder = folder};
        return {.kind = Notice::Kind::DataFileMissing, .path = file};
    }
    if (error.kind() == ErrorKind::Locked)
        return {.kind = Notice::Kind::DatabaseLocked, .path = file, .detail = error.description()};
    return {.kind = Notice::Kind::ConnectionFailed,
            .detail = ConnectionStrings::withoutCredentials(
                error.description(), {installation.login.password, ConnectionStrings::AccessDatabasePassword},
                {installation.login.userId})};
}

// Tells why the connection could not be made; the call has then failed.
ConnectOutcome connectionFailed(InstallationService& service, const RunTimeError& error, const QString& databaseFile)
{
    service.reporter().tell(connectionFailure(service.services(), service.installation(), error, databaseFile));
    return ConnectOutcome::Failed;
}

// A fatal stop: it is told here and the caller of the connection ends the
// program, so nothing else may be asked or opened after it.
ConnectOutcome fatalStop(Reporter& reporter, Notice::Kind kind)
{
    reporter.tell({.kind = kind});
    return ConnectOutcome::FatalStop;
}

// What finding the settings set number came to.
enum class SettingsNumber {
    Found,         // in the number file, or from an earlier call of this run; its names are read
    Saved,         // typed in and saved for the next start
    NotSaved,      // typed in; saving it failed and the failure was shown
    LimitExceeded, // no number after the last permitted entry; the fatal stop was shown
};

void prepareWorkingFolders(InstallationService& service)
{
    FileSystem& files = service.services().files;
    for (const QString& name : InstallationFiles::WorkingFolders) {
        const QString folder = service.programPath(name);
        // A hidden folder is not listed but cannot be created again either; it
        // is made visible below instead.
        if (!files.folderListed(folder) && !files.folderExists(folder)) {
            try {
                files.createFolder(folder);
            } catch (const RunTimeError&) {
                // Another run of the program, started at the same moment, may
                // have made it since it was looked for: then there is nothing
                // to do.
                if (!files.folderExists(folder))
                    throw;
            }
        }
    }
    for (const QString& name : InstallationFiles::VisibleFolders) {
        const QString folder = service.programPath(name);
        if (!files.folderListed(folder))
            files.setAttributesNormal(folder);
    }
}

// Finds the settings set number, asking the operator when the installation
// has none yet, and reads the server and database names of that set. A number
// just typed in is saved for the next start; its settings are not read now.
SettingsNumber findSqlServerSettings(InstallationService& service)
{
    Services& services = service.services();
    InstallationDetails& installation = service.installation();

    const QString numberFile = service.programPath(InstallationFiles::SettingsNumberFile);
    if (services.files.fileListed(numberFile))
        installation.settingsNumber = leadingWholeNumber(services.files.readAll(numberFile));

    if (installation.settingsNumber == 0) {
        int failedEntries = 0;
        while (installation.settingsNumber <= 0) {
            if (failedEntries == MaximumNumberEntries) {
                fatalStop(service.reporter(), Notice::Kind::SettingsNumberLimit);
                return SettingsNumber::LimitExceeded;
            }
            installation.settingsNumber = leadingWholeNumber(service.reporter().settingsNumber());
            ++failedEntries;
        }
        return service.writeTextFile(numberFile, QString::number(installation.settingsNumber))
                   ? SettingsNumber::Saved
                   : SettingsNumber::NotSaved;
    }

    const QString application = SettingsApplicationPrefix + QString::number(installation.settingsNumber);
    installation.databaseName = trimSpaces(
        services.settings.value(application, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")));
    installation.serverName = trimSpaces(
        services.settings.value(application, QStringLiteral("MivraServer"), QStringLiteral("ServerName")));
    return SettingsNumber::Found;
}

void takeLogin(InstallationService& service)
{
    Services& services = service.services();
    InstallationDetails& installation = service.installation();
    const QString loginFile = service.programPath(InstallationFiles::LoginFile);
    if (!services.files.fileListed(loginFile)) {
        installation.login.userId = ConnectionStrings::BuiltInUserId;
        installation.login.password = ConnectionStrings::BuiltInPassword;
        return;
    }
    keepSecretsOutOfCoreFiles();
    const LoginFile login = LoginFile::parse(services.files.readAll(loginFile));
    installation.login.userId = login.userId;
    installation.login.password = login.password;
    if (login.serverName)
        installation.serverName = *login.serverName;
    if (login.databaseName)
        installation.databaseName = *login.databaseName;
}

} // namespace

ConnectOutcome InstallationService::openAccessFile()
{
    QString databaseFile;
    try {
        QString lastLine;
        const QString pathFile = programPath(InstallationFiles::PathFile);
        if (services_.files.fileExists(pathFile)) {
            const QStringList lines = services_.files.readLines(pathFile);
            if (!lines.isEmpty())
                lastLine = lines.back();
        }
        const DataFolder data = DataFolder::choose(services_.program.programFolder(), lastLine);
        databaseFile = data.folder + InstallationFiles::DatabaseFile;
        const QString connectionString = ConnectionStrings::access(databaseFile, data.fromPathFile);
        databaseFile = ConnectionStrings::accessDatabaseFile(connectionString);
        installation_.dataPath = databaseFile;
        openConnection(connectionString);
    } catch (const RunTimeError& e) {
        return connectionFailed(*this, e, databaseFile);
    }
    return ConnectOutcome::Opened;
}

ConnectOutcome InstallationService::connectByType()
{
    QString databaseFile;
    // A failure shown on the way that does not stop the connection (the path
    // file gone since it was looked for, a settings number that could not be
    // saved) still makes the call a failed one, however the open then goes.
    bool failureShown = false;
    QString connectionString;
    try {
        prepareWorkingFolders(*this);

        QString folder;
        const QString pathFile = programPath(InstallationFiles::PathFile);
        if (services_.files.fileExists(pathFile)) {
            const std::optional<QString> firstLine = readTextLine(pathFile, 0);
            failureShown = !firstLine;
            // Trimmed as the connection text trims its values, so that the
            // file opened and the file backed up are one.
            folder = ConnectionString::trimmedBlanks(firstLine.value_or(QString()));
        }

        if (installation_.kind == DatabaseKind::AccessFile) {
            const bool fromPathFile = !folder.isEmpty();
            databaseFile = (fromPathFile ? folder : services_.program.programFolder())
                           + InstallationFiles::DatabaseFile;
            connectionString = ConnectionStrings::access(databaseFile, fromPathFile);
            databaseFile = ConnectionStrings::accessDatabaseFile(connectionString);
            installation_.dataPath = databaseFile;
            installation_.databaseName = installation_.dataPath;
            installation_.serverName = installation_.type;
        } else if (installation_.kind == DatabaseKind::SqlServer) {
            const SettingsNumber number = findSqlServerSettings(*this);
            if (number == SettingsNumber::LimitExceeded)
                return ConnectOutcome::FatalStop;
            failureShown = failureShown || number == SettingsNumber::NotSaved;
            installation_.dataPath = services_.program.programFolder();
            if (installation_.serverName.isEmpty() || installation_.databaseName.isEmpty())
                return fatalStop(reporter_, Notice::Kind::ServerOrDatabaseMissing);
            takeLogin(*this);
            connectionString = ConnectionStrings::sqlServer(installation_.serverName, installation_.databaseName,
                                                            installation_.login.userId, installation_.login.password);
            openConnection(connectionString, true);
        } else {
            return fatalStop(reporter_, Notice::Kind::ConnectionTypeUnknown);
        }

        services_.program.processEvents();
        openConnection(connectionString);
    } catch (const RunTimeError& e) {
        return connectionFailed(*this, e, databaseFile);
    }
    return failureShown ? ConnectOutcome::Failed : ConnectOutcome::Opened;
}

} // namespace fyear
