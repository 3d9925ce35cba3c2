#include "platform/database/ValueText.h"

#include "support/QStringPrinter.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace fyear {
namespace {

struct ValueCase {
    const char* name;
    QVariant value;
    ColumnKind kind;
    QString text;
};

class ValueTextRule : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTextRule, ReadsTheValueAsEveryEngineDoes)
{
    const RegionalSettings regional(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(valueText(GetParam().value, GetParam().kind, regional), GetParam().text);
}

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

} // namespace
} // namespace fyear
