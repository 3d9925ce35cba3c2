#include "environment/Globel.h"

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

const QString& Access = DBTypes::Access;
const QString& SqlServer = DBTypes::SqlServer;
const QString SettingsApplicationPrefix = QStringLiteral("MivraVelZelKa5-");
constexpr int MaximumNumberEntries = 3;

// Replaces the shared connection by a new one and opens it. The new object is
// in place before it opens, so after a failed open Conn is the closed newcomer
// and the earlier connection is already released.
void openSharedConnection(Services& services, RunState& state)
{
    state.Conn = services.connections.createConnection();
    state.Conn->open(state.ConnString);
}

// Why a connection could not be made. A missing file is named: the
// database file this call was opening or, before one was chosen, the program
// folder's; when its folder is missing too, that is said instead. A database
// another program holds locked is named with the cause. Any other failure is
// told with its own description, cleared of credentials in case the driver
// echoed the connection string.
Notice connectionFailure(Services& services, const RunState& state, const RunTimeError& error,
                         const QString& databaseFile)
{
    const QString file = databaseFile.isEmpty() ? services.program.programFolder() + QStringLiteral("\\data.mdb")
                                                : databaseFile;
    if (error.number() == ErrorNumber::FileNotFound) {
        const QString folder = paths::parentFolderName(file);
        if (!folder.isEmpty() && !services.files.folderExists(folder))
            return {.kind = Notice::Kind::DataFolderMissing, .path = file, .folder = folder};
        return {.kind = Notice::Kind::DataFileMissing, .path = file};
    }
    if (error.number() == ErrorNumber::DatabaseLocked)
        return {.kind = Notice::Kind::DatabaseLocked, .path = file, .detail = error.description()};
    return {.kind = Notice::Kind::ConnectionFailed,
            .detail = ConnectionStrings::withoutCredentials(
                error.description(), {state.Password, ConnectionStrings::AccessDatabasePassword}, {state.UserId})};
}

// Tells why the connection could not be made; the call has then failed.
ConnectOutcome connectionFailed(Globel& globel, const RunTimeError& error, const QString& databaseFile)
{
    globel.reporter().tell(connectionFailure(globel.services(), globel.state(), error, databaseFile));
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

void prepareWorkingFolders(Globel& globel)
{
    FileSystem& files = globel.services().files;
    for (const QString& name : InstallationFiles::WorkingFolders) {
        const QString folder = globel.programPath(name);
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
        const QString folder = globel.programPath(name);
        if (!files.folderListed(folder))
            files.setAttributesNormal(folder);
    }
}

// Finds the settings set number, asking the operator when the installation
// has none yet, and reads the server and database names of that set. A number
// just typed in is saved for the next start; its settings are not read now.
SettingsNumber findSqlServerSettings(Globel& globel)
{
    Services& services = globel.services();
    RunState& state = globel.state();

    const QString numberFile = globel.programPath(InstallationFiles::SettingsNumberFile);
    if (services.files.fileListed(numberFile))
        state.DBTypeNo = leadingWholeNumber(services.files.readAll(numberFile));

    if (state.DBTypeNo == 0) {
        int failedEntries = 0;
        while (state.DBTypeNo <= 0) {
            if (failedEntries == MaximumNumberEntries) {
                fatalStop(globel.reporter(), Notice::Kind::SettingsNumberLimit);
                return SettingsNumber::LimitExceeded;
            }
            state.DBTypeNo = leadingWholeNumber(globel.reporter().settingsNumber());
            ++failedEntries;
        }
        return globel.WriteTextFile(numberFile, QString::number(state.DBTypeNo)) ? SettingsNumber::Saved
                                                                                  : SettingsNumber::NotSaved;
    }

    const QString application = SettingsApplicationPrefix + QString::number(state.DBTypeNo);
    state.DatabaseName = trimSpaces(
        services.settings.value(application, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")));
    state.ServerName = trimSpaces(
        services.settings.value(application, QStringLiteral("MivraServer"), QStringLiteral("ServerName")));
    return SettingsNumber::Found;
}

void takeLogin(Globel& globel)
{
    Services& services = globel.services();
    RunState& state = globel.state();
    const QString loginFile = globel.programPath(InstallationFiles::LoginFile);
    if (!services.files.fileListed(loginFile)) {
        state.UserId = ConnectionStrings::BuiltInUserId;
        state.Password = ConnectionStrings::BuiltInPassword;
        return;
    }
    keepSecretsOutOfCoreFiles();
    const LoginFile login = LoginFile::parse(services.files.readAll(loginFile));
    state.UserId = login.userId;
    state.Password = login.password;
    if (login.serverName)
        state.ServerName = *login.serverName;
    if (login.databaseName)
        state.DatabaseName = *login.databaseName;
}

// The first of the two SQL Server opens. It has no time limit, so a server
// that is slow to answer is waited for here rather than failing the final open.
void openSqlServerFirst(Services& services, RunState& state)
{
    state.Conn = services.connections.createConnection();
    state.Conn->setConnectionTimeout(NoTimeLimit);
    if (state.Conn->isOpen())
        state.Conn->close();
    state.Conn->open(state.ConnString);
}

} // namespace

ConnectOutcome Globel::OpenAccessDatabase()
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
        state_.ConnString = ConnectionStrings::access(databaseFile, data.fromPathFile);
        databaseFile = ConnectionStrings::accessDatabaseFile(state_.ConnString);
        state_.DataPath = databaseFile;
        openSharedConnection(services_, state_);
    } catch (const RunTimeError& e) {
        return connectionFailed(*this, e, databaseFile);
    }
    return ConnectOutcome::Opened;
}

ConnectOutcome Globel::ConnectDatabase()
{
    QString databaseFile;
    // A failure shown on the way that does not stop the connection (the path
    // file gone since it was looked for, a settings number that could not be
    // saved) still makes the call a failed one, however the open then goes.
    bool failureShown = false;
    try {
        prepareWorkingFolders(*this);

        QString folder;
        const QString pathFile = programPath(InstallationFiles::PathFile);
        if (services_.files.fileExists(pathFile)) {
            const std::optional<QString> firstLine = ReadTextLine(pathFile, 0);
            failureShown = !firstLine;
            // Trimmed as the connection text trims its values, so that the
            // file opened and the file backed up are one.
            folder = ConnectionString::trimmedBlanks(firstLine.value_or(QString()));
        }

        if (state_.DBType == Access) {
            const bool fromPathFile = !folder.isEmpty();
            databaseFile = (fromPathFile ? folder : services_.program.programFolder())
                           + InstallationFiles::DatabaseFile;
            state_.ConnString = ConnectionStrings::access(databaseFile, fromPathFile);
            databaseFile = ConnectionStrings::accessDatabaseFile(state_.ConnString);
            state_.DataPath = databaseFile;
            state_.DatabaseName = state_.DataPath;
            state_.ServerName = state_.DBType;
        } else if (state_.DBType == SqlServer) {
            const SettingsNumber number = findSqlServerSettings(*this);
            if (number == SettingsNumber::LimitExceeded)
                return ConnectOutcome::FatalStop;
            failureShown = failureShown || number == SettingsNumber::NotSaved;
            state_.DataPath = services_.program.programFolder();
            if (state_.ServerName.isEmpty() || state_.DatabaseName.isEmpty())
                return fatalStop(reporter_, Notice::Kind::ServerOrDatabaseMissing);
            takeLogin(*this);
            state_.ConnString = ConnectionStrings::sqlServer(state_.ServerName, state_.DatabaseName,
                                                             state_.UserId, state_.Password);
            openSqlServerFirst(services_, state_);
        } else {
            return fatalStop(reporter_, Notice::Kind::ConnectionTypeUnknown);
        }

        services_.program.processEvents();
        openSharedConnection(services_, state_);
    } catch (const RunTimeError& e) {
        return connectionFailed(*this, e, databaseFile);
    }
    return failureShown ? ConnectOutcome::Failed : ConnectOutcome::Opened;
}

} // namespace fyear
