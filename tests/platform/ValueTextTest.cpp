/*
 * Checks that valueText turns a database value into the text shown for its column kind under a
 * short date format, and that addIntegerText and addUtf8Text, which write whole numbers and UTF-8
 * text straight into a TextRows row, give that same text. A table of cases drives a parameterised
 * test; a second test runs the table's whole numbers and texts, with more dates and extreme
 * numbers, through both paths under several formats and every column kind.
 */
#include "platform/database/ValueText.h"

#include "support/QStringPrinter.h"

#include <QDateTime>

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// One row of the table: a value as a query would give it, the kind of column it came from, and the
// text valueText must give; name becomes the test's name.
struct ValueCase {
    const char* name;
    QVariant value;
    ColumnKind kind;
    QString text;
};

class ValueTextRule : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTextRule, ReadsTheValueAsEveryEngineDoes)
{
    // Every case uses this one format, so a date such as 2024-02-29 reads as 29/02/2024.
    const RegionalSettings regional(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(valueText(GetParam().value, GetParam().kind, regional), GetParam().text);
}

// A null of any type gives empty text; in a Boolean column a number, a bool, true or false in any
// case, or a number written as text gives True or False, and other words stay as they are; only
// ISO text in a Date column is rewritten, keeping a time that is not midnight and dropping
// fractions of a second, and ISO text that is impossible, cut short or followed by more text is
// left unchanged.
const ValueCase Cases[] = {
    {"null", QVariant(), ColumnKind::Other, ""},
    {"null_flag", QVariant(), ColumnKind::Boolean, ""},
    {"typed_null_date", QVariant(QMetaType(QMetaType::QDate)), ColumnKind::Date, ""},
    {"flag_one", QVariant(qint64(1)), ColumnKind::Boolean, "True"},
    {"flag_access_true", QVariant(qint64(-1)), ColumnKind::Boolean, "True"},
    {"flag_zero", QVariant(qint64(0)), ColumnKind::Boolean, "False"},
    {"flag_float", QVariant(0.5), ColumnKind::Boolean, "True"},
    {"flag_bool", QVariant(true), ColumnKind::Boolean, "True"},
    {"flag_word", QVariant(QStringLiteral("TRUE")), ColumnKind::Boolean, "True"},
    {"flag_word_false", QVariant(QStringLiteral("false")), ColumnKind::Boolean, "False"},
    {"flag_number_text", QVariant(QStringLiteral("-1")), ColumnKind::Boolean, "True"},
    {"flag_zero_text", QVariant(QStringLiteral("0")), ColumnKind::Boolean, "False"},
    {"flag_other_text", QVariant(QStringLiteral("yes")), ColumnKind::Boolean, "yes"},
    {"flag_word_bytes", QVariant(QByteArray("True")), ColumnKind::Boolean, "True"},
    {"number_in_other_column", QVariant(qint64(-1)), ColumnKind::Other, "-1"},
    {"word_in_other_column", QVariant(QStringLiteral("true")), ColumnKind::Other, "true"},
    {"iso_date", QVariant(QStringLiteral("2024-02-29")), ColumnKind::Date, "29/02/2024"},
    {"iso_midnight", QVariant(QStringLiteral("2024-04-01T00:00:00")), ColumnKind::Date, "01/04/2024"},
    {"iso_time", QVariant(QStringLiteral("2024-04-01 10:30")), ColumnKind::Date, "01/04/2024 10:30:00"},
    {"iso_fraction", QVariant(QStringLiteral("2024-04-01 10:30:05.250")), ColumnKind::Date, "01/04/2024 10:30:05"},
    {"impossible_date", QVariant(QStringLiteral("2023-02-29")), ColumnKind::Date, "2023-02-29"},
    {"iso_blanks_around", QVariant(QStringLiteral(" 2024-04-01T10:30 ")), ColumnKind::Date, "01/04/2024 10:30:00"},
    {"iso_minute_cut", QVariant(QStringLiteral("2024-04-01 10:3")), ColumnKind::Date, "2024-04-01 10:3"},
    {"iso_bare_point", QVariant(QStringLiteral("2024-04-01 10:30:05.")), ColumnKind::Date, "2024-04-01 10:30:05."},
    {"iso_trailing_text", QVariant(QStringLiteral("2024-04-01x")), ColumnKind::Date, "2024-04-01x"},
    {"iso_impossible_hour", QVariant(QStringLiteral("2024-04-01 24:00")), ColumnKind::Date, "2024-04-01 24:00"},
    {"iso_short_year", QVariant(QStringLiteral("224-04-01")), ColumnKind::Date, "224-04-01"},
    {"other_date_text", QVariant(QStringLiteral("01/Apr/2027")), ColumnKind::Date, "01/Apr/2027"},
    {"iso_text_elsewhere", QVariant(QStringLiteral("2024-02-29")), ColumnKind::Other, "2024-02-29"},
    {"date_value", QVariant(QDate(2025, 1, 1)), ColumnKind::Date, "01/01/2025"},
    {"date_time_value", QVariant(QDateTime(QDate(2024, 4, 1), QTime(10, 30, 5))), ColumnKind::Date, "01/04/2024 10:30:05"},
    {"time_value", QVariant(QTime(7, 5, 0)), ColumnKind::Other, "07:05:00"},
    {"number_in_date_column", QVariant(qint64(45000)), ColumnKind::Date, "45000"},
    {"big_integer", QVariant(qint64(1234567890123)), ColumnKind::Other, "1234567890123"},
    {"whole_float", QVariant(3.0), ColumnKind::Other, "3"},
    {"fraction", QVariant(12.75), ColumnKind::Other, "12.75"},
    {"huge_float", QVariant(1e20), ColumnKind::Other, "1e+20"},
    {"unsigned", QVariant(qulonglong(18446744073709551615ULL)), ColumnKind::Other, "18446744073709551615"},
    {"bytes", QVariant(QByteArray("caf\xc3\xa9")), ColumnKind::Other, QStringLiteral("caf\u00e9")},
    {"text", QVariant(QStringLiteral(" as typed ")), ColumnKind::Other, " as typed "},
};

INSTANTIATE_TEST_SUITE_P(Values, ValueTextRule, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine reads whole numbers and text straight into a row; what it reads
// must be what valueText gives, under any short date format: names of days
// and months, text above U+00FF in the format, quoted letters, and the
// longest dates a format of at most 64 characters can give.
TEST(ValueTextInRows, WholeNumbersAndTextReadAsValueTextReadsThem)
{
    // The last format is long so that its dates are the longest text a format gives; the others
    // bring names of days and months, text above U+00FF and quoted letters.
    const QString formats[] = {
        QStringLiteral("dd/MM/yyyy"),
        QStringLiteral("d/M/yy"),
        QStringLiteral("ddd dd-MMM-yyyy"),
        QStringLiteral("dddd d MMMM yyyy"),
        QString::fromUtf8("yyyy\xe5\xb9\xb4MM\xe6\x9c\x88" "dd\xe6\x97\xa5"),
        QString::fromUtf8("dd.MM.yyyy '\xd0\xb3.'"),
        QStringLiteral("M/d/yyyy 'h'"),
        QStringLiteral("dddd dd MMMM yyyy 'of the financial year of the company, shown'"),
    };
    // Only qint64 and QString values from Cases are taken, the two kinds the engine reads into a
    // row directly.
    std::vector<QVariant> values;
    for (const ValueCase& c : Cases)
        if (c.value.typeId() == QMetaType::LongLong || c.value.typeId() == QMetaType::QString)
            values.push_back(c.value);
    // Dates at the ends of the range, dates that do not exist, a date between control characters,
    // text that is not a date, and empty text.
    for (const char* utf8 : {"2027-09-29", "2027-09-29 23:59:59", "\t2027-09-01\r\n", "0000-01-01", "9999-12-31",
                             "2024-13-01", "2100-02-29", "2000-02-29", "caf\xc3\xa9", "\xe2\x82\xac 5", ""})
        values.push_back(QVariant(QString::fromUtf8(utf8)));
    // Whatever valueText makes of a date led by U+00A0, the row path must make the same.
    values.push_back(QVariant(QString(QChar(0x00a0)) + QStringLiteral("2024-04-01"))); // a blank only Qt knows
    // More dates than the cache of dates has room for, so that they displace one another.
    for (int day = 0; day < 400; ++day)
        values.push_back(QVariant(QDate(2000, 1, 1).addDays(day * 37).toString(Qt::ISODate)));
    // The smallest and largest qint64 check that whole numbers are written whole at either end.
    for (const qint64 n : {qint64(0), qint64(-1), qint64(1), std::numeric_limits<qint64>::min(),
                           std::numeric_limits<qint64>::max()})
        values.push_back(QVariant(n));

    for (const QString& format : formats) {
        const RegionalSettings regional(format);
        for (const ColumnKind kind : {ColumnKind::Other, ColumnKind::Date, ColumnKind::Boolean}) {
            // Without a cache of dates, then twice through one: a date read
            // again comes from the cache.
            TextRows rows(int(values.size()));
            DateTextCache dates;
            // Each pass adds one row, so rows ends with three rows, and every cell of each must
            // match valueText.
            for (DateTextCache* cache : {static_cast<DateTextCache*>(nullptr), &dates, &dates}) {
                rows.beginRow();
                for (const QVariant& value : values) {
                    // Whole numbers go in as numbers with only the column kind, as addIntegerText
                    // takes no format; every other value goes in as its UTF-8 bytes.
                    if (value.typeId() == QMetaType::LongLong) {
                        addIntegerText(rows, value.toLongLong(), kind);
                    } else {
                        const QByteArray utf8 = value.toString().toUtf8();
                        addUtf8Text(rows, utf8.constData(), std::size_t(utf8.size()), kind, regional, cache);
                    }
                }
                rows.endRow();
            }
            // valueText is the reference: each cell is compared with what it gives for the same
            // value, kind and format.
            for (int r = 0; r < rows.rows(); ++r)
                for (std::size_t i = 0; i < values.size(); ++i)
                    EXPECT_EQ(rows.text(r, int(i)), valueText(values[i], kind, regional))
                        << format.toStdString() << " kind " << int(kind) << " row " << r << " value "
                        << values[i].toString().toStdString();
        }
    }
}

} // namespace
} // namespace fyear
