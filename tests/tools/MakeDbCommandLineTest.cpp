/*
 * Tests fyear_make_db's command line in two ways. MakeDbCommandLine::parse is called directly to
 * check the outcome, the error text and the parsed rows of refused and accepted option lists. The
 * built program is also copied under a temporary folder and run, and its exit status and the
 * starts of its output and error streams are checked. One test holds the options listed by --help
 * against the entries of the manual page.
 */
#include "make_db/MakeDbCommandLine.h"

#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// parse expects the program's name first, as argv holds it, so the cases give only their options
// and this puts the name in front.
MakeDbCommandLine parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("fyear_make_db"));
    return MakeDbCommandLine::parse(arguments);
}

using Outcome = MakeDbCommandLine::Outcome;

// One command line that must be refused; name labels the test instance and is what PrintTo shows.
struct RefusedCase {
    const char* name;
    QStringList arguments;
    Outcome outcome;
    QString error; // empty: any text
};

// Lets GoogleTest name a case in its failure messages instead of printing its raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MakeDbCommandLineRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(MakeDbCommandLineRefused, NamesWhatIsWrong)
{
    const RefusedCase& c = GetParam();
    const MakeDbCommandLine command = parse(c.arguments);
    EXPECT_EQ(command.outcome, c.outcome);
    // An empty expected error leaves the wording open but still demands that some reason is given.
    if (c.error.isEmpty())
        EXPECT_FALSE(command.error.isEmpty());
    else
        EXPECT_EQ(command.error, c.error);
}

// Shared by the parser cases and the program runs, since the same text must reach the program's
// standard error.
const QString EitherTarget = QStringLiteral("Give either --file or --server-folder (see --help).");
const QString BadYears = QStringLiteral("--years needs a positive number and --next-start a date.");

// Refused covers a readable option list with a wrong combination or value, and Unreadable an
// unknown option or an option without its value. A row must have exactly nine comma-separated
// values, and a bad flag, date or number in one is refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeDbCommandLineRefused,
    ::testing::Values(
        RefusedCase{"NoTarget", {"--years", "2", "--next-start", "2027-04-01"}, Outcome::Refused, EitherTarget},
        RefusedCase{"BothTargets", {"--file", "a.mdb", "--server-folder", "srv", "--database", "D"}, Outcome::Refused,
                    EitherTarget},
        RefusedCase{"ServerWithoutDatabase", {"--server-folder", "srv"}, Outcome::Refused,
                    QStringLiteral("--server-folder needs --database.")},
        RefusedCase{"LoginWithoutColon", {"--server-folder", "srv", "--database", "D", "--login", "sa"},
                    Outcome::Refused, QStringLiteral("--login must be user:password.")},
        RefusedCase{"LoginWithoutUser", {"--server-folder", "srv", "--database", "D", "--login", ":pw"},
                    Outcome::Refused, QStringLiteral("--login must be user:password.")},
        RefusedCase{"YearsWithoutStart", {"--file", "a.mdb", "--years", "3"}, Outcome::Refused, BadYears},
        RefusedCase{"StartWithoutYears", {"--file", "a.mdb", "--next-start", "2027-04-01"}, Outcome::Refused,
                    BadYears},
        RefusedCase{"ZeroYears", {"--file", "a.mdb", "--years", "0", "--next-start", "2027-04-01"}, Outcome::Refused,
                    BadYears},
        RefusedCase{"StartNotADate", {"--file", "a.mdb", "--years", "2", "--next-start", "soon"}, Outcome::Refused,
                    BadYears},
        RefusedCase{"RowOfEightValues", {"--file", "a.mdb", "--row", "1,2027-04-01,2028-03-31,,/27-28,True,C,False"},
                    Outcome::Refused,
                    QStringLiteral("Not a row of nine values: 1,2027-04-01,2028-03-31,,/27-28,True,C,False")},
        RefusedCase{"RowWithABadFlag", {"--file", "a.mdb", "--row", "1,2027-04-01,2028-03-31,,T,Yes,C,0,0"},
                    Outcome::Refused, QString()},
        RefusedCase{"RowWithABadDate", {"--file", "a.mdb", "--row", "1,someday,2028-03-31,,T,1,C,0,0"},
                    Outcome::Refused, QString()},
        RefusedCase{"RowWithoutANumber", {"--file", "a.mdb", "--row", "x,2027-04-01,2028-03-31,,T,1,C,0,0"},
                    Outcome::Refused, QString()},
        RefusedCase{"UnknownOption", {"--file", "a.mdb", "--colour", "red"}, Outcome::Unreadable, QString()},
        RefusedCase{"MissingValue", {"--file"}, Outcome::Unreadable, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// --help and --version win over whatever else is given, even over a line that alone would be
// refused, such as --years 0 without a target.
TEST(MakeDbCommandLine, HelpAndVersionAskForTheirTextWhateverElseIsGiven)
{
    for (const QStringList& arguments : QList<QStringList>{{"--help"}, {"--file", "a.mdb", "--help"}}) {
        const MakeDbCommandLine command = parse(arguments);
        EXPECT_EQ(command.outcome, Outcome::Help) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(command.helpText.contains(QStringLiteral("--server-folder"))) << command.helpText.toStdString();
    }
    for (const QStringList& arguments : QList<QStringList>{{"--version"}, {"--version", "--years", "0"}}) {
        const MakeDbCommandLine command = parse(arguments);
        EXPECT_EQ(command.outcome, Outcome::Version) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(command.error.isEmpty()) << command.error.toStdString();
    }
    // FYEAR_VERSION is a literal the build defines and joins to the text, so the check follows the
    // version being built.
    EXPECT_EQ(MakeDbCommandLine::versionText(), QStringLiteral("fyear_make_db " FYEAR_VERSION "\n"));
}

// Every option --help describes, and none other, has its entry in the manual page.
TEST(MakeDbCommandLine, TheManualPageListsEveryOption)
{
    // FYEAR_SOURCE_DIR comes from the build, so the page is read from the source tree and not from
    // an installed copy.
    QFile file(QStringLiteral(FYEAR_SOURCE_DIR "/packaging/fyear_make_db.1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // roff writes a hyphen in an option as \-.
    const QString page = QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // An entry is a .TP line followed by a .B, .BI or .BR line; every dash-word on that line
    // counts, so "-h, --help" gives both.
    const QRegularExpression entry(QStringLiteral("\n\\.TP\n\\.B[IR]? ([^\n]+)"));
    QStringList described;
    for (auto match = entry.globalMatch(page); match.hasNext();) {
        const QString line = match.next().captured(1);
        for (auto option = QRegularExpression(QStringLiteral("-[-a-z]+")).globalMatch(line); option.hasNext();)
            described << option.next().captured();
    }

    const QString help = parse({"--help"}).helpText;
    // Only the text after "Options:" is scanned, so option-like words in the usage line above it
    // are not taken for options.
    const qsizetype from = help.indexOf(QStringLiteral("\nOptions:\n"));
    ASSERT_GE(from, 0) << help.toStdString();
    QStringList offered;
    // On Windows the help option also answers to "-?", which the page, a
    // Linux manual, leaves out.
    const QRegularExpression option(QStringLiteral("^  (?:-\\?, )?(-[-a-z]+)(, (--[-a-z]+))?"),
                                    QRegularExpression::MultilineOption);
    for (auto match = option.globalMatch(help.mid(from)); match.hasNext();) {
        const auto found = match.next();
        offered << found.captured(1);
        if (found.hasCaptured(3))
            offered << found.captured(3);
    }
    // These known options prove that the pattern still reads the help, so a broken pattern fails
    // here with the help text shown instead of as two differing lists.
    for (const char* known : {"-h", "--help", "--version", "--file", "--pad-mib"})
        ASSERT_TRUE(offered.contains(QLatin1String(known))) << known << " not read from:\n" << help.toStdString();
    // Sorting lets the page and the help order their options differently; duplicates are kept, so
    // an option listed twice in only one of them fails.
    offered.sort();
    described.sort();
    EXPECT_EQ(described, offered);
}

TEST(MakeDbCommandLine, FileWithGeneratedYearsAndRows)
{
    // Three generated years before 01/Apr/2027 plus two explicit rows give five rows. Dates are
    // read both as 2030-04-01 and as 31/Mar/2031, values are trimmed of spaces, and flags are read
    // as true, 1, False, 0 or TRUE.
    const MakeDbCommandLine command =
        parse({"--file", "/tmp/Data.mdb", "--years", "3", "--next-start", "01/Apr/2027", "--company", "X",
               "--row", "9, 2030-04-01 ,31/Mar/2031,,/30-31,true,C2,1,False", "--row",
               "10,2031-04-01,2032-03-31,2031-04-01,/31-32,0,,False,TRUE", "--identity", "--replace"});
    ASSERT_EQ(command.outcome, Outcome::Create) << command.error.toStdString();
    EXPECT_FALSE(command.toServer);
    EXPECT_EQ(command.file, QStringLiteral("/tmp/Data.mdb"));
    EXPECT_EQ(command.kind, FinancialYearDatabase::SessionIdKind::Identity);
    EXPECT_TRUE(command.replace);
    ASSERT_EQ(command.rows.size(), 5);
    // The generated years end the day before the next start, the last active.
    EXPECT_EQ(command.rows[0].sessionId, 1);
    EXPECT_EQ(command.rows[2].sdofy, QDate(2026, 4, 1));
    EXPECT_EQ(command.rows[2].edofy, QDate(2027, 3, 31));
    EXPECT_TRUE(command.rows[2].isActive);
    EXPECT_FALSE(command.rows[1].isActive);
    EXPECT_EQ(command.rows[2].companyCode, QStringLiteral("X"));

    // The nine values of a row are, in order: sessionId, sdofy, edofy, odofy, tag, isActive,
    // companyCode, isFreshCounterStart and isDatabaseBreak.
    const FinancialYearRow& row = command.rows[3];
    EXPECT_EQ(row.sessionId, 9);
    EXPECT_EQ(row.sdofy, QDate(2030, 4, 1));
    EXPECT_EQ(row.edofy, QDate(2031, 3, 31));
    EXPECT_TRUE(row.odofy.isNull()); // an empty date is stored as null
    EXPECT_EQ(row.tag, QStringLiteral("/30-31"));
    EXPECT_TRUE(row.isActive);
    EXPECT_EQ(row.companyCode, QStringLiteral("C2"));
    EXPECT_TRUE(row.isFreshCounterStart);
    EXPECT_FALSE(row.isDatabaseBreak);

    const FinancialYearRow& last = command.rows[4];
    EXPECT_EQ(last.odofy, QDate(2031, 4, 1));
    EXPECT_FALSE(last.isActive);
    EXPECT_TRUE(last.companyCode.isEmpty());
    EXPECT_TRUE(last.isDatabaseBreak);
}

TEST(MakeDbCommandLine, ServerFolderWithLoginAndDefaults)
{
    // The password holds a colon and a semicolon on purpose, to show that only the first colon
    // separates it from the user.
    MakeDbCommandLine command =
        parse({"--server-folder", "/srv/db", "--database", "Records", "--login", "admin:p:w;d"});
    ASSERT_EQ(command.outcome, Outcome::Create) << command.error.toStdString();
    EXPECT_TRUE(command.toServer);
    EXPECT_EQ(command.serverFolder, QStringLiteral("/srv/db"));
    EXPECT_EQ(command.database, QStringLiteral("Records"));
    EXPECT_EQ(command.userId, QStringLiteral("admin"));
    EXPECT_EQ(command.password, QStringLiteral("p:w;d")); // split at the first colon
    EXPECT_EQ(command.kind, FinancialYearDatabase::SessionIdKind::Plain);
    EXPECT_FALSE(command.replace);
    EXPECT_TRUE(command.rows.isEmpty());

    // Without --login a fixed default user and password are used, and generated rows without
    // --company get the company code C.
    command = parse({"--server-folder", "/srv/db", "--database", "Records", "--years", "1", "--next-start",
                     "2027-04-01"});
    ASSERT_EQ(command.outcome, Outcome::Create) << command.error.toStdString();
    EXPECT_EQ(command.userId, QStringLiteral("sa"));
    EXPECT_EQ(command.password, QStringLiteral("qovnd"));
    ASSERT_EQ(command.rows.size(), 1);
    EXPECT_EQ(command.rows[0].companyCode, QStringLiteral("C"));
}

// The program itself, started under a path of its own: its usage names it as
// fyear_make_db, a wrong command line ends with status 2, and a database
// whose folder does not exist is refused with status 1, no folder made.
struct RunCase {
    const char* name;
    QStringList arguments; // "@" stands for the temporary folder
    int status;
    QString errorStart;  // what standard error begins with
    QString outputStart; // what standard output begins with
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class MakeDbProgram : public ::testing::TestWithParam<RunCase> {};

TEST_P(MakeDbProgram, AnswersWithItsOwnNameAndStatus)
{
    const RunCase& c = GetParam();
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // The copy sits in a folder named started-as, so the checks below can show that the program
    // names itself fyear_make_db and not by the path it was started from.
    const QString program = temporary.filePath(QStringLiteral("started-as/fyear_make_db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(program).absolutePath()));
    // FYEAR_MAKE_DB is the built program's path as the build defines it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(FYEAR_MAKE_DB), program));
    QStringList arguments;
    for (const QString& argument : c.arguments)
        arguments << QString(argument).replace(u'@', temporary.path());
    QProcess run;
    run.start(program, arguments);
    // A hung program fails its case after 30 seconds instead of holding up the rest of the suite.
    ASSERT_TRUE(run.waitForFinished(30000));
    // Lines end as the platform ends them in text (CR LF on Windows), and
    // paths are shown with its separators.
    const auto text = [](const QByteArray& bytes) {
        return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    const QString output = text(run.readAllStandardOutput());
    // The temporary path is replaced by @ in both native and forward-slash form, so the expected
    // texts name it the same way on every platform.
    const QString error = text(run.readAllStandardError())
                              .replace(QDir::toNativeSeparators(temporary.path()), QStringLiteral("@"))
                              .replace(temporary.path(), QStringLiteral("@"));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), c.status) << error.toStdString();
    EXPECT_TRUE(error.startsWith(c.errorStart)) << error.toStdString();
    EXPECT_TRUE(output.startsWith(c.outputStart)) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("started-as"))) << output.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("started-as"))) << error.toStdString();
    // Checked for every case: no run, FolderMissing among them, may create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(temporary.filePath(QStringLiteral("missing"))));
}

// NoArguments and UnknownOption end with status 2, their reason followed by the usage on standard
// error. FolderMissing ends with status 1 and shows the path with native separators. Help and
// Created end with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeDbProgram,
    ::testing::Values(
        RunCase{"Help", {"--help"}, 0, QString(), QStringLiteral("Usage: fyear_make_db [options]\n")},
        RunCase{"NoArguments", {}, 2, EitherTarget + QStringLiteral("\nUsage: fyear_make_db --file "), QString()},
        RunCase{"UnknownOption", {"--colour"}, 2, QStringLiteral("Unknown option 'colour'.\nUsage: fyear_make_db "),
                QString()},
        RunCase{"FolderMissing", {"--file", "@/missing/deeper/Data.mdb", "--years", "2", "--next-start", "2027-04-01"},
                1,
                QStringLiteral("The folder @") + QDir::toNativeSeparators(QStringLiteral("/missing/deeper"))
                    + QStringLiteral(" does not exist"),
                QString()},
        RunCase{"Created", {"--file", "@/Data.mdb", "--years", "2", "--next-start", "2027-04-01"}, 0, QString(),
                QString()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fyear
