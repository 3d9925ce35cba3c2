// Creates an embedded database with a FinancialYear table: an Access-style
// database file, or a folder that the embedded engine serves as a SQL Server.

#include "make_db/DatabasePadding.h"
#include "make_db/FinancialYearDatabase.h"
#include "make_db/MakeDbCommandLine.h"
#include "platform/RunTimeError.h"
#include "platform/local/ProgramArguments.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace fyear;

// Parsing runs only after the raw bytes are known to be representable, so the paths read from
// app.arguments() name the files that were typed.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // A file or folder named in bytes that are no text here would be made
    // under another name.
    if (const ProgramArguments arguments = ProgramArguments::of(argc, argv); !arguments.representable()) {
        err << "fyear_make_db: " << arguments.refusal() << "\n";
        return 2;
    }
    const MakeDbCommandLine command = MakeDbCommandLine::parse(app.arguments());
    // Every outcome but Create ends here: Help and Version print to standard output with status 0,
    // and both refusals print to standard error with status 2 and the short usage.
    switch (command.outcome) {
    case MakeDbCommandLine::Outcome::Help:
        QTextStream(stdout) << command.helpText;
        return 0;
    case MakeDbCommandLine::Outcome::Version:
        QTextStream(stdout) << MakeDbCommandLine::versionText();
        return 0;
    case MakeDbCommandLine::Outcome::Unreadable:
    case MakeDbCommandLine::Outcome::Refused:
        err << command.error << "\n" << MakeDbCommandLine::usageText();
        return MakeDbCommandLine::WrongCommandLine;
    case MakeDbCommandLine::Outcome::Create:
        break;
    }
    // This is checked before anything is written, so a mistyped folder for --file ends with status
    // 1 instead of being created by write(); for a server folder missingFolder returns empty, and
    // createServer makes the folder.
    if (const QString folder = command.missingFolder(); !folder.isEmpty()) {
        err << QStringLiteral("The folder %1 does not exist: create it first, or name another.").arg(folder) << "\n";
        return MakeDbCommandLine::NotCreated;
    }
    try {
        if (!command.toServer) {
            FinancialYearDatabase::createFile(command.file, command.rows, command.kind, command.replace);
            // Padding reopens the file just written, so it must come after creation; with
            // padMebibytes 0 it returns at once.
            padDatabase(command.file, command.padMebibytes);
        } else {
            FinancialYearDatabase::createServer(command.serverFolder, command.database, command.userId,
                                                command.password, command.rows, command.kind, command.replace);
            padServerDatabase(command.serverFolder, command.database, command.padMebibytes);
        }
    } catch (const RunTimeError& e) {
        err << e.description() << "\n";
        return MakeDbCommandLine::NotCreated;
    }
    return 0;
}
