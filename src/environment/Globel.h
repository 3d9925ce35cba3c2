#pragma once

#include "environment/DateLiterals.h"
#include "environment/LeadingNumber.h"
#include "environment/RunState.h"
#include "platform/Services.h"

#include <QString>

namespace fyear {

// The routines the windows share: configuration files and the database
// connection; the date literals of SQL text come with it from DateLiterals.h.
// Holds references only; the entry point owns the services and the run state.
class Globel {
public:
    Globel(Services services, RunState& state);

    Services& services() { return services_; }
    RunState& state() { return state_; }

    // --- Installation path and configuration files ---------------------------

    // Program folder followed directly by a literal ("\Layouts\DBType.dll").
    QString programPath(const QString& literal) const;

    // Line lineIndex (0 = first) of a text file, without its line end and
    // untrimmed; "NoText" when the file has fewer lines. A missing file shows
    // "File not Found. " + path (critical, "Information...") and gives "".
    // Errors reading an existing file are thrown to the caller.
    QString ReadTextLine(const QString& path, int lineIndex);

    // When the type file exists: DBType = its first line, trimmed; true.
    // Otherwise false and DBType unchanged.
    bool LoadDBType();

    // Replaces the file's content with value + CR LF, with the hourglass shown
    // meanwhile. Never throws: a failure is shown with its description
    // (exclamation icon, application title).
    void WriteTextFile(const QString& path, const QString& value);

    // --- Database connection ----------------------------------------------

    // Opens Conn on the installation's Access database (program folder, or the
    // folder on the last line of the path file). Shows failures; never throws.
    void OpenAccessDatabase();
    // Prepares the working folders and opens Conn according to DBType; may ask
    // for the settings set number and may end the program at a fatal stop.
    // Shows failures; never throws.
    void ConnectDatabase();

    // How many failure messages the routines above have shown in this run. A
    // handler compares it before and after a call to learn whether the call
    // went wrong, without reading what the messages said.
    int failuresShown() const { return failuresShown_; }

private:
    // Shows a failure message and counts it.
    void showFailure(const QString& text, int style, const QString& caption);

    Services services_;
    RunState& state_;
    int failuresShown_ = 0;
};

} // namespace fyear
