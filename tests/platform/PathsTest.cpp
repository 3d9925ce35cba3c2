/*
 * Table-driven checks of the path helpers on paths written with backslashes, slashes or both, plus
 * drive-letter detection and the platform-dependent shown form. Each PathCase row gives the
 * expected normalized form, parent folder, file name and absoluteness, and one parameterised test
 * checks all four.
 */
#include "platform/Paths.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// Only normalized has its separators rewritten; parent keeps the input's separators as written,
// for example "C:\Prog/Layouts".
struct PathCase {
    const char* name;
    const char* path;
    const char* normalized;
    const char* parent;
    const char* fileName;
    bool absolute;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << '"' << c.path << '"';
}

class PathsTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathsTable, SplitsAndNormalizesWithBothSeparators)
{
    const PathCase& c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(paths::normalized(path), QString::fromUtf8(c.normalized));
    EXPECT_EQ(paths::parentFolderName(path), QString::fromUtf8(c.parent));
    EXPECT_EQ(paths::fileNameOf(path), QString::fromUtf8(c.fileName));
    EXPECT_EQ(paths::isAbsolute(path), c.absolute);
}

// A trailing separator is kept by normalized but skipped when finding the parent and the file, so
// "/a/b/" gives "/a" and "b". A root has an empty parent and an empty file name. The leading "\\"
// of a share survives as "//", while other doubled separators collapse to one. "C:x" is not
// absolute and is not split at its colon.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathsTable,
    ::testing::Values(
        PathCase{"DriveFolderAndFile", R"(E:\Records\Data.mdb)", "E:/Records/Data.mdb", R"(E:\Records)", "Data.mdb", true},
        PathCase{"PosixFolderAndFile", "/a/b/c", "/a/b/c", "/a/b", "c", true},
        // The program folder followed by a literal with the other separator.
        PathCase{"ProgramFolderThenSlashes", R"(C:\Prog/Layouts/DBID.dll)", "C:/Prog/Layouts/DBID.dll", R"(C:\Prog/Layouts)", "DBID.dll", true},
        PathCase{"PosixFolderThenBackslashes", R"(/opt/prog\Layouts\DBType.dll)", "/opt/prog/Layouts/DBType.dll", R"(/opt/prog\Layouts)", "DBType.dll", true},
        PathCase{"FileNameAlone", "Data.mdb", "Data.mdb", "", "Data.mdb", false},
        PathCase{"FolderInADriveRoot", R"(C:\weekly)", "C:/weekly", R"(C:\)", "weekly", true},
        PathCase{"DriveRoot", R"(C:\)", "C:/", "", "", true},
        PathCase{"FileInTheRoot", "/x", "/x", "/", "x", true},
        PathCase{"Root", "/", "/", "", "", true},
        PathCase{"TrailingSeparator", "/a/b/", "/a/b/", "/a", "b", true},
        PathCase{"DoubledSeparators", R"(a\\b//c)", "a/b/c", R"(a\\b)", "c", false},
        PathCase{"NetworkShare", R"(\\server\share\f.bak)", "//server/share/f.bak", R"(\\server\share)", "f.bak", true},
        PathCase{"DriveRelative", "C:x", "C:x", "", "C:x", false},
        PathCase{"Empty", "", "", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only an ASCII letter counts. A digit or an accented letter before ":" is refused, and so is a
// lone letter without the colon.
TEST(Paths, DriveLetterIsAnAsciiLetterAndAColon)
{
    EXPECT_TRUE(paths::hasDriveLetter(QStringLiteral("c:")));
    EXPECT_TRUE(paths::hasDriveLetter(QStringLiteral("Z:\\x")));
    EXPECT_FALSE(paths::hasDriveLetter(QStringLiteral("1:")));
    EXPECT_FALSE(paths::hasDriveLetter(QStringLiteral("\u00e9:")));
    EXPECT_FALSE(paths::hasDriveLetter(QStringLiteral("c")));
}

// Shown paths: "/" throughout where the platform writes "/", untouched on
// Windows, where "\" is the platform's own separator.
TEST(Paths, ShownPathUsesThePlatformsSeparator)
{
    const struct {
        const char* path;
        const char* elsewhere;
    } cases[] = {
        {R"(/srv/mivra\Data.mdb)", "/srv/mivra/Data.mdb"},
        {R"(/srv/mivra\Backup\Data_2024.mdb)", "/srv/mivra/Backup/Data_2024.mdb"},
        {"/srv/mivra/Data.mdb", "/srv/mivra/Data.mdb"},
        {R"(/srv/mivra/\Data.mdb)", "/srv/mivra/Data.mdb"},
        {R"(C:\Mivra\Data.mdb)", "C:/Mivra/Data.mdb"},
        {"Data.mdb", "Data.mdb"},
        {"", ""},
    };
    // On Windows the input comes back unchanged. Elsewhere every backslash becomes "/", and a "/\"
    // pair collapses to one separator, as in "/srv/mivra/\Data.mdb".
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
#ifdef Q_OS_WIN
        EXPECT_EQ(paths::shownPath(path), path) << c.path;
#else
        EXPECT_EQ(paths::shownPath(path), QString::fromUtf8(c.elsewhere)) << c.path;
#endif
    }
}

} // namespace
} // namespace fyear
