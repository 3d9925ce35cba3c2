#pragma once

#include "environment/DateLiterals.h"
#include "environment/LeadingNumber.h"
#include "environment/Notice.h"
#include "environment/RunState.h"
#include "platform/Services.h"

#include <QString>

#include <optional>

namespace fyear {

// What opening the installation's database came to.
enum class ConnectOutcome {
    Opened,    // Conn is open
    Failed,    // a failure was shown to the operator; Conn may be closed or missing
    FatalStop, // a fatal stop was shown; the program must end with ExitStatus::FatalStop, asking nothing more
};

// The routines the windows share: configuration files and the database
// connection; the date literals of SQL text come with it from DateLiterals.h.
// Holds references only; the entry point owns the services and the run state.
// What the operator is told or asked goes to the reporter, the view's.
class Globel {
public:
    Globel(Services services, RunState& state, Reporter& reporter);

    Services& services() { return services_; }
    RunState& state() { return state_; }
    Reporter& reporter() { return reporter_; }

    // --- Installation path and configuration files ---------------------------

    // Program folder followed directly by a literal ("\Layouts\DBType.dll").
    QString programPath(const QString& literal) const;

    // Line lineIndex (0 = first) of a text file, without its line end and
    // untrimmed; "NoText" when the file has fewer lines. A missing file is
    // told (Notice::FileNotFound) and gives no line. Errors reading an existing file are thrown to the caller.
    [[nodiscard]] std::optional<QString> ReadTextLine(const QString& path, int lineIndex);

    // When the type file exists: DBType = its first line, trimmed; true.
    // Otherwise false and DBType unchanged.
    bool LoadDBType();

    // Replaces the file's content with value + CR LF, with the hourglass shown
    // meanwhile; true when it was written. Never throws a run-time error: a
    // failure is told with its description (Notice::SettingsNumberNotSaved)
    // and gives false.
    [[nodiscard]] bool WriteTextFile(const QString& path, const QString& value);

    // --- Database connection ----------------------------------------------

    // Opens Conn on the installation's Access database (program folder, or the
    // folder on the last line of the path file). Shows failures; never throws
    // a run-time error and never comes to a fatal stop.
    [[nodiscard]] ConnectOutcome OpenAccessDatabase();
    // Prepares the working folders and opens Conn according to DBType; may ask
    // for the settings set number. Shows failures and fatal stops; never
    // throws a run-time error and never ends the program itself: at FatalStop
    // the caller ends it.
    [[nodiscard]] ConnectOutcome ConnectDatabase();

private:
    Services services_;
    RunState& state_;
    Reporter& reporter_;
};

} // namespace fyear
