// The date reader, under several short date formats: a text it reads as a
// date reads the same once written back in the short date format (where the
// format can hold its year), and its SQL literal names the same day.

#include "environment/InstallationService.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"
#include "engine/SqlDialectTranslator.h"
#include "support/FuzzServices.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace fyear;
using namespace fyear::fuzz;

namespace {

const QString formats[] = {
    QStringLiteral("dd/MM/yyyy"), QStringLiteral("MM/dd/yyyy"), QStringLiteral("d/M/yy"),
    QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd-MMM-yy"),
    QStringLiteral("M/d/yyyy"),   QStringLiteral("yyyy/MM/dd"),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString& format = formats[input.ConsumeIntegralInRange<std::size_t>(0, std::size(formats) - 1)];
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
    const RegionalSettings regional(format);

    const std::optional<QDate> date = regional.readDate(text);
    try {
        const QDate strict = regional.toDate(text);
        FUZZ_CHECK(date && strict == *date, text);
    } catch (const RunTimeError& e) {
        FUZZ_CHECK(!date && e.number() == ErrorNumber::TypeMismatch, text);
    }
    const QString literal = SQLDate(text, QStringLiteral("SQL"), regional);
    if (!date) {
        FUZZ_CHECK(literal.isEmpty(), text + u'\n' + literal);
        return 0;
    }
    FUZZ_CHECK(date->isValid(), text);

    // The literal: between apostrophes, "dd/MMM/yyyy", the same day.
    FUZZ_CHECK(literal.size() >= 2 && literal.startsWith(u'\'') && literal.endsWith(u'\''), literal);
    const auto back = SqlDialectTranslator::readDateLiteral(literal.mid(1, literal.size() - 2), true);
    FUZZ_CHECK(back && back->date() == *date, text + u'\n' + literal);
    FUZZ_CHECK(SQLDate(text, QStringLiteral("ACC"), regional) == u'#' + literal.mid(1, literal.size() - 2) + u'#',
               literal);

    // Written in the short format and read again: the same day, when the
    // format's year says which century (a two-digit year reads 1930 to 2029).
    const bool twoDigitYear = !format.contains(QStringLiteral("yyyy"));
    if (date->year() >= 1000 && date->year() <= 9999 && (!twoDigitYear || (date->year() >= 1930 && date->year() <= 2029))) {
        const QString shown = regional.formatDate(*date);
        const std::optional<QDate> again = regional.readDate(shown);
        FUZZ_CHECK(again && *again == *date, text + u'\n' + shown);
    }
    return 0;
}
