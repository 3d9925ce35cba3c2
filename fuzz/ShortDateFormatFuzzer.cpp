// Short date formats built from fuzzed pieces: a format that is taken shows
// every date so that it reads back as the same day (a two-digit year near the
// reference year), and a format that cannot show a whole date is refused at
// load, naming the setting.

#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"
#include "support/FuzzServices.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace fyear;
using namespace fyear::fuzz;

namespace {

// The pieces a format is made of; a piece past the end is one raw character.
const char* const Pieces[] = {"d",  "dd", "ddd", "dddd", "M",  "MM", "MMM", "MMMM", "yy", "yyyy", "y",
                              "/",  "-",  ".",   " ",    ",",  "'",  "''",  "'x'",  "' '", "1",   "h",
                              "HH", "mm", "ss",  "zzz",  "AP", "ap", "t",   "T",    "e",  "\t",  ":"};

// What the format holds outside quotes, letter by letter, as an independent
// reading: the letters that must refuse it or that it cannot do without.
struct Letters {
    bool timeField = false;
    bool day = false, month = false, year = false;
};

Letters lettersOf(const QString& format)
{
    Letters letters;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        letters.timeField |= QStringLiteral("hHmsztaA").contains(c);
        letters.day |= c == u'd';
        letters.month |= c == u'M';
        letters.year |= c == u'y';
    }
    return letters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // The date and the year the program runs in, both within 1950 to 2150.
    const QDate day = QDate(1950, 1, 1).addDays(input.ConsumeIntegralInRange<int>(0, 73413));
    const int reference = day.year() + input.ConsumeIntegralInRange<int>(-49, 49);
    QString format;
    while (input.remaining_bytes() > 0 && format.size() <= RegionalSettings::MaxShortDateLength) {
        const auto pick = input.ConsumeIntegralInRange<std::size_t>(0, std::size(Pieces));
        if (pick < std::size(Pieces))
            format += QString::fromLatin1(Pieces[pick]);
        else
            format += QChar(input.ConsumeIntegral<char16_t>());
    }

    const Letters letters = lettersOf(format.trimmed());
    std::optional<RegionalSettings> taken;
    try {
        taken.emplace(format);
    } catch (const RunTimeError& e) {
        FUZZ_CHECK(e.number() == ErrorNumber::InvalidProcedureCall, format);
        FUZZ_CHECK(e.description().contains(QStringLiteral("(fyear / Regional / ShortDate)")),
                   format + u'\n' + e.description());
        return 0;
    }
    // A blank format is the default one.
    if (format.trimmed().isEmpty())
        return 0;
    FUZZ_CHECK(!letters.timeField && letters.day && letters.month && letters.year, format);
    FUZZ_CHECK(taken->shortDateFormat() == format.trimmed(), format);

    const RegionalSettings regional = taken->withReferenceYear(reference);
    const QString shown = regional.formatDate(day);
    FUZZ_CHECK(shown == shown.trimmed(), format + u'\n' + shown);
    const std::optional<QDate> back = regional.readDate(shown);
    FUZZ_CHECK(back && *back == day, format + u'\n' + shown);
    return 0;
}
