// The embedded engine's dialect translation: a statement in, a statement
// out. Every quoted value of the statement reaches the engine byte for byte
// and in order, except one that SQL Server itself would convert because it
// meets a date or yes/no column (and such a value is a date or a flag word).

#include "platform/RunTimeError.h"
#include "engine/SqlDialectTranslator.h"
#include "engine/SqlTokenizer.h"
#include "support/FuzzServices.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QHash>

using namespace fyear;
using namespace fyear::fuzz;

namespace {

using Columns = QList<QPair<QString, QString>>;

// The tables a statement may name: none known, text columns only, or the
// financial year table with its dates and flags.
Columns columnsOf(int known, const QString& table)
{
    if (known == 0)
        return {};
    if (known == 1)
        return {{QStringLiteral("Code"), QStringLiteral("TEXT")}, {QStringLiteral("Name"), QStringLiteral("VARCHAR(50)")}};
    if (table.compare(QStringLiteral("FinancialYear"), Qt::CaseInsensitive) != 0 && table.compare(QStringLiteral("T"), Qt::CaseInsensitive) != 0)
        return {};
    return {{QStringLiteral("YearTag"), QStringLiteral("TEXT")},
            {QStringLiteral("StartDate"), QStringLiteral("DATETIME")},
            {QStringLiteral("EndDate"), QStringLiteral("DATE")},
            {QStringLiteral("IsActive"), QStringLiteral("BIT")},
            {QStringLiteral("Code"), QStringLiteral("TEXT")}};
}

QStringList quotedValues(const QString& sql, bool hashDates)
{
    QStringList values;
    for (const SqlToken& token : SqlTokenizer::split(sql, hashDates))
        if (token.kind == SqlToken::String)
            values.append(token.text);
    return values;
}

// A quoted value SQL Server would convert for a date or yes/no column.
bool convertible(const QString& quoted)
{
    const QString value = SqlToken{SqlToken::String, quoted}.stringValue();
    const QString word = value.trimmed();
    return SqlDialectTranslator::readDateLiteral(value, true).has_value()
           || word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
           || word.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || word == u"1" || word == u"0";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool access = input.ConsumeBool();
    const int known = input.ConsumeIntegralInRange(0, 2);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString sql = QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));

    const SqlDialectTranslator translator(
        access ? SqlDialectTranslator::Dialect::Access : SqlDialectTranslator::Dialect::SqlServer,
        [known](const QString& table) { return columnsOf(known, table); });
    QString out;
    try {
        out = translator.translate(sql);
    } catch (const RunTimeError& e) {
        FUZZ_CHECK(e.number() == ErrorNumber::DatabaseError, e.description());
        return 0;
    }
    const QString detail = QStringLiteral("in  [%1]\nout [%2]").arg(sql, out);
    const QStringList in = quotedValues(sql, access);
    const QStringList written = quotedValues(out, false);

    if (known < 2) {
        // Nothing to convert: the values in order, each byte for byte, among
        // those written (the translation adds its own, such as ISO dates).
        qsizetype at = 0;
        for (const QString& value : in) {
            while (at < written.size() && written[at] != value)
                ++at;
            FUZZ_CHECK(at < written.size(), detail + QStringLiteral("\nlost [%1]").arg(value));
            ++at;
        }
    } else {
        // Every value that is not a date or a flag word is still there.
        QHash<QString, int> left;
        for (const QString& value : written)
            ++left[value];
        for (const QString& value : in) {
            if (left.value(value) > 0)
                --left[value];
            else
                FUZZ_CHECK(convertible(value), detail + QStringLiteral("\nlost [%1]").arg(value));
        }
    }
    // The output ends no quoted value early or late: an input whose quotes
    // all close gives an output whose quotes all close.
    const auto closed = [](const QStringList& values) {
        return values.isEmpty()
               || SqlTokenizer::quoted(SqlToken{SqlToken::String, values.back()}.stringValue()).text == values.back();
    };
    if (closed(in))
        FUZZ_CHECK(closed(written), detail);
    return 0;
}
