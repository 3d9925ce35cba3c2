/*
 * Tests how RegionalSettings reads and writes dates in a configurable short date format and picks
 * the century of a two-digit year from a reference year. It also checks that formats unable to
 * show a whole date are refused, and that years are added and days counted correctly. Reading is
 * tested both as a table of format, text and expected date and as round trips through formatDate.
 * The format comes from the constructor or from the fyear / Regional / ShortDate setting, where a
 * bad format raises InvalidProcedureCall.
 */
#include "platform/RegionalSettings.h"

#include "platform/RunTimeError.h"
#include "support/Fakes.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// One reading case: the short date format to set, the text to read and the date expected.
struct ReadCase {
    const char* name;
    const char* shortDate;
    const char* text;
    QDate expected; // invalid: not a date
};

// Failure output shows the format and the text read, as in dd/MM/yyyy <- "5/4/2024".
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.shortDate << " <- \"" << c.text << '"';
}

class ReadDate : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadDate, ReadsTheTextsTheProgramHandsOn)
{
    const ReadCase& c = GetParam();
    // No reference year is set here, so two-digit years use the split the table shows: 29 is 2029
    // and 30 is 1930.
    const RegionalSettings regional{QString::fromLatin1(c.shortDate)};
    const std::optional<QDate> d = regional.readDate(QString::fromLatin1(c.text));
    if (c.expected.isValid()) {
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(*d, c.expected);
    } else {
        // The streamed text is built only when the expectation fails, which is when d holds a
        // date. So d is dereferenced only then, and the output shows the date wrongly read.
        EXPECT_FALSE(d.has_value()) << d->toString(Qt::ISODate).toStdString();
    }
}

// Reading is lenient beyond the format: it takes one-digit days and months, surrounding blanks, a
// trailing time with or without AM/PM, month names in a numbers format and ISO dates. It stays
// strict elsewhere: a month-name format refuses a month number, and a year alone, a serial number
// or a date between # marks gives no date.
INSTANTIATE_TEST_SUITE_P(
    RegionalSettings, ReadDate,
    ::testing::Values(ReadCase{"DayMonthYear", "dd/MM/yyyy", "05/04/2024", QDate(2024, 4, 5)},
                      ReadCase{"SingleDigits", "dd/MM/yyyy", "5/4/2024", QDate(2024, 4, 5)},
                      ReadCase{"BlanksAround", "dd/MM/yyyy", "  05/04/2024  ", QDate(2024, 4, 5)},
                      ReadCase{"LeapDay", "dd/MM/yyyy", "29/02/2024", QDate(2024, 2, 29)},
                      ReadCase{"NoLeapDay", "dd/MM/yyyy", "29/02/2023", QDate()},
                      ReadCase{"LastDayOfTheYear", "dd/MM/yyyy", "31/12/2024", QDate(2024, 12, 31)},
                      ReadCase{"FirstDayOfTheYear", "dd/MM/yyyy", "01/01/2025", QDate(2025, 1, 1)},
                      ReadCase{"MidnightTimeIgnored", "dd/MM/yyyy", "31/03/2025 00:00:00", QDate(2025, 3, 31)},
                      ReadCase{"TimeIgnored", "dd/MM/yyyy", "01/04/2025 10:30:15", QDate(2025, 4, 1)},
                      ReadCase{"TimeWithAmPm", "dd/MM/yyyy", "01/04/2025 10:30 AM", QDate(2025, 4, 1)},
                      ReadCase{"MonthNameInANumbersFormat", "dd/MM/yyyy", "05/Apr/2024", QDate(2024, 4, 5)},
                      ReadCase{"MonthNameWithDashes", "dd/MM/yyyy", "05-Apr-2024", QDate(2024, 4, 5)},
                      ReadCase{"IsoDate", "dd/MM/yyyy", "2024-04-05", QDate(2024, 4, 5)},
                      ReadCase{"IsoDateAndTime", "dd/MM/yyyy", "2024-04-05T08:00:00", QDate(2024, 4, 5)},
                      ReadCase{"MonthDayYear", "MM/dd/yyyy", "04/05/2024", QDate(2024, 4, 5)},
                      ReadCase{"MonthName", "dd/MMM/yyyy", "05/Apr/2024", QDate(2024, 4, 5)},
                      ReadCase{"MonthNameSingleDigitDay", "dd/MMM/yyyy", "5/Apr/2024", QDate(2024, 4, 5)},
                      ReadCase{"MonthNameLeapDay", "dd/MMM/yyyy", "29/Feb/2024", QDate(2024, 2, 29)},
                      // A month-name format must not start reading month numbers.
                      ReadCase{"MonthNumberInAMonthNameFormat", "dd/MMM/yyyy", "05/13/2024", QDate()},
                      ReadCase{"LongMonthName", "d MMMM yyyy", "5 April 2024", QDate(2024, 4, 5)},
                      ReadCase{"TwoDigitYear", "dd/MM/yy", "05/04/24", QDate(2024, 4, 5)},
                      ReadCase{"TwoDigitYear29IsThisCentury", "dd/MM/yy", "05/04/29", QDate(2029, 4, 5)},
                      ReadCase{"TwoDigitLeapDay", "dd/MM/yy", "29/02/28", QDate(2028, 2, 29)},
                      ReadCase{"TwoDigitYear30IsTheLastCentury", "dd/MM/yy", "05/04/30", QDate(1930, 4, 5)},
                      ReadCase{"Empty", "dd/MM/yyyy", "", QDate()},
                      ReadCase{"Word", "dd/MM/yyyy", "abc", QDate()},
                      ReadCase{"YearAlone", "dd/MM/yyyy", "2024", QDate()},
                      ReadCase{"SerialNumber", "dd/MM/yyyy", "45000", QDate()},
                      ReadCase{"AccessDelimiters", "dd/MM/yyyy", "#05/Apr/2024#", QDate()}),
    [](const auto& info) { return std::string(info.param.name); });

// The default format is dd/MM/yyyy, and formatDateTime drops a midnight time but otherwise adds
// HH:mm:ss. In the static format call, "dMMyyHHmmss" on 8 December 2026 at 20:33:07 runs 8, 12,
// 26, 20, 33 and 07 together into "81226203307".
TEST(RegionalSettings, FormatsInTheShortDateFormatWithEnglishMonthNames)
{
    const RegionalSettings regional;
    EXPECT_EQ(regional.shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(regional.formatDate(QDate(2024, 2, 29)), QStringLiteral("29/02/2024"));
    EXPECT_EQ(regional.formatDateTime(QDateTime(QDate(2024, 12, 31), QTime(0, 0))), QStringLiteral("31/12/2024"));
    EXPECT_EQ(regional.formatDateTime(QDateTime(QDate(2025, 1, 1), QTime(9, 5, 7))),
              QStringLiteral("01/01/2025 09:05:07"));
    EXPECT_EQ(RegionalSettings::format(QDate(2024, 4, 5), QStringLiteral("dd/MMM/yyyy")), QStringLiteral("05/Apr/2024"));
    EXPECT_EQ(RegionalSettings::format(QDateTime(QDate(2026, 12, 8), QTime(20, 33, 7)), QStringLiteral("dMMyyHHmmss")),
              QStringLiteral("81226203307"));
    EXPECT_EQ(RegionalSettings(QStringLiteral("dd/MMM/yyyy")).formatDate(QDate(2025, 12, 31)),
              QStringLiteral("31/Dec/2025"));
}

TEST(RegionalSettings, FormattedDatesReadBack)
{
    // Each format is tried with a leap day, both ends of a year and 1 April. For each of these
    // dates, readDate must turn what formatDate wrote back into the same day.
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "MM/dd/yyyy", "dd/MMM/yyyy", "yyyy-MM-dd", "dd.MM.yyyy"}) {
        const RegionalSettings regional{QString::fromLatin1(format)};
        for (const QDate& d : {QDate(2024, 2, 29), QDate(2024, 12, 31), QDate(2025, 1, 1), QDate(2025, 4, 1)}) {
            const auto read = regional.readDate(regional.formatDate(d));
            ASSERT_TRUE(read.has_value()) << format;
            EXPECT_EQ(*read, d) << format;
        }
    }
}

// Where readDate gives an empty optional, toDate answers a text that is not a date with a
// RunTimeError numbered TypeMismatch.
TEST(RegionalSettings, ToDateThrowsTypeMismatchForANonDate)
{
    const RegionalSettings regional;
    EXPECT_EQ(regional.toDate(QStringLiteral("01/04/2025")), QDate(2025, 4, 1));
    try {
        regional.toDate(QStringLiteral("NoText"));
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::TypeMismatch);
    }
}

// fromStore reads the fyear / Regional / ShortDate value. With no stored value the format is
// DefaultShortDate, and a format of blanks alone also falls back to it.
TEST(RegionalSettings, TakesTheShortDateFormatFromTheStoreOrTheDefault)
{
    test::MemorySettingsStore store;
    EXPECT_EQ(RegionalSettings::fromStore(store).shortDateFormat(), RegionalSettings::DefaultShortDate);
    store.setValue(QStringLiteral("fyear"), QStringLiteral("Regional"), QStringLiteral("ShortDate"),
                   QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(RegionalSettings::fromStore(store).shortDateFormat(), QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(RegionalSettings(QStringLiteral("  ")).shortDateFormat(), RegionalSettings::DefaultShortDate);
}

// With reference 2030, 81 reads as 1981 and 80 as 2080. So a two-digit year lands on the candidate
// nearest the reference, and a tie at 50 years (1980 against 2080) goes to the later one. Near
// 2099, 00 is 2100 (1 away, not 99), and near 2101, 99 is 2099.
TEST(RegionalSettings, ATwoDigitYearIsTheOneNearestTheReferenceYear)
{
    struct Case {
        int reference; // 0: none
        const char* text;
        QDate expected;
    };
    const Case cases[] = {
        {0, "1/4/29", QDate(2029, 4, 1)},    {0, "31/3/30", QDate(1930, 3, 31)},
        {2030, "31/3/30", QDate(2030, 3, 31)}, {2030, "1/4/29", QDate(2029, 4, 1)},
        {2030, "1/4/79", QDate(2079, 4, 1)},   {2030, "1/4/81", QDate(1981, 4, 1)},
        {2030, "1/4/80", QDate(2080, 4, 1)},   {2099, "1/4/00", QDate(2100, 4, 1)},
        {2101, "1/4/99", QDate(2099, 4, 1)},
    };
    for (const Case& c : cases) {
        RegionalSettings regional(QStringLiteral("d/M/yy"));
        if (c.reference != 0)
            regional = regional.withReferenceYear(c.reference);
        EXPECT_EQ(regional.readDate(QString::fromLatin1(c.text)), c.expected) << c.reference << " " << c.text;
    }
    // A four-digit format is read as it stands, whatever the reference.
    EXPECT_EQ(RegionalSettings().withReferenceYear(2030).readDate(QStringLiteral("01/04/1931")), QDate(1931, 4, 1));
}

// Each case stores a format in the setting and expects fromStore to refuse it with
// InvalidProcedureCall, in a message naming the format, the setting's path and the reason. Refused
// formats lack a day, month or year (a day name alone is not the day), or give the year in one or
// three letters. Others hold a time field, a letter such as e outside quotes, an unclosed quote or
// a part twice. The rest put a one-letter field right before a digit or a quoted blank at either
// end.
TEST(RegionalSettings, AFormatThatCannotShowAWholeDateIsRefusedNamingTheSetting)
{
    struct Case {
        const char* format;
        const char* reason; // a part of the message that says why
    };
    const Case cases[] = {
        {"MMM yyyy", "it has no day"},
        {"ddd MMM yyyy", "it has no day"},
        {"dd yyyy", "it has no month"},
        {"dd/MM", "it has no year"},
        {"dd/MM/y", "1 letters y"},
        {"dd/MM/yyy", "3 letters y"},
        {"dd/MM/yyyy HH:mm", "a time field (HH)"},
        {"dd/MM/yyyy h", "a time field (h)"},
        {"dd/MM/yyyy ss", "a time field (ss)"},
        {"dd/MM/yyyy zzz", "a time field (zzz)"},
        {"dd/MM/yyyy AP", "a time field (A)"},
        {"dd/MM/yyyy t", "a time field (t)"},
        {"dd/MM/yyyy 'at' m", "a time field (m)"},
        {"dd/MM/yyyy de", "the letter e is outside quotes"},
        {"dd/MM/yyyy 'x", "a quote (') is not closed"},
        {"dd/MM/dd/yyyy", "the day more than once"},
        {"dd/MM/MMM/yyyy", "the month more than once"},
        {"yy dd/MM/yyyy", "the year more than once"},
        {"ddd dddd dd/MM/yyyy", "the day name more than once"},
        {"ddddd/MM/yyyy", "5 letters d"},
        {"dMyyyy", "the one-letter d is followed by a digit"},
        {"dd/Myyyy", "the one-letter M is followed by a digit"},
        {"d1M1yyyy", "the one-letter d is followed by a digit"},
        {"' 'dd/MM/yyyy", "begins with a quoted blank"},
        {"dd/MM/yyyy' '", "ends with a quoted blank"},
    };
    for (const Case& c : cases) {
        // A fresh store for each case, so one case's format cannot carry over to the next.
        test::MemorySettingsStore store;
        store.setValue(QStringLiteral("fyear"), QStringLiteral("Regional"), QStringLiteral("ShortDate"),
                       QString::fromUtf8(c.format));
        try {
            RegionalSettings::fromStore(store);
            // ADD_FAILURE rather than FAIL, so the loop goes on to the remaining formats after one
            // is wrongly taken.
            ADD_FAILURE() << c.format << " was taken";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::InvalidProcedureCall) << c.format;
            const QString message = e.description();
            EXPECT_TRUE(message.startsWith(QStringLiteral("The short date format \"%1\" (fyear / Regional / "
                                                          "ShortDate) cannot be used: ")
                                               .arg(QString::fromUtf8(c.format))))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        }
    }
}

TEST(RegionalSettings, BlanksAtTheFormatsEndsAreDropped)
{
    // Blanks, tabs included, are dropped from both ends before the format is used. With
    // "yyyy-dd-MM", 1 March 2024 is written "2024-01-03" and read back.
    for (const char* format : {"yyyy-dd-MM ", " yyyy-dd-MM", "\tyyyy-dd-MM  "}) {
        const RegionalSettings regional{QString::fromLatin1(format)};
        EXPECT_EQ(regional.shortDateFormat(), QStringLiteral("yyyy-dd-MM")) << format;
        EXPECT_EQ(regional.formatDate(QDate(2024, 3, 1)), QStringLiteral("2024-01-03")) << format;
        EXPECT_EQ(regional.readDate(QStringLiteral("2024-01-03")), QDate(2024, 3, 1)) << format;
    }
    // Quoted blanks inside the format stay.
    const RegionalSettings quoted{QStringLiteral(" dd' 'MM' 'yyyy ")};
    // Only the outer blanks go: each quoted blank between the parts writes and reads one space.
    EXPECT_EQ(quoted.formatDate(QDate(2024, 3, 1)), QStringLiteral("01 03 2024"));
    EXPECT_EQ(quoted.readDate(QStringLiteral("01 03 2024")), QDate(2024, 3, 1));
}

TEST(RegionalSettings, ATwoDigitYearReadsTwentyNinthFebruaryOfACenturyYear)
{
    // 00 is 2000 (a leap year) near 2026 and 2100 (not one) near 2090.
    const RegionalSettings regional{QStringLiteral("dd/MM/yy")};
    // The century is chosen before the day is checked. Near 2090 the text 29/02/00 is refused with
    // no fallback to 2000, while 28/02/00 is taken as 2100.
    EXPECT_EQ(regional.withReferenceYear(2026).readDate(QStringLiteral("29/02/00")), QDate(2000, 2, 29));
    EXPECT_EQ(regional.withReferenceYear(2090).readDate(QStringLiteral("29/02/00")), std::nullopt);
    EXPECT_EQ(regional.withReferenceYear(2090).readDate(QStringLiteral("28/02/00")), QDate(2100, 2, 28));
    // A rollover in 2031 of a year shown as 31: 2031, not 1931.
    EXPECT_EQ(regional.withReferenceYear(2031).readDate(QStringLiteral("01/04/31")), QDate(2031, 4, 1));
}

TEST(RegionalSettings, ADayNameMustBeTheDaysOwn)
{
    // The day name is written abbreviated in English and read in any case, but it must match the
    // date. 29 February 2024 is a Thursday, so "Fri" makes the text unreadable.
    const RegionalSettings regional{QStringLiteral("ddd dd/MM/yyyy")};
    EXPECT_EQ(regional.formatDate(QDate(2024, 2, 29)), QStringLiteral("Thu 29/02/2024"));
    EXPECT_EQ(regional.readDate(QStringLiteral("thu 29/02/2024")), QDate(2024, 2, 29));
    EXPECT_EQ(regional.readDate(QStringLiteral("Fri 29/02/2024")), std::nullopt);
}

// A 29 February moved to a year without one becomes 28 February, going forward or back. Four years
// on it stays the 29th, and other dates keep their day and month.
TEST(RegionalSettings, AddYearsTurnsTwentyNinthFebruaryIntoTwentyEighth)
{
    EXPECT_EQ(RegionalSettings::addYears(QDate(2024, 2, 29), 1), QDate(2025, 2, 28));
    EXPECT_EQ(RegionalSettings::addYears(QDate(2024, 2, 29), 4), QDate(2028, 2, 29));
    EXPECT_EQ(RegionalSettings::addYears(QDate(2023, 3, 31), 1), QDate(2024, 3, 31));
    EXPECT_EQ(RegionalSettings::addYears(QDate(2024, 12, 31), 1), QDate(2025, 12, 31));
    EXPECT_EQ(RegionalSettings::addYears(QDate(2024, 2, 29), -1), QDate(2023, 2, 28));
}

// Counts days from the first date to the second. 28 February to 1 March 2024 is 2 because of the
// leap day, while 1 April 2024 to 1 April 2025 is 365 as no 29 February falls between.
TEST(RegionalSettings, DaysBetweenIsPositiveWhenTheSecondDateIsLater)
{
    EXPECT_EQ(RegionalSettings::daysBetween(QDate(2024, 12, 31), QDate(2025, 1, 1)), 1);
    EXPECT_EQ(RegionalSettings::daysBetween(QDate(2025, 1, 1), QDate(2024, 12, 31)), -1);
    EXPECT_EQ(RegionalSettings::daysBetween(QDate(2024, 4, 1), QDate(2024, 4, 1)), 0);
    EXPECT_EQ(RegionalSettings::daysBetween(QDate(2024, 2, 28), QDate(2024, 3, 1)), 2);
    EXPECT_EQ(RegionalSettings::daysBetween(QDate(2024, 4, 1), QDate(2025, 4, 1)), 365);
}

} // namespace
} // namespace fyear
