// --help, --version and a wrong command line, through the built program, and
// the manual page that says the same.

#include "FyearInstallation.h"

#include "app/CommandLine.h"
#include "platform/local/UserSettingsStore.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace fyear {
namespace {

struct Ran {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built program with standard input closed, waits up to 30 seconds and decodes both
// streams with test::platformText. The status is -1 when the program did not end normally, for
// instance on a crash or a kill.
Ran fyear(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed C.UTF-8 locale, so that the program's text does not change with the machine's
    // locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(FYEAR_BINARY), arguments);
    // Closing standard input at once means a program that reads it sees its end instead of waiting
    // on an open pipe.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            test::platformText(process.readAllStandardOutput()), test::platformText(process.readAllStandardError())};
}

// Every option the program takes, each in a command line it accepts.
const QList<QStringList> EveryOption = {
    {QStringLiteral("--program-folder"), QStringLiteral("/srv/mivra")},
    {QStringLiteral("--no-window")},
    {QStringLiteral("--no-window"), QStringLiteral("--vel")},
    {QStringLiteral("--no-window"), QStringLiteral("--ka5")},
    {QStringLiteral("--no-window"), QStringLiteral("--update")},
    {QStringLiteral("--no-window"), QStringLiteral("--update"), QStringLiteral("--if-due")},
    {QStringLiteral("--no-window"), QStringLiteral("--update"), QStringLiteral("--dry-run")},
    {QStringLiteral("--backup-window")},
    {QStringLiteral("--no-window"), QStringLiteral("--backup")},
    {QStringLiteral("--help")},
    {QStringLiteral("--version")},
};

TEST(FyearHelp, HelpDescribesEveryOptionTheWindowlessContractAndEveryExitStatus)
{
    const Ran r = fyear({QStringLiteral("--help")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QString());
    EXPECT_TRUE(r.out.startsWith(CommandLine::usage()));
    // Each option opens a line of the option list, alone or after another.
    const qsizetype from = r.out.indexOf(QStringLiteral("Options:\n"));
    // The option list runs from "Options:" to the first blank line after it. If no blank line
    // follows, indexOf gives -1 and mid takes the rest of the text.
    const QString options = r.out.mid(from, r.out.indexOf(QStringLiteral("\n\n"), from) - from);
    for (const QStringList& line : EveryOption) {
        // Each sample line must also parse without error, so the list cannot name an option the
        // parser refuses.
        EXPECT_EQ(CommandLine::parse(QStringList{QStringLiteral("fyear")} + line).error, QString())
            << line.join(u' ').toStdString();
        // Picks the option the line is about. For {"--program-folder", "/srv/mivra"} the last word
        // is a value, so the first word is taken. For {"--no-window", "--update", "--if-due"} the
        // last word, "--if-due", is taken.
        const QString option = line.size() > 1 && !line.last().startsWith(u'-') ? line.first() : line.last();
        // Matches a line with a two-space indent, any aliases each written "--name, ", then the
        // option followed by a space or comma. This way "--update" is not found inside a longer
        // option's name.
        const QRegularExpression listed(QStringLiteral("\n  (--[a-z0-9-]+, )*") + QRegularExpression::escape(option)
                                        + QStringLiteral("[ ,]"));
        EXPECT_TRUE(listed.match(options).hasMatch()) << option.toStdString();
    }
    // The exit statuses 0 to 3 must each open an indented line. The listing's formats, such as
    // Statement<TAB>sql, must be described as well.
    for (const char* words : {"Exit status:\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "standard error", "next",
                              "Statement<TAB>sql", "After<TAB>"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(words))) << words;
    // Where the settings really are on this platform: the registry on
    // Windows, which has neither XDG_CONFIG_HOME nor manual pages.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Per-user settings: ") + UserSettingsStore::placeForHelp() + u'.'));
#ifdef Q_OS_WIN
    // The Windows text names the registry key and neither the XDG variable nor a manual page.
    EXPECT_TRUE(r.out.contains(QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\fyear")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("XDG_CONFIG_HOME")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("fyear(1)")));
#else
    EXPECT_TRUE(r.out.contains(QStringLiteral("$XDG_CONFIG_HOME/fyear/")));
#endif
}

TEST(FyearHelp, VersionNamesTheProgramAndItsVersion)
{
    const Ran r = fyear({QStringLiteral("--version")});
    EXPECT_EQ(r.status, 0);
    // The output is exactly one line: the name, a space, the version and a newline.
    EXPECT_EQ(r.out, QStringLiteral("fyear " FYEAR_VERSION "\n"));
    EXPECT_EQ(r.err, QString());
}

TEST(FyearHelp, AWrongCommandLineGivesOneLineTheUsageAndStatusTwo)
{
    // The cases cover unknown options, a stray word, --update without --no-window, --if-due
    // without --update, --if-due together with --dry-run, --program-folder with no value and
    // --backup-window with --no-window. Even with --help, an unknown option is refused.
    const QList<QStringList> wrong = {
        {QStringLiteral("--bogus")},
        {QStringLiteral("-x")},
        {QStringLiteral("extra")},
        {QStringLiteral("--help"), QStringLiteral("--bogus")},
        {QStringLiteral("--no-window"), QStringLiteral("--vel"), QStringLiteral("--ka5")},
        {QStringLiteral("--update")},
        {QStringLiteral("--no-window"), QStringLiteral("--if-due")},
        {QStringLiteral("--no-window"), QStringLiteral("--update"), QStringLiteral("--if-due"),
         QStringLiteral("--dry-run")},
        {QStringLiteral("--program-folder")},
        {QStringLiteral("--backup-window"), QStringLiteral("--no-window")},
    };
    for (const QStringList& arguments : wrong) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Ran r = fyear(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, QString());
        // The error must be a non-empty first line, and everything after that line must be exactly
        // the usage text.
        const qsizetype end = r.err.indexOf(u'\n');
        ASSERT_GT(end, 0);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("fyear: "))) << r.err.toStdString();
        EXPECT_EQ(r.err.mid(end + 1), CommandLine::usage());
    }
    // The wording for an unknown option is fixed, and it names the option.
    EXPECT_TRUE(fyear({QStringLiteral("--bogus")}).err.startsWith(QStringLiteral("fyear: unknown option --bogus\n")));
}

TEST(FyearHelp, TheManualPageHasEveryOptionFilesAndExamples)
{
    QFile page(QStringLiteral(FYEAR_SOURCE_DIR "/packaging/fyear.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // roff writes a hyphen in an option as \-.
    const QString text = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // Only words starting with "--" are checked, so values such as /srv/mivra are skipped.
    for (const QStringList& line : EveryOption) {
        for (const QString& option : line) {
            if (option.startsWith(QStringLiteral("--"))) {
                EXPECT_TRUE(text.contains(option)) << option.toStdString();
            }
        }
    }
    for (const char* section : {".SH OPTIONS", ".SH EXIT STATUS", ".SH FILES", ".SH EXAMPLES", "--if-due",
                                "Persistent", "crontab", "/Layouts/DBBackup.dll", "/Report/BackUpPath.dll",
                                "fyear-window"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(section))) << section;
}

// The page as man shows it: the listing's escapes read as the listing writes
// them, one backslash each.
TEST(FyearHelp, TheManualPageShowsTheListingsEscapesAsWritten)
{
    // Renders the page as plain ASCII. The -P-cbou options turn off escape sequences and the
    // overstrikes for bold and underline, so the text can be compared as plain characters.
    QProcess groff;
    groff.start(QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-Tascii"), QStringLiteral("-P-cbou"),
                                          QStringLiteral(FYEAR_SOURCE_DIR "/packaging/fyear.1")});
    // If groff cannot be started, the wait fails here with a hint to install it.
    ASSERT_TRUE(groff.waitForFinished(30000)) << "groff (groff-base) is needed";
    ASSERT_EQ(groff.exitCode(), 0) << groff.readAllStandardError().toStdString();
    // Hyphenation at a line's end undone, then every run of blanks one space.
    const QString shown =
        QString::fromUtf8(groff.readAllStandardOutput()).replace(QStringLiteral("-\n"), QString()).simplified();
    EXPECT_TRUE(shown.contains(
        QStringLiteral("a TAB is written \\t, a carriage return \\r and a line feed \\n; everything else")))
        << shown.toStdString();
    // The example settings text must show its \n escapes literally, one backslash each, inside the
    // quotes.
    EXPECT_TRUE(shown.contains(QStringLiteral("'PROGRAM_FOLDER=/srv/mivra\\nOPTIONS=\\n'"))) << shown.toStdString();
}

} // namespace
} // namespace fyear
