#pragma once

#include "environment/LeadingNumber.h"
#include "environment/RunState.h"
#include "platform/RegionalSettings.h"
#include "platform/Services.h"

#include <QDate>
#include <QString>

namespace fyear {

// The routines the windows share: configuration files, the database
// connection, and the date literals of SQL text. Holds references only; the
// entry point owns the services and the run state.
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

// --- Date literals for SQL text ------------------------------------------

// "'" when dbType is exactly DBTypes::SqlServer, otherwise "#".
QChar dateDelimiter(const QString& dbType);
// The date of value (a date text readable under the regional settings) as
// delimiter + "dd/MMM/yyyy" + delimiter; "" when value is not a date.
QString SQLDate(const QString& value, const QString& dbType, const RegionalSettings& regional);
QString SQLDate(const QDate& value, const QString& dbType);
// "" for a blank value; otherwise value, untrimmed, without any delimiter.
QString StripDelimiter(const QString& value, const QString& dbType);

} // namespace fyear
