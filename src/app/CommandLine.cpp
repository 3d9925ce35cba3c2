/*
 * Turns the program's arguments into a CommandLine and renders the texts and commands printed for
 * the operator. parse reads each argument in one pass, recording flags and taking the value of
 * options that need one, and refuses at the first argument it cannot place. It then chooses the
 * mode from the four mode flags and checks the remaining combinations in a fixed order, so the
 * first rule broken names the error. Qt's options are recognised by qtOptionName and kept as given
 * for the window's QApplication. quoted and windowlessCommand build commands an operator can paste
 * into cmd or a POSIX shell.
 */
#include "app/CommandLine.h"

#include "platform/MenuEntries.h"
#include "platform/local/UserSettingsStore.h"

namespace fyear {

namespace {

// Qt's standard options of a windowed program, with one or two leading
// dashes as Qt takes them: those followed by a value, and those without.
const QStringList QtOptionsWithValue = {
    QStringLiteral("platform"),       QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),         QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),   QStringLiteral("session"),            QStringLiteral("display"),
    QStringLiteral("geometry"),       QStringLiteral("style"),              QStringLiteral("stylesheet")};
// These take no value, so after one of them the next argument is read as an argument of its own.
const QStringList QtOptionsAlone = {QStringLiteral("reverse"), QStringLiteral("widgetcount")};
// Options Qt also takes as -name=value.
const QStringList QtOptionsWithEquals = {QStringLiteral("style"), QStringLiteral("stylesheet"),
                                         QStringLiteral("qmljsdebugger")};

// The option's name without its dashes, when it is one of Qt's; "" otherwise.
QString qtOptionName(const QString& argument)
{
    // Anything not starting with a dash, such as a file name, is never a Qt option.
    if (!argument.startsWith(u'-'))
        return {};
    // One or two dashes are stripped alike, so "-style" and "--style" give the same name;
    // "---style" leaves "-style", which matches no name.
    const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(u'=');
    // A name with "=" counts only when its part before "=" accepts that form: "--style=Fusion"
    // gives "style", while "-platform=offscreen" gives "" and is then refused as an unknown
    // option. An "=" in first place is not a split, and the whole name is looked up.
    if (equals > 0)
        return QtOptionsWithEquals.contains(name.left(equals)) ? name.left(equals) : QString();
    return QtOptionsWithValue.contains(name) || QtOptionsAlone.contains(name) ? name : QString();
}

} // namespace

// On a refusal the line comes back with error set and whatever fields had been read by then; a
// line that is taken keeps error empty.
CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    bool noWindow = false;
    bool backup = false;
    bool backupWindow = false;
    bool restoreWindow = false;
    // Stores the reason in line and returns a copy of it, so each refusal below is a single
    // return.
    const auto refuse = [&line](const QString& why) {
        line.error = why;
        return line;
    };

    // Starts at 1 to skip the program's name. Repeating a flag is harmless, because it only sets
    // the flag again.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--no-window")) {
            noWindow = true;
        } else if (argument == QStringLiteral("--backup")) {
            backup = true;
        } else if (argument == QStringLiteral("--backup-window")) {
            backupWindow = true;
        } else if (argument == QStringLiteral("--restore-window")) {
            restoreWindow = true;
        } else if (argument == QStringLiteral("--vel") || argument == QStringLiteral("--ka5")) {
            const Version chosen = argument == QStringLiteral("--vel") ? Version::Vel : Version::Ka5;
            // Naming the same version twice is taken; only the two different ones together are
            // refused, for example "--vel --ka5".
            if (line.version != Version::Automatic && line.version != chosen)
                return refuse(QStringLiteral("--vel and --ka5 exclude each other."));
            line.version = chosen;
        } else if (argument == QStringLiteral("--update")) {
            line.update = true;
        } else if (argument == QStringLiteral("--if-due")) {
            line.ifDue = true;
        } else if (argument == QStringLiteral("--dry-run")) {
            line.dryRun = true;
        } else if (argument == QStringLiteral("--catch-up")) {
            line.catchUp = true;
        } else if (argument == QStringLiteral("--restore")) {
            // The next argument is taken as the file unless the list ends there, it is empty, or
            // it starts with "--". A single-dash word such as "-x" is taken as a file. The index
            // then moves past it so it is not read again as an option.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty() ||
                arguments[i + 1].startsWith(QStringLiteral("--")))
                return refuse(QStringLiteral("--restore needs a backup file."));
            line.restore = true;
            line.restoreFile = arguments[++i];
        } else if (argument.startsWith(QStringLiteral("--restore="))) {
            line.restore = true;
            // 10 is the length of "--restore=", so "--restore=a.bak" gives "a.bak", and
            // "--restore=" alone leaves "" and is refused.
            line.restoreFile = argument.mid(10);
            if (line.restoreFile.isEmpty())
                return refuse(QStringLiteral("--restore needs a backup file."));
        } else if (argument == QStringLiteral("--version")) {
            line.showVersion = true;
        } else if (argument == QStringLiteral("--program-folder")) {
            // An option in its place means the folder was left out.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty() ||
                arguments[i + 1].startsWith(QStringLiteral("--")))
                return refuse(QStringLiteral("--program-folder needs a folder."));
            line.programFolder = arguments[++i];
        } else if (argument.startsWith(QStringLiteral("--program-folder="))) {
            // 17 is the length of "--program-folder=", so "--program-folder=/opt/fy" gives
            // "/opt/fy".
            line.programFolder = argument.mid(17);
            if (line.programFolder.isEmpty())
                return refuse(QStringLiteral("--program-folder needs a folder."));
        } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            line.help = true;
        } else if (const QString qt = qtOptionName(argument); !qt.isEmpty()) {
            line.qtOptions << argument;
            // A value option given without "=" takes the next argument as its value whatever it
            // looks like. For example, "-style Fusion" keeps both words in qtOptions, and "-style"
            // as the last argument is refused.
            if (!argument.contains(u'=') && QtOptionsWithValue.contains(qt)) {
                if (i + 1 >= arguments.size())
                    return refuse(QStringLiteral("%1 needs a value.").arg(argument));
                line.qtOptions << arguments[++i];
            }
        } else {
            // Any other argument refuses the line: a dashed one as an unknown option, anything
            // else, such as a bare file name, as an unexpected argument.
            return refuse(argument.startsWith(u'-') ? QStringLiteral("unknown option %1").arg(argument)
                                                    : QStringLiteral("unexpected argument %1").arg(argument));
        }
    }

    // The mode flags are ranked: restore-window first, then backup-window, then backup. Flags that
    // cannot go with a higher-ranked one are refused rather than silently ignored.
    if (restoreWindow) {
        if (noWindow || backup || backupWindow || line.restore)
            return refuse(QStringLiteral("--restore-window opens its own dialogs; use --no-window --restore FILE "
                                         "without them."));
        line.mode = Mode::RestoreWindow;
    } else if (backupWindow) {
        if (noWindow || backup)
            return refuse(QStringLiteral("--backup-window opens a window; use --no-window --backup without one."));
        line.mode = Mode::BackupWindow;
    } else if (backup) {
        if (!noWindow)
            return refuse(QStringLiteral("--backup runs without a window: add --no-window, or use --backup-window."));
        line.mode = Mode::BackupWindowless;
    } else {
        // With no mode flag, --no-window alone picks the windowless mode, and its absence picks
        // the main window.
        line.mode = noWindow ? Mode::Windowless : Mode::Window;
    }
    // Relies on the mode set above: Qt options are kept only for the window modes, and the error
    // names the first one given.
    if (!line.qtOptions.isEmpty() && !line.hasWindow())
        return refuse(QStringLiteral("%1 is an option of the window; it has no use without one.")
                          .arg(line.qtOptions.first()));
    // This also covers BackupWindowless: only the plain windowless mode takes a version or
    // --update.
    if (line.mode != Mode::Windowless && (line.version != Version::Automatic || line.update))
        return refuse(QStringLiteral("--vel, --ka5 and --update go with --no-window only."));
    // Catches --restore given with a window mode, for example "--backup-window --restore f", which
    // the mode checks above let through.
    if (line.restore && line.mode != Mode::Windowless)
        return refuse(QStringLiteral("--restore goes with --no-window only."));
    if (line.restore && (line.update || line.ifDue || line.catchUp))
        return refuse(QStringLiteral("--restore and --update exclude each other."));
    // --dry-run is allowed with --restore as well as with --update; --if-due with --restore was
    // already refused by the check just above.
    if ((line.ifDue || line.dryRun) && !line.update && !line.restore)
        return refuse(QStringLiteral("--if-due and --dry-run go with --no-window --update only."));
    if (line.ifDue && line.dryRun)
        return refuse(QStringLiteral("--if-due and --dry-run exclude each other."));
    if (line.catchUp && !line.update)
        return refuse(QStringLiteral("--catch-up goes with --no-window --update only."));
    // The scheduled run keeps to the first day; a missed one is caught up by
    // a command of its own.
    if (line.catchUp && line.ifDue)
        return refuse(QStringLiteral("--catch-up and --if-due exclude each other."));
    // Reached only when every rule holds, with error still empty.
    return line;
}

QString CommandLine::qtPlatform() const
{
    // Reads the pair "-platform NAME" or "--platform NAME" that parse stored, so "-platform
    // offscreen" gives "offscreen". The bound i + 1 < size keeps the value inside the list.
    for (qsizetype i = 0; i + 1 < qtOptions.size(); ++i)
        if (qtOptions[i] == QStringLiteral("-platform") || qtOptions[i] == QStringLiteral("--platform"))
            return qtOptions[i + 1];
    return {};
}

CommandLine::Shell CommandLine::platformShell()
{
#ifdef Q_OS_WIN
    return Shell::Cmd;
#else
    return Shell::Posix;
#endif
}

QString CommandLine::quoted(const QString& argument, Shell shell)
{
    // True when argument is non-empty and each character is an ASCII letter or digit or in safe.
    // An empty argument is always quoted so it still stands as one word, and non-ASCII letters are
    // quoted too.
    const auto plain = [&](const QString& safe) {
        if (argument.isEmpty())
            return false;
        for (const QChar c : argument)
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !safe.contains(c))
                return false;
        return true;
    };
    if (shell == Shell::Posix) {
        // For the POSIX shell "%" is plain, while a space, "$" or "*" forces quoting; for example,
        // "My Folder" becomes 'My Folder'.
        if (plain(QStringLiteral("_@%+=:,./-")))
            return argument;
        // Between apostrophes nothing is special; an apostrophe itself ends
        // the quote, stands escaped, and a new quote begins.
        QString text = argument;
        // For example, it's becomes 'it'\''s'.
        text.replace(u'\'', QStringLiteral("'\\''"));
        return u'\'' + text + u'\'';
    }
    // cmd's plain set drops "%" and adds the backslash, so a path such as C:\fy\data stays
    // unquoted.
    if (plain(QStringLiteral("_@+=:,./\\-")))
        return argument;
    // Between double quotes cmd reads only "%" (a variable); it is written
    // outside them, escaped with "^". A file name holds no double quote.
    QString text = argument;
    // For example, 100% becomes "100"^%"": the quote is closed before the percent sign, the sign
    // is escaped, and a new quote opens after it.
    text.replace(u'%', QStringLiteral("\"^%\""));
    return u'"' + text + u'"';
}

QString CommandLine::windowlessCommand(const QString& programFolder, Shell shell) const
{
    // The folder comes from the caller, not from programFolder, which holds only what the command
    // line gave; Automatic adds no version flag. For example, "/opt/fy" with Vel gives "fyear
    // --no-window --program-folder /opt/fy --vel".
    QString command = QStringLiteral("fyear --no-window --program-folder ") + quoted(programFolder, shell);
    if (version == Version::Vel)
        command += QStringLiteral(" --vel");
    else if (version == Version::Ka5)
        command += QStringLiteral(" --ka5");
    return command;
}

QString CommandLine::usage()
{
    // Lists the same forms as the comment on CommandLine, plus --help and --version, and ends in a
    // newline.
    return QStringLiteral(
        "Usage:\n"
        "  fyear [--program-folder DIR] [Qt's options]\n"
        "  fyear --no-window [--program-folder DIR] [--vel | --ka5] [--update [--if-due | --dry-run]]\n"
        "  fyear --no-window [--program-folder DIR] [--vel | --ka5] --update --catch-up [--dry-run]\n"
        "  fyear --no-window [--program-folder DIR] [--vel | --ka5] --restore FILE [--dry-run]\n"
        "  fyear --restore-window [--program-folder DIR]\n"
        "  fyear --backup-window [--program-folder DIR]\n"
        "  fyear --no-window --backup [--program-folder DIR]\n"
        "  fyear --help | --version\n");
}

QString CommandLine::helpText()
{
    // %3 appears in the text before %1 and %2. QString::arg with several arguments fills each
    // placeholder by its number, not by its position, so the menu entry lands in the
    // --restore-window line.
    return usage() + QStringLiteral(
        "\n"
        "Rolls a records installation's FinancialYear table over to the next financial year.\n"
        "\n"
        "Options:\n"
        "  --program-folder DIR  the installation's program folder (default: the folder of fyear\n"
        "                        when it holds one, else the one remembered for this user, which\n"
        "                        the window asks for when there is none)\n"
        "  --no-window           run the main window's commands without a window (see below)\n"
        "  --vel, --ka5          choose the software version instead of the automatic choice\n"
        "                        (Ka5 when the program folder holds Layouts/DBType.dll)\n"
        "  --update              then press \"Update Financial Year\": on the next year's first day\n"
        "                        only, back the database up and, in one transaction, add the new\n"
        "                        year and mark every other year inactive\n"
        "  --if-due              with --update, the scheduled run: roll over when today is the\n"
        "                        next year's first day; on any other day write nothing, print one\n"
        "                        line naming the date the next rollover is due, and exit 0; after\n"
        "                        today's rollover, say so and exit 0. No listing is printed.\n"
        "  --catch-up            with --update, when the next year's first day was missed: roll\n"
        "                        over on a later day, up to the next year's last day, exactly as\n"
        "                        --update does on the first day, and say on standard output that\n"
        "                        it caught up; refused (status 1) on any other day, and (status 2)\n"
        "                        once today's rollover has been done\n"
        "  --dry-run             with --update: everything up to the first write, then stop. Prints\n"
        "                        the backup it would write, the statements it would run (login\n"
        "                        passwords masked) and the rows as they would stand; writes nothing\n"
        "  --restore FILE        put a rollover's backup back (see \"If a rollover went wrong\" in\n"
        "                        the manual). Access-style: FILE must open as a database with a\n"
        "                        FinancialYear table; the data file is kept as a time-stamped copy\n"
        "                        beside it, then replaced by FILE in one step. SQL Server: FILE is\n"
        "                        the backup's path on the server, restored with Replace; refused\n"
        "                        while the database is in use. With --dry-run: what it would do\n"
        "  --restore-window      put a rollover's backup back with dialogs: choose the file in the\n"
        "                        installation's folder, see what would be done and confirm (the\n"
        "                        menu entry \"%3\")\n"
        "  --backup-window       open the data backup window\n"
        "  --backup              the data backup without a window (destination read from standard input)\n"
        "  -style NAME, -platform NAME, ...\n"
        "                        Qt's standard options, with the windows only (-style Fusion,\n"
        "                        --style=Fusion, -platform offscreen, -reverse...)\n"
        "  --help                show this text and exit\n"
        "  --version             show the program's version and exit\n"
        "\n"
        "Without a window, every message box goes to standard error as \"caption: text\", a Yes/No\n"
        "question is answered No, and a prompt reads one line from standard input (end of input is\n"
        "Cancel). After loading, standard output holds \"Location<TAB>...\", \"FileName<TAB>...\" and\n"
        "every grid row, headings first, cells joined by TAB; the next-year row ends with the field\n"
        "\"next\". In a field a TAB is written \\t, a carriage return \\r and a line feed \\n.\n"
        "A dry run adds the lines \"Backup<TAB>file\", \"Connection<TAB>text\" (SQL Server: the\n"
        "backup's own connection), \"BackupStatement<TAB>sql\", \"Statement<TAB>sql\" (in the order\n"
        "they would run, the writes in one transaction) and \"After<TAB>cells...\" for every row as\n"
        "it would stand.\n"
        "After a rollover, standard output ends with one line naming the new year (tag, first and\n"
        "last day) and the backup's full path. A refusal by the date guard adds, on standard\n"
        "error after its message, when the rollover is due.\n"
        "\n"
        "Exit status:\n"
        "  0  done: listed, rolled over, restored, or (--if-due) nothing due today;\n"
        "     (--dry-run) the rollover or the restore would go ahead today\n"
        "  1  the date guard refused the rollover: today is not the next year's first day\n"
        "     (--if-due: the day was missed; --catch-up: today is not a later day of the next\n"
        "     year; --dry-run: it would refuse); --restore: FILE is no backup of this\n"
        "     installation (missing, not a database, no FinancialYear table) or the database\n"
        "     is in use, and nothing was changed\n"
        "  2  an error or failure message was shown (no next year listed, a year already rolled\n"
        "     over, today or since the listing, a refused login, a failed backup, write or\n"
        "     restore), no installation\n"
        "     found without a window, or a wrong command line\n"
        "  3  a fatal stop\n"
        "\n"
        "Per-user settings: %1.\n%2")
        .arg(UserSettingsStore::placeForHelp(), UserSettingsStore::manualForHelp(), menu_entries::restore());
}

QString CommandLine::versionText()
{
    // FYEAR_VERSION has to be a string literal known at build time, because QStringLiteral takes
    // literals only.
    return QStringLiteral("fyear %1\n").arg(QStringLiteral(FYEAR_VERSION));
}

} // namespace fyear
