/*
 * Checks how DataFolder::choose picks the data folder from the program folder and the last line of
 * a path file. It runs once with Windows-shaped program folders and once with POSIX-shaped ones.
 * Each FolderCase holds both inputs, the expected folder and whether that folder came from the
 * path file. One parameterised test runs every row, and the lambda at the end of each suite turns
 * the row's name into the test's name.
 */
#include "environment/DataFolder.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// One row of the table. Its name becomes a gtest test name, so it may hold only letters, digits
// and underscores.
struct FolderCase {
    const char* name;
    QString programFolder;
    // A null QString stands for a path file with no line. The choice then falls back to the
    // program folder, and fromPathFile is false.
    QString lastLine;
    QString folder;
    // In every row below that has a line, this is true, even when the line is joined onto the
    // program folder.
    bool fromPathFile;
};

class DataFolderChoice : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderChoice, FollowsTheFormOfTheProgramFolder)
{
    const FolderCase& c = GetParam();
    // choose is static, so the only inputs are the two strings and no file system is consulted.
    const DataFolder chosen = DataFolder::choose(c.programFolder, c.lastLine);
    EXPECT_EQ(chosen.folder, c.folder);
    EXPECT_EQ(chosen.fromPathFile, c.fromPathFile);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DataFolderChoice,
    ::testing::Values(
        FolderCase{"NoLine", QStringLiteral("C:\\Prog"), QString(), QStringLiteral("C:\\Prog"), false},
        FolderCase{"SameDrive", QStringLiteral("C:\\Prog"), QStringLiteral("C:\\Mivra"), QStringLiteral("C:\\Mivra"), true},
        FolderCase{"SameDriveLowerCase", QStringLiteral("C:\\Prog"), QStringLiteral("c:\\mivra"), QStringLiteral("c:\\mivra"), true},
        FolderCase{"Relative", QStringLiteral("C:\\Prog"), QStringLiteral("Data2"), QStringLiteral("C:\\Prog\\Data2"), true},
        FolderCase{"OtherDriveIsRelative", QStringLiteral("C:\\Prog"), QStringLiteral("D:\\Mivra"),
                   QStringLiteral("C:\\Prog\\D:\\Mivra"), true},
        FolderCase{"OtherDriveOld", QStringLiteral("C:\\Prog"), QStringLiteral("D:\\Old"),
                   QStringLiteral("C:\\Prog\\D:\\Old"), true},
        // The blanks a connection text drops around its values are dropped
        // here too, so the file opened and the file backed up are one.
        FolderCase{"BlanksDropped", QStringLiteral("C:\\Prog"), QStringLiteral(" \tC:\\Mivra \t"),
                   QStringLiteral("C:\\Mivra"), true},
        FolderCase{"ProgramOnOtherDrive", QStringLiteral("D:\\Mivra\\Prog"), QStringLiteral("D:\\Mivra"),
                   QStringLiteral("D:\\Mivra"), true},
        FolderCase{"DriveRoot", QStringLiteral("C:\\"), QStringLiteral("Data2"), QStringLiteral("C:\\\\Data2"), true}),
    [](const auto& info) { return std::string(info.param.name); });

// A line starting with / is taken whole, wherever the program folder is. Any other line is joined
// with a backslash, drive forms included: /opt/mivra with Data2 gives /opt/mivra\Data2. Only
// spaces and tabs are trimmed, so a leading vertical tab makes even /srv/mivra relative.
INSTANTIATE_TEST_SUITE_P(
    Posix, DataFolderChoice,
    ::testing::Values(
        FolderCase{"NoLine", QStringLiteral("/opt/mivra"), QString(), QStringLiteral("/opt/mivra"), false},
        FolderCase{"Absolute", QStringLiteral("/opt/mivra"), QStringLiteral("/srv/mivra"), QStringLiteral("/srv/mivra"), true},
        FolderCase{"AbsoluteElsewhereThanTheProgram", QStringLiteral("/opt/mivra"), QStringLiteral("/home/data"),
                   QStringLiteral("/home/data"), true},
        FolderCase{"Relative", QStringLiteral("/opt/mivra"), QStringLiteral("Data2"), QStringLiteral("/opt/mivra\\Data2"), true},
        FolderCase{"DriveFormIsRelative", QStringLiteral("/opt/mivra"), QStringLiteral("D:\\Mivra"),
                   QStringLiteral("/opt/mivra\\D:\\Mivra"), true},
        // Spaces and tabs around the folder are dropped, as a connection
        // text drops them around its values; they make no folder relative.
        FolderCase{"BlanksAroundAnAbsoluteLine", QStringLiteral("/opt/mivra"), QStringLiteral(" \t/srv/mivra \t"),
                   QStringLiteral("/srv/mivra"), true},
        FolderCase{"BlanksAroundARelativeLine", QStringLiteral("/opt/mivra"), QStringLiteral("\t Data2 "),
                   QStringLiteral("/opt/mivra\\Data2"), true},
        // A character no connection text drops stays part of the folder.
        FolderCase{"OtherSpaceKept", QStringLiteral("/opt/mivra"), QStringLiteral("\v/srv/mivra"),
                   QStringLiteral("/opt/mivra\\\v/srv/mivra"), true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fyear
