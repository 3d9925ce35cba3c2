/*
 * Checks CommandLine::parse over every option: the mode chosen by --no-window, --backup-window and
 * --backup; the options that need others or exclude each other; the exact one-line error texts;
 * Qt's own options passed through to the window; and the quoting of commands printed for the
 * operator. A local parse helper adds the program name, so each case lists only its options. An
 * accepted line has an empty error.
 */
#include "app/CommandLine.h"
#include "platform/MenuEntries.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// This file includes no printer of its own: the one every test binary gets
// makes a failed comparison of texts show the texts.
TEST(TestPrinting, AQStringPrintsAsItsText)
{
    // The text is printed inside double quotes with each backslash kept as a single character.
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("C:\\Prog\\Data.mdb")), "\"C:\\Prog\\Data.mdb\"");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("\u00e9")}),
              "{ \"a\", \"\u00e9\" }");
}

// Puts "fyear" first as the program name and decodes each argument as UTF-8.
CommandLine parse(std::initializer_list<const char*> arguments)
{
    QStringList list{QStringLiteral("fyear")};
    for (const char* a : arguments)
        list << QString::fromUtf8(a);
    return CommandLine::parse(list);
}

TEST(CommandLine, NothingOpensTheWindowOnTheProgramsOwnFolder)
{
    // An empty programFolder stands for the program's own folder; the Application test resolves it
    // to the application's folder.
    const CommandLine line = parse({});
    EXPECT_EQ(line.error, QString());
    EXPECT_EQ(line.mode, CommandLine::Mode::Window);
    EXPECT_EQ(line.programFolder, QString());
    EXPECT_EQ(line.version, CommandLine::Version::Automatic);
    EXPECT_FALSE(line.update);
}

TEST(CommandLine, TakesEveryDocumentedForm)
{
    CommandLine line = parse({"--program-folder", "/srv/mivra"});
    EXPECT_EQ(line.mode, CommandLine::Mode::Window);
    EXPECT_EQ(line.programFolder, QStringLiteral("/srv/mivra"));

    // Both "--program-folder value" and "--program-folder=value" are taken, and the options may
    // come in any order.
    line = parse({"--no-window", "--program-folder=/srv/mivra", "--ka5", "--update"});
    EXPECT_EQ(line.error, QString());
    EXPECT_EQ(line.mode, CommandLine::Mode::Windowless);
    EXPECT_EQ(line.programFolder, QStringLiteral("/srv/mivra"));
    EXPECT_EQ(line.version, CommandLine::Version::Ka5);
    EXPECT_TRUE(line.update);

    // --vel before --no-window is accepted, so the version check does not depend on order.
    line = parse({"--vel", "--no-window"});
    EXPECT_EQ(line.mode, CommandLine::Mode::Windowless);
    EXPECT_EQ(line.version, CommandLine::Version::Vel);

    EXPECT_EQ(parse({"--backup-window"}).mode, CommandLine::Mode::BackupWindow);
    // --backup with --no-window chooses BackupWindowless, and --program-folder still takes its
    // value x.
    EXPECT_EQ(parse({"--no-window", "--backup", "--program-folder", "x"}).mode,
              CommandLine::Mode::BackupWindowless);
    EXPECT_TRUE(parse({"--help"}).help);
}

// Qt's standard options reach the window's Qt as given, with one dash or
// two, a value after them or after "="; without a window they are refused.
TEST(CommandLine, TheWindowsTakeQtsOwnOptions)
{
    struct Case {
        std::initializer_list<const char*> arguments;
        CommandLine::Mode mode;
        QStringList qtOptions;
    };
    // qtOptions keeps the Qt arguments exactly as given and in order, values included. The
    // program's own options, such as --program-folder, are left out of it.
    const Case taken[] = {
        {{"-style", "Fusion"}, CommandLine::Mode::Window, {"-style", "Fusion"}},
        {{"--style=Fusion", "--program-folder", "/srv/mivra"}, CommandLine::Mode::Window, {"--style=Fusion"}},
        {{"-platform", "offscreen", "-reverse"}, CommandLine::Mode::Window, {"-platform", "offscreen", "-reverse"}},
        {{"--backup-window", "--platform", "offscreen"}, CommandLine::Mode::BackupWindow, {"--platform", "offscreen"}},
    };
    for (const Case& c : taken) {
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.error, QString()) << c.qtOptions.join(u' ').toStdString();
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.qtOptions, c.qtOptions);
    }
    // Without a window, any Qt option is an error that names the option.
    EXPECT_EQ(parse({"--no-window", "-style", "Fusion"}).error,
              QStringLiteral("-style is an option of the window; it has no use without one."));
    EXPECT_EQ(parse({"-platform"}).error, QStringLiteral("-platform needs a value."));
    EXPECT_EQ(parse({"--platform=offscreen"}).error, QStringLiteral("unknown option --platform=offscreen"));
    // A single-dash word that is not one of Qt's options is refused as unknown.
    EXPECT_EQ(parse({"-colour", "red"}).error, QStringLiteral("unknown option -colour"));
}

TEST(CommandLine, RefusesWhatDoesNotFitTogether)
{
    // Each line breaks one rule: two versions, a version or --update or --backup without
    // --no-window, both window modes, backup with update, a missing or empty folder, an unknown
    // option, or a stray argument.
    for (auto args : {std::initializer_list<const char*>{"--vel", "--ka5", "--no-window"},
                      {"--vel"},
                      {"--update"},
                      {"--backup"},
                      {"--backup-window", "--no-window"},
                      {"--no-window", "--backup", "--update"},
                      {"--program-folder"},
                      {"--program-folder="},
                      {"--program-folder", "--no-window"},
                      {"--no-window", "--program-folder", "--vel"},
                      {"--bogus"},
                      {"extra"}}) {
        const CommandLine line = parse(args);
        // Streams the first argument so that a failure shows which case broke.
        EXPECT_FALSE(line.error.isEmpty()) << *args.begin();
    }
    // An option where the folder should be is not taken for one.
    EXPECT_EQ(parse({"--program-folder", "--no-window"}).error, QStringLiteral("--program-folder needs a folder."));
}

TEST(CommandLine, TheScheduledRunAndTheDryRunGoWithAWindowlessUpdate)
{
    // --if-due is accepted only together with --no-window --update.
    CommandLine line = parse({"--no-window", "--update", "--if-due", "--ka5"});
    EXPECT_EQ(line.error, QString());
    EXPECT_TRUE(line.ifDue);
    EXPECT_FALSE(line.dryRun);
    line = parse({"--dry-run", "--update", "--no-window"});
    EXPECT_EQ(line.error, QString());
    EXPECT_TRUE(line.dryRun);

    for (auto args : {std::initializer_list<const char*>{"--no-window", "--if-due"},
                      {"--no-window", "--dry-run"},
                      {"--update", "--dry-run"},
                      {"--if-due"},
                      {"--no-window", "--backup", "--if-due"},
                      {"--no-window", "--update", "--if-due", "--dry-run"}}) {
        const CommandLine refused = parse(args);
        EXPECT_FALSE(refused.error.isEmpty()) << *args.begin();
        // Every refusal is a single line.
        EXPECT_FALSE(refused.error.contains(u'\n'));
    }
    // When --if-due and --dry-run are both given, their mutual exclusion is the error reported.
    EXPECT_EQ(parse({"--no-window", "--update", "--if-due", "--dry-run"}).error,
              QStringLiteral("--if-due and --dry-run exclude each other."));
    EXPECT_TRUE(parse({"--version"}).showVersion);
    // catchUp stays false unless --catch-up is given.
    EXPECT_FALSE(parse({"--no-window", "--update"}).catchUp);
    EXPECT_EQ(parse({"-z"}).error, QStringLiteral("unknown option -z"));
    EXPECT_EQ(parse({"extra"}).error, QStringLiteral("unexpected argument extra"));
}

TEST(CommandLine, TheCatchUpGoesWithAWindowlessUpdateAndTheDryRunButNotTheScheduledRun)
{
    const struct {
        std::initializer_list<const char*> args;
        bool dryRun;
    } taken[] = {{{"--no-window", "--update", "--catch-up"}, false},
                 {{"--catch-up", "--ka5", "--update", "--no-window"}, false},
                 {{"--no-window", "--update", "--catch-up", "--dry-run"}, true}};
    // Each accepted catch-up line is windowless with update set and ifDue clear. dryRun follows
    // whether --dry-run was given.
    for (const auto& c : taken) {
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.error, QString()) << *c.args.begin();
        EXPECT_EQ(line.mode, CommandLine::Mode::Windowless);
        EXPECT_TRUE(line.update);
        EXPECT_TRUE(line.catchUp);
        EXPECT_FALSE(line.ifDue);
        EXPECT_EQ(line.dryRun, c.dryRun);
    }

    // When several rules break, these cases fix which message wins. For example, {--no-window,
    // --catch-up, --dry-run} reports the dry-run rule rather than the catch-up rule, and
    // {--update, --catch-up} reports the --no-window rule first.
    const struct {
        std::initializer_list<const char*> args;
        const char* error;
    } refused[] = {
        {{"--no-window", "--catch-up"}, "--catch-up goes with --no-window --update only."},
        {{"--no-window", "--catch-up", "--dry-run"}, "--if-due and --dry-run go with --no-window --update only."},
        {{"--no-window", "--backup", "--catch-up"}, "--catch-up goes with --no-window --update only."},
        {{"--catch-up"}, "--catch-up goes with --no-window --update only."},
        {{"--update", "--catch-up"}, "--vel, --ka5 and --update go with --no-window only."},
        {{"--no-window", "--update", "--catch-up", "--if-due"}, "--catch-up and --if-due exclude each other."},
        {{"--no-window", "--update", "--if-due", "--catch-up", "--dry-run"}, "--if-due and --dry-run exclude each other."},
    };
    for (const auto& c : refused)
        EXPECT_EQ(parse(c.args).error, QString::fromUtf8(c.error)) << c.error;
    // The usage and help texts must list the catch-up form so the operator can find it.
    EXPECT_TRUE(CommandLine::usage().contains(QStringLiteral("--update --catch-up [--dry-run]")));
    EXPECT_TRUE(CommandLine::helpText().contains(QStringLiteral("  --catch-up ")));
}

TEST(CommandLine, TheRestoreTakesAFileGoesWithoutAWindowAndMayBeADryRun)
{
    const struct {
        std::initializer_list<const char*> args;
        const char* file;
        bool dryRun;
        CommandLine::Version version;
    } taken[] = {
        {{"--no-window", "--restore", "/srv/mivra/01042026090000_Data.mdb"}, "/srv/mivra/01042026090000_Data.mdb", false,
         CommandLine::Version::Automatic},
        {{"--restore=it's here.mdb", "--dry-run", "--no-window", "--ka5"}, "it's here.mdb", true,
         CommandLine::Version::Ka5},
        {{"--no-window", "--vel", "--restore", "-odd name.mdb"}, "-odd name.mdb", false, CommandLine::Version::Vel},
    };
    // After --restore, a value beginning with a single dash, such as "-odd name.mdb", is taken as
    // the file. The "=" form keeps spaces and quotes.
    for (const auto& c : taken) {
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.error, QString()) << c.file;
        EXPECT_EQ(line.mode, CommandLine::Mode::Windowless);
        EXPECT_TRUE(line.restore);
        EXPECT_EQ(line.restoreFile, QString::fromUtf8(c.file));
        EXPECT_EQ(line.dryRun, c.dryRun);
        EXPECT_EQ(line.version, c.version);
        EXPECT_FALSE(line.update);
    }
    // Windowless mode alone does not turn restore on.
    EXPECT_FALSE(parse({"--no-window"}).restore);

    // A following --dry-run is not taken as the file. --if-due and --catch-up with --restore are
    // reported as the restore/update exclusion.
    const struct {
        std::initializer_list<const char*> args;
        const char* error;
    } refused[] = {
        {{"--no-window", "--restore"}, "--restore needs a backup file."},
        {{"--no-window", "--restore="}, "--restore needs a backup file."},
        {{"--no-window", "--restore", "--dry-run"}, "--restore needs a backup file."},
        {{"--restore", "x.mdb"}, "--restore goes with --no-window only."},
        {{"--backup-window", "--restore", "x.mdb"}, "--restore goes with --no-window only."},
        {{"--no-window", "--backup", "--restore", "x.mdb"}, "--restore goes with --no-window only."},
        {{"--no-window", "--update", "--restore", "x.mdb"}, "--restore and --update exclude each other."},
        {{"--no-window", "--restore", "x.mdb", "--if-due"}, "--restore and --update exclude each other."},
        {{"--no-window", "--restore", "x.mdb", "--catch-up"}, "--restore and --update exclude each other."},
    };
    for (const auto& c : refused)
        EXPECT_EQ(parse(c.args).error, QString::fromUtf8(c.error)) << c.error;
    // The usage and help texts must show the restore form with its optional dry run.
    EXPECT_TRUE(CommandLine::usage().contains(QStringLiteral("--restore FILE [--dry-run]")));
    EXPECT_TRUE(CommandLine::helpText().contains(QStringLiteral("  --restore FILE ")));
    // --restore-window names the menu entry this platform's package installs.
    EXPECT_TRUE(CommandLine::helpText().contains(QStringLiteral("menu entry \"%1\")").arg(menu_entries::restore())))
        << CommandLine::helpText().toStdString();
}

} // namespace
} // namespace fyear

namespace fyear {
namespace {

// A command printed for the operator names the installation and version the
// run was given, every word quoted so that it can be pasted as it stands.
TEST(CommandLine, ACommandForTheOperatorNamesTheInstallationAndVersionQuoted)
{
    using Shell = CommandLine::Shell;
    // Posix leaves a plain word bare and single-quotes anything else; an embedded ' becomes '\'',
    // so O'Neil turns into 'O'\''Neil...'. Cmd double-quotes anything that needs it and leaves
    // E:\Mivra bare, while each % becomes "^%" so it steps out of the quotes.
    const struct {
        const char* folder;
        const char* posix;
        const char* cmd;
    } cases[] = {
        {"/srv/c1", "/srv/c1", "/srv/c1"},
        {"/srv/Mivra office", "'/srv/Mivra office'", "\"/srv/Mivra office\""},
        {"/srv/O'Neil & Co", "'/srv/O'\\''Neil & Co'", "\"/srv/O'Neil & Co\""},
        {"/srv/$HOME`id`;x", "'/srv/$HOME`id`;x'", "\"/srv/$HOME`id`;x\""},
        {"E:\\Mivra", "'E:\\Mivra'", "E:\\Mivra"},
        {"E:\\100% Mivra", "'E:\\100% Mivra'", "\"E:\\100\"^%\" Mivra\""},
        {"/srv/caf\xc3\xa9", "'/srv/caf\xc3\xa9'", "\"/srv/caf\xc3\xa9\""},
    };
    // The same folder is checked in both shells, so each row shows how the two quoting rules
    // differ.
    for (const auto& c : cases) {
        const QString folder = QString::fromUtf8(c.folder);
        EXPECT_EQ(CommandLine::quoted(folder, Shell::Posix), QString::fromUtf8(c.posix)) << c.folder;
        EXPECT_EQ(CommandLine::quoted(folder, Shell::Cmd), QString::fromUtf8(c.cmd)) << c.folder;
    }

    // The parsed line includes --update and --if-due, yet the expected commands contain neither.
    // Only --no-window, the quoted folder and the version flag are written.
    CommandLine line = CommandLine::parse({QStringLiteral("fyear"), QStringLiteral("--no-window"),
                                           QStringLiteral("--ka5"), QStringLiteral("--update"),
                                           QStringLiteral("--if-due")});
    EXPECT_EQ(line.windowlessCommand(QStringLiteral("/srv/Mivra office"), Shell::Posix),
              QStringLiteral("fyear --no-window --program-folder '/srv/Mivra office' --ka5"));
    // Changing version on the parsed line directly changes the flag that gets written.
    line.version = CommandLine::Version::Vel;
    EXPECT_EQ(line.windowlessCommand(QStringLiteral("E:\\Mivra"), Shell::Cmd),
              QStringLiteral("fyear --no-window --program-folder E:\\Mivra --vel"));
    line.version = CommandLine::Version::Automatic;
    // Automatic writes no version flag, and /srv/c1 needs no quotes.
    EXPECT_EQ(line.windowlessCommand(QStringLiteral("/srv/c1"), Shell::Posix),
              QStringLiteral("fyear --no-window --program-folder /srv/c1"));
}

} // namespace
} // namespace fyear
