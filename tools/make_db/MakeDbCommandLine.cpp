/*
 * Turns the tool's arguments into a MakeDbCommandLine without touching the disk. parse first
 * settles help, version and unreadable input. It then checks the target (a file or a server
 * folder), builds rows from generated years and from --row values, and reads the padding and the
 * login. Outcome::Create is set only at the end. Each failed check returns early through refused,
 * so the first problem found is the one reported. readDate, readFlag and readRow read single
 * values and signal bad input with an empty optional.
 */
#include "make_db/MakeDbCommandLine.h"

#include "engine/SqlDialectTranslator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <limits>
#include <optional>

namespace fyear {

namespace {

// This text is shown as the description in --help. Its forms and defaults must stay in step with
// usageText and with the checks in parse.
const char* const Description = R"(Creates an embedded database with a FinancialYear table.

Access-style database file (open it with "DBQ=<file>;Driver={Microsoft Access Driver (*.mdb)};..."):
  fyear_make_db --file <file> [rows] [options]

Embedded server folder (map the server name to the folder in the settings:
fyear / EmbeddedServers / <server name> = <folder>):
  fyear_make_db --server-folder <folder> --database <name> [--login <user:password>] [rows] [options]
  writes <folder>/<name>.sqlite and adds the login to <folder>/logins.

Rows, either or both:
  --years N --next-start DATE   N years, SessionID 1 to N, the last one active, whose
                                successor starts on DATE (tags "/yy-yy", ODOFY = start).
  --companies K                 the N years once for each of K companies (codes <code>1
                                to <code>K), numbered on; only the last year of the last
                                company is active (a large table: --years 100 --companies 1000).
  --row "ID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak"
                                one row (repeatable); dates as YYYY-MM-DD or DD/MMM/YYYY,
                                flags True/False or 1/0; an empty date is stored as null.

Size:
  --pad-mib M                   adds a table Attachment holding M MiB of blobs (a large
                                database: --pad-mib 1024).

Example: fyear_make_db --file /tmp/Data.mdb --years 5 --next-start 2027-04-01 --company C)";

std::optional<QDate> readDate(const QString& text)
{
    // A blank cell reads as an invalid QDate, which bind stores as NULL. Only unreadable text
    // gives nullopt, so callers can tell empty input from wrong input.
    if (text.trimmed().isEmpty())
        return QDate();
    const auto value = SqlDialectTranslator::readDateLiteral(text, false);
    if (!value)
        return std::nullopt;
    return value->date();
}

std::optional<bool> readFlag(const QString& text)
{
    const QString t = text.trimmed();
    // Accepts True and False in any letter case, or exactly 1 and 0 after trimming. Anything else,
    // such as yes or 2, is refused.
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || t == u"1")
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || t == u"0")
        return false;
    return std::nullopt;
}

std::optional<FinancialYearRow> readRow(const QString& text)
{
    // Splitting on every comma means neither the tag nor the company code can hold a comma. Such a
    // cell produces more than nine cells, and the row is refused.
    const QStringList cells = text.split(u',');
    if (cells.size() != 9)
        return std::nullopt;
    FinancialYearRow row;
    bool number = false;
    // The number and the flags are trimmed before reading, while the tag and company code are kept
    // exactly as given.
    row.sessionId = cells[0].trimmed().toLongLong(&number);
    const auto sdofy = readDate(cells[1]);
    const auto edofy = readDate(cells[2]);
    const auto odofy = readDate(cells[3]);
    const auto active = readFlag(cells[5]);
    const auto fresh = readFlag(cells[7]);
    const auto dbBreak = readFlag(cells[8]);
    // All cells are read before any is checked, and a single failure refuses the whole row.
    if (!number || !sdofy || !edofy || !odofy || !active || !fresh || !dbBreak)
        return std::nullopt;
    row.sdofy = *sdofy;
    row.edofy = *edofy;
    row.odofy = *odofy;
    row.tag = cells[4];
    row.isActive = *active;
    row.companyCode = cells[6];
    row.isFreshCounterStart = *fresh;
    row.isDatabaseBreak = *dbBreak;
    return row;
}

// Takes command by value and returns it changed, so callers can write return refused(command,
// ...).
MakeDbCommandLine refused(MakeDbCommandLine command, const QString& error)
{
    command.outcome = MakeDbCommandLine::Outcome::Refused;
    command.error = error;
    return command;
}

} // namespace

MakeDbCommandLine MakeDbCommandLine::parse(const QStringList& arguments)
{
    MakeDbCommandLine command;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Displays version information."));
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("Access-style database file to create."),
                                  QStringLiteral("file"));
    const QCommandLineOption serverFolder(QStringLiteral("server-folder"),
                                          QStringLiteral("Embedded server folder to create or extend."),
                                          QStringLiteral("folder"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name (server folder)."),
                                      QStringLiteral("name"));
    const QCommandLineOption login(QStringLiteral("login"),
                                   QStringLiteral("Login of the server folder (default sa:qovnd)."),
                                   QStringLiteral("user:password"), QStringLiteral("sa:qovnd"));
    const QCommandLineOption identity(QStringLiteral("identity"),
                                      QStringLiteral("SessionID INTEGER PRIMARY KEY AUTOINCREMENT (numbered by the "
                                                     "engine) instead of a plain INTEGER."));
    const QCommandLineOption years(QStringLiteral("years"), QStringLiteral("Number of years to generate."),
                                   QStringLiteral("N"));
    const QCommandLineOption nextStart(QStringLiteral("next-start"),
                                       QStringLiteral("Start of the year after the active one."),
                                       QStringLiteral("date"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("CompanyCode of generated years (default C)."),
                                     QStringLiteral("code"), QStringLiteral("C"));
    const QCommandLineOption row(QStringLiteral("row"), QStringLiteral("One row, nine comma-separated values."),
                                 QStringLiteral("values"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("Replace an existing database file."));
    const QCommandLineOption companies(QStringLiteral("companies"),
                                       QStringLiteral("Generate the years for this many companies."),
                                       QStringLiteral("K"));
    const QCommandLineOption padMib(QStringLiteral("pad-mib"),
                                    QStringLiteral("Add a table of this many MiB of blobs."), QStringLiteral("M"));
    parser.addOptions({version, file, serverFolder, database, login, identity, years, nextStart, company, row, replace,
                       companies, padMib});
    // Qt's usage line names the program by the path it was started as; the
    // help names it as its manual page does.
    command.helpText = parser.helpText();
    // For usage text like "Usage: ./build/fyear_make_db [options]", options is the index of "
    // [options]". The text between the 7 characters of "Usage: " and that index is replaced.
    const qsizetype options = command.helpText.indexOf(QStringLiteral(" [options]"));
    if (command.helpText.startsWith(QStringLiteral("Usage: ")) && options > 0)
        command.helpText.replace(7, options - 7, QStringLiteral("fyear_make_db"));
    // parse fails on an unknown option or a missing value. helpText is already set, so even this
    // outcome carries it.
    if (!parser.parse(arguments)) {
        command.outcome = Outcome::Unreadable;
        command.error = parser.errorText();
        return command;
    }
    // Help and version override every other option and are checked before any of those options is
    // validated.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        command.outcome = Outcome::Help;
        return command;
    }
    if (parser.isSet(version)) {
        command.outcome = Outcome::Version;
        return command;
    }

    // The two sides are equal when both targets or neither are given; exactly one target is
    // accepted.
    if (parser.isSet(file) == parser.isSet(serverFolder))
        return refused(command, QStringLiteral("Give either --file or --server-folder (see --help)."));
    // --database is required only for a server folder; with --file it is ignored.
    if (parser.isSet(serverFolder) && parser.value(database).isEmpty())
        return refused(command, QStringLiteral("--server-folder needs --database."));

    // Either option of the pair starts generation, so a missing partner is reported. For example,
    // --years 5 alone leaves --next-start empty, and readDate turns that into an invalid date,
    // which is refused.
    if (parser.isSet(years) || parser.isSet(nextStart)) {
        bool number = false;
        const int count = parser.value(years).toInt(&number);
        const auto start = readDate(parser.value(nextStart));
        if (!number || count < 1 || !start || !start->isValid())
            return refused(command, QStringLiteral("--years needs a positive number and --next-start a date."));
        int companyCount = 1;
        if (parser.isSet(companies)) {
            companyCount = parser.value(companies).toInt(&number);
            if (!number || companyCount < 1)
                return refused(command, QStringLiteral("--companies needs a positive number."));
        }
        // The product is computed in 64 bits so that it cannot itself overflow. For example, 100
        // years times 1000 companies is 100000 rows, far below the limit.
        if (qint64(count) * companyCount > std::numeric_limits<int>::max())
            return refused(command, QStringLiteral("--years times --companies is too many rows."));
        command.rows.reserve(qsizetype(count) * companyCount);
        for (int k = 1; k <= companyCount; ++k) {
            // With one company the code is kept as given; with several, 1 to K is appended, so
            // --companies 2 gives C1 and C2.
            const QString code = companyCount == 1 ? parser.value(company) : parser.value(company) + QString::number(k);
            QList<FinancialYearRow> generated =
                FinancialYearDatabase::generate(count, *start, code, qint64(k - 1) * count + 1);
            // generate marks each company's last year active. The flag is cleared for all
            // companies but the last, which leaves one active row.
            if (k < companyCount)
                generated.last().isActive = false;
            command.rows.append(generated);
        }
    } else if (parser.isSet(companies)) {
        // --companies alone is refused because there are no years to repeat.
        return refused(command, QStringLiteral("--companies needs --years."));
    }
    if (parser.isSet(padMib)) {
        bool number = false;
        command.padMebibytes = parser.value(padMib).toInt(&number);
        // 0 is accepted and means no padding; padDatabase returns at once for it.
        if (!number || command.padMebibytes < 0)
            return refused(command, QStringLiteral("--pad-mib needs a number of MiB."));
    }
    // --row values are appended after any generated years, in the order given.
    for (const QString& text : parser.values(row)) {
        const auto parsed = readRow(text);
        if (!parsed)
            return refused(command, QStringLiteral("Not a row of nine values: ") + text);
        command.rows.append(*parsed);
    }

    // kind and replace apply to both targets.
    command.kind = parser.isSet(identity) ? FinancialYearDatabase::SessionIdKind::Identity
                                          : FinancialYearDatabase::SessionIdKind::Plain;
    command.replace = parser.isSet(replace);
    if (parser.isSet(file)) {
        command.file = parser.value(file);
    } else {
        const QString credentials = parser.value(login);
        const qsizetype colon = credentials.indexOf(u':');
        // The password is everything after the first colon, so "a:b:c" gives user a and password
        // b:c. A missing colon, or one at position 0 as in ":pw", is refused.
        if (colon <= 0)
            return refused(command, QStringLiteral("--login must be user:password."));
        command.toServer = true;
        command.serverFolder = parser.value(serverFolder);
        command.database = parser.value(database);
        command.userId = credentials.left(colon);
        command.password = credentials.mid(colon + 1);
    }
    command.outcome = Outcome::Create;
    return command;
}

QString MakeDbCommandLine::usageText()
{
    return QStringLiteral("Usage: fyear_make_db --file <file> [rows] [options]\n"
                          "       fyear_make_db --server-folder <folder> --database <name> [rows] [options]\n"
                          "See fyear_make_db --help.\n");
}

QString MakeDbCommandLine::missingFolder() const
{
    // Server folders are created by createServer, so they are never reported here.
    if (toServer)
        return {};
    // Only the file's own folder is checked. For example, /tmp/x/Data.mdb with /tmp/x missing
    // returns /tmp/x, written in native separators for the message.
    const QString folder = QFileInfo(file).absolutePath();
    return QFileInfo(folder).isDir() ? QString() : QDir::toNativeSeparators(folder);
}

QString MakeDbCommandLine::versionText()
{
    // FYEAR_VERSION is pasted into QStringLiteral, so the build must define it as a string
    // literal.
    return QStringLiteral("fyear_make_db %1\n").arg(QStringLiteral(FYEAR_VERSION));
}

} // namespace fyear
