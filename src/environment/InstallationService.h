#pragma once

#include "environment/DateLiterals.h"
#include "environment/InstallationDetails.h"
#include "environment/LeadingNumber.h"
#include "environment/Notice.h"
#include "platform/Services.h"

#include <QString>

#include <memory>
#include <optional>

namespace fyear {

class Connection;

// What opening the installation's database came to.
enum class ConnectOutcome {
    Opened,    // the connection is open
    Failed,    // a failure was told to the operator; the connection may be closed or missing
    FatalStop, // a fatal stop was told; the program must end with ExitStatus::FatalStop, asking nothing more
};

// The two versions of the software an installation may run: "Vel" keeps
// its years in the Access-style file beside the program, "Ka5" in the
// database its type file names.
enum class SoftwareVersion { Vel, Ka5 };

// One installation and its one connection: its configuration files, the
// choice of version, the connection (opened here, owned here, replaced
// only by opening again) and what they taught (InstallationDetails).
// Every command, with a window or without, reaches the installation
// through it. What the operator is told or asked goes to the reporter, the
// view's. The entry point owns the services and the reporter.
class InstallationService {
public:
    InstallationService(Services services, Reporter& reporter);
    ~InstallationService();
    InstallationService(const InstallationService&) = delete;
    InstallationService& operator=(const InstallationService&) = delete;

    Services& services() { return services_; }
    Reporter& reporter() { return reporter_; }
    InstallationDetails& installation() { return installation_; }
    const InstallationDetails& installation() const { return installation_; }

    // --- Choosing the version and connecting --------------------------------

    // The version a run starts with: "Ka5" when the installation has a type
    // file (whose type is then read), "Vel" otherwise.
    SoftwareVersion automaticVersion();
    // Opens the installation's database for version: "Vel" the Access-style
    // file, "Ka5" whatever the type file names (a FatalStop without one).
    // The one way a run connects.
    [[nodiscard]] ConnectOutcome open(SoftwareVersion version);

    // The open connection; throws RunTimeError (ErrorKind::NoConnection)
    // when a connect failed before it made one.
    Connection& connection() const;
    // The connection made by the last open, open or not; null before one.
    Connection* heldConnection() const { return connection_.get(); }
    // The string the connection was last opened with.
    const QString& connectionString() const { return connectionString_; }
    // Lets go of the connection, so that it holds nothing (a restore).
    void closeConnection();
    // Replaces the connection by a new one and opens it on connectionString.
    // The new object is in place before it opens, so after a failed open the
    // connection is the closed newcomer and the earlier one is released.
    // firstOfTwo: the first of the SQL Server opens, without a time limit,
    // so that a server slow to answer is waited for here rather than
    // failing the final open.
    void openConnection(const QString& connectionString, bool firstOfTwo = false);

    // --- Installation path and configuration files ---------------------------

    // Program folder followed directly by a literal ("\Layouts\DBType.dll").
    QString programPath(const QString& literal) const;

    // Line lineIndex (0 = first) of a text file, without its line end and
    // untrimmed; "NoText" when the file has fewer lines. A missing file is
    // told (Notice::FileNotFound) and gives no line. Errors reading an
    // existing file are thrown to the caller.
    [[nodiscard]] std::optional<QString> readTextLine(const QString& path, int lineIndex);

    // When the type file exists: the installation's type = its first line,
    // trimmed; true. Otherwise false and the type unchanged.
    bool readType();

    // Replaces the file's content with value + CR LF, with the hourglass shown
    // meanwhile; true when it was written. Never throws a run-time error: a
    // failure is told with its description (Notice::SettingsNumberNotSaved)
    // and gives false.
    [[nodiscard]] bool writeTextFile(const QString& path, const QString& value);

    // Opens the connection on the installation's Access database (program
    // folder, or the folder on the last line of the path file). Tells
    // failures; never throws a run-time error and never comes to a fatal stop.
    [[nodiscard]] ConnectOutcome openAccessFile();
    // Prepares the working folders and opens the connection according to the
    // installation's type; may ask for the settings set number. Tells
    // failures and fatal stops; never throws a run-time error and never ends
    // the program itself: at FatalStop the caller ends it.
    [[nodiscard]] ConnectOutcome connectByType();

private:
    Services services_;
    Reporter& reporter_;
    InstallationDetails installation_;
    std::unique_ptr<Connection> connection_;
    QString connectionString_;
};

// The first column of the first row of sql, as text; "" for an empty sql
// (nothing is sent) or a query without rows. Errors go to the caller.
QString SQLResult(Connection& conn, const QString& sql);

} // namespace fyear
