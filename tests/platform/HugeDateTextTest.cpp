// Texts and formats far longer than any date: each is answered at once.
#include "platform/RegionalSettings.h"

#include "platform/RunTimeError.h"
#include "support/Fakes.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

constexpr qsizetype Huge = 400000;

// Inputs on which a backtracking pattern for "date, blanks, time" tries every
// split: runs of blanks and digits that never end in a time of day.
QList<QString> hugeNonDates()
{
    return {QStringLiteral("1") + QString(Huge, u' ') + QStringLiteral("x"),
            QStringLiteral("01/04/2024") + QString(Huge, u'T') + QStringLiteral("1:"),
            QStringLiteral("1 ").repeated(Huge / 2) + QStringLiteral("1:2"),
            QString(Huge, u'1')};
}

TEST(HugeDateText, IsNotADate)
{
    const RegionalSettings regional;
    for (const QString& text : hugeNonDates()) {
        EXPECT_EQ(regional.readDate(text), std::nullopt) << text.left(20).toStdString();
        try {
            regional.toDate(text);
            ADD_FAILURE() << "read as a date: " << text.left(20).toStdString();
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::TypeMismatch);
        }
    }
    // A long text only counts once its blanks are trimmed: a date padded
    // with a megabyte of blanks is still a date.
    const QString padding(Huge, u' ');
    EXPECT_EQ(regional.readDate(padding + QStringLiteral("01/04/2024 10:30") + padding), QDate(2024, 4, 1));
    const QString longest = QStringLiteral("01/04/2024") + QString(RegionalSettings::MaxDateTextLength - 16, u' ') +
                            QStringLiteral("10:30");
    ASSERT_EQ(longest.size(), RegionalSettings::MaxDateTextLength - 1);
    EXPECT_EQ(regional.readDate(longest), QDate(2024, 4, 1));
}

TEST(HugeDateText, AShortDateFormatLongerThanAnyRealOneIsRefused)
{
    const QString megabyte = QStringLiteral("dd/MM/yyyy ").repeated(100000);
    try {
        RegionalSettings regional(megabyte);
        ADD_FAILURE() << "a format of a megabyte was taken";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::InvalidProcedureCall);
        EXPECT_TRUE(error.description().contains(QStringLiteral("short date format"))) << error.description().toStdString();
        EXPECT_TRUE(error.description().contains(QString::number(megabyte.trimmed().size()))) << error.description().toStdString();
        EXPECT_TRUE(error.description().contains(QStringLiteral("at most 64"))) << error.description().toStdString();
    }

    // From the settings as well; the longest format taken still formats and reads.
    test::MemorySettingsStore store;
    store.setValue(QStringLiteral("fyear"), QStringLiteral("Regional"), QStringLiteral("ShortDate"), megabyte);
    EXPECT_THROW(RegionalSettings::fromStore(store), RunTimeError);
    QString longest = QStringLiteral("dd/MM/yyyy");
    longest += QStringLiteral("'").append(QString(RegionalSettings::MaxShortDateLength - 12, u'-')).append(u'\'');
    ASSERT_EQ(longest.size(), RegionalSettings::MaxShortDateLength);
    const RegionalSettings regional(longest);
    const QString shown = regional.formatDate(QDate(2024, 4, 1));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("01/04/2024---"))) << shown.toStdString();
    EXPECT_EQ(regional.readDate(shown), QDate(2024, 4, 1));
}

} // namespace
} // namespace fyear
