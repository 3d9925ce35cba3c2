#include "platform/RegionalSettings.h"

#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>

namespace fyear {

RegionalSettings::RegionalSettings(QString shortDateFormat) : shortDate_(std::move(shortDateFormat))
{
    if (shortDate_.trimmed().isEmpty())
        shortDate_ = DefaultShortDate;
    // Qt's date formatting takes time growing faster than the format's length.
    if (shortDate_.size() > MaxShortDateLength)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("The short date format (%1 / %2 / %3) is %4 characters long; a short date "
                                          "format has at most %5 characters.")
                               .arg(PlatformSettings::Application, PlatformSettings::RegionalSection,
                                    PlatformSettings::ShortDateKey)
                               .arg(shortDate_.size())
                               .arg(MaxShortDateLength));
    pieces_ = compile(shortDate_);
    latin1Pieces_ = std::all_of(pieces_.begin(), pieces_.end(), [](const Piece& piece) {
        return std::all_of(piece.text.begin(), piece.text.end(), [](QChar c) { return c.unicode() <= 0xff; });
    });
}

RegionalSettings RegionalSettings::withReferenceYear(int referenceYear) const
{
    RegionalSettings settings = *this;
    settings.referenceYear_ = referenceYear;
    return settings;
}

RegionalSettings RegionalSettings::fromStore(const SettingsStore& store)
{
    return RegionalSettings(store.value(PlatformSettings::Application, PlatformSettings::RegionalSection,
                                        PlatformSettings::ShortDateKey));
}

namespace {

const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};


} // namespace

std::vector<RegionalSettings::Piece> RegionalSettings::compile(const QString& format)
{
    std::vector<Piece> pieces;
    const auto literal = [&pieces](const QString& text) {
        if (pieces.empty() || !pieces.back().field.isNull())
            pieces.push_back({QChar(), 0, QString()});
        pieces.back().text += text;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            // Quoted text; '' is a quote, inside quotes or outside.
            if (i + 1 < format.size() && format[i + 1] == u'\'') {
                literal(QStringLiteral("'"));
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            QString text;
            for (; j < format.size(); ++j) {
                if (format[j] == u'\'') {
                    if (j + 1 < format.size() && format[j + 1] == u'\'') {
                        text += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                text += format[j];
            }
            if (j >= format.size())
                return {}; // an unclosed quote: Qt's own reading
            literal(text);
            i = j + 1;
            continue;
        }
        qsizetype j = i;
        while (j < format.size() && format[j] == c)
            ++j;
        const int run = int(j - i);
        if (c == u'd' || c == u'M') {
            if (run > 4)
                return {};
            pieces.push_back({c, run, QString()});
        } else if (c == u'y') {
            if (run != 2 && run != 4)
                return {};
            pieces.push_back({c, run, QString()});
        } else if (c.isLetter()) {
            return {}; // a time field or a letter Qt may read: Qt formats it
        } else {
            literal(format.mid(i, run));
        }
        i = j;
    }
    return pieces;
}

QString RegionalSettings::formatDate(const QDate& date) const
{
    QString out;
    appendDate(out, date);
    return out;
}

void RegionalSettings::appendDate(QString& out, const QDate& date) const
{
    int year = 0, month = 0, day = 0;
    if (!pieces_.empty())
        date.getDate(&year, &month, &day); // not a year in range for an invalid date
    if (pieces_.empty() || year < 1 || year > 9999) {
        out += QLocale::c().toString(date, shortDate_);
        return;
    }
    appendDate(out, year, month, day);
}

namespace {

// Digits of value (0 to 9999), at least width of them, into digits' end;
// returns how many.
int numberDigits(char (&digits)[4], int value, int width)
{
    int count = 0;
    do {
        digits[3 - count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 4);
    while (count < width && count < 4)
        digits[3 - count++] = '0';
    return count;
}

struct TextSink {
    QString& out;
    void literal(const QString& text) { out += text; }
    void name(const char* text, qsizetype size) { out += QLatin1StringView(text, size); }
    void number(int value, int width)
    {
        char digits[4];
        const int count = numberDigits(digits, value, width);
        out += QLatin1StringView(digits + 4 - count, count);
    }
};

struct Latin1Sink {
    char* out;
    std::size_t room;
    std::size_t size = 0;
    bool overflow = false;
    void put(const char* text, std::size_t count)
    {
        if (size + count > room) {
            overflow = true;
            return;
        }
        std::memcpy(out + size, text, count);
        size += count;
    }
    void literal(const QString& text)
    {
        if (size + std::size_t(text.size()) > room) {
            overflow = true;
            return;
        }
        for (const QChar c : text)
            out[size++] = char(c.unicode());
    }
    void name(const char* text, qsizetype count) { put(text, std::size_t(count)); }
    void number(int value, int width)
    {
        char digits[4];
        const int count = numberDigits(digits, value, width);
        put(digits + 4 - count, std::size_t(count));
    }
};

} // namespace

template <typename Sink>
void RegionalSettings::formatPieces(Sink& sink, int year, int month, int day) const
{
    for (const Piece& piece : pieces_) {
        if (piece.field.isNull()) {
            sink.literal(piece.text);
        } else if (piece.field == u'd') {
            if (piece.length <= 2) {
                sink.number(day, piece.length);
            } else {
                const char* name = DayNames[QDate(year, month, day).dayOfWeek() - 1];
                sink.name(name, piece.length == 3 ? 3 : qsizetype(std::strlen(name)));
            }
        } else if (piece.field == u'M') {
            if (piece.length <= 2) {
                sink.number(month, piece.length);
            } else {
                const char* name = MonthNames[month - 1];
                sink.name(name, piece.length == 3 ? 3 : qsizetype(std::strlen(name)));
            }
        } else if (piece.length == 2) {
            sink.number(year % 100, 2);
        } else {
            sink.number(year, 4);
        }
    }
}

void RegionalSettings::appendDate(QString& out, int year, int month, int day) const
{
    if (pieces_.empty() || year < 1 || year > 9999) {
        out += QLocale::c().toString(QDate(year, month, day), shortDate_);
        return;
    }
    out.reserve(out.size() + shortDate_.size() + 8);
    TextSink sink{out};
    formatPieces(sink, year, month, day);
}

std::optional<std::size_t> RegionalSettings::formatDateLatin1(int year, int month, int day, char* out,
                                                              std::size_t room) const
{
    if (pieces_.empty() || !latin1Pieces_ || year < 1 || year > 9999)
        return std::nullopt;
    Latin1Sink sink{out, room};
    formatPieces(sink, year, month, day);
    if (sink.overflow)
        return std::nullopt;
    return sink.size;
}

QString RegionalSettings::formatDateTime(const QDateTime& dateTime) const
{
    QString text = formatDate(dateTime.date());
    if (dateTime.time().isValid() && dateTime.time() != QTime(0, 0))
        text += u' ' + QLocale::c().toString(dateTime.time(), QStringLiteral("HH:mm:ss"));
    return text;
}

QString RegionalSettings::format(const QDateTime& dateTime, const QString& pattern)
{
    return QLocale::c().toString(dateTime, pattern);
}

QString RegionalSettings::format(const QDate& date, const QString& pattern)
{
    return QLocale::c().toString(date, pattern);
}

namespace {

// The date part of a text that may be followed by a time of day.
QString splitOffTime(const QString& text)
{
    static const QRegularExpression time(QStringLiteral(
        "^(.*?)[ T]+\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?( ?[AaPp][Mm])?$"));
    const QRegularExpressionMatch m = time.match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : text;
}

// The short date format with single-letter day and month, so that "1/4/2024"
// reads like "01/04/2024". Only runs of exactly two letters are relaxed: "MMM"
// and "MMMM" (month names) and "ddd" (day names) stay as they are.
QString relaxed(const QString& format)
{
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype j = i;
        while (j < format.size() && format[j] == c)
            ++j;
        if ((c == u'd' || c == u'M') && j - i == 2)
            out += c;
        else
            out += format.mid(i, j - i);
        i = j;
    }
    return out;
}

// True when the format writes the year with two digits ("yy" but not "yyyy").
bool hasTwoDigitYear(const QString& format)
{
    for (qsizetype i = 0; i < format.size();) {
        qsizetype j = i;
        while (j < format.size() && format[j] == format[i])
            ++j;
        if (format[i] == u'y' && j - i == 2)
            return true;
        i = j;
    }
    return false;
}

// Qt reads a two-digit year as 19xx. With a reference year, the year of
// those two digits nearest to it (a tie goes to the later one); without, the
// usual window: 00 to 29 as 2000 to 2029 and 30 to 99 as 1930 to 1999.
QDate windowed(const QDate& date, int referenceYear)
{
    if (referenceYear == 0)
        return date.year() < 1930 ? date.addYears(100) : date;
    int year = referenceYear - referenceYear % 100 + date.year() % 100;
    if (year - referenceYear > 50)
        year -= 100;
    else if (referenceYear - year >= 50)
        year += 100;
    return date.addYears(year - date.year());
}

} // namespace

std::optional<QDate> RegionalSettings::readDate(const QString& text) const
{
    const QString trimmed = text.trimmed();
    // No date is that long; the readers below take time growing faster
    // than the text.
    if (trimmed.size() > MaxDateTextLength)
        return std::nullopt;
    const QString date = splitOffTime(trimmed);
    if (date.isEmpty())
        return std::nullopt;
    const QLocale c = QLocale::c();
    const QStringList formats = {shortDate_, relaxed(shortDate_), QStringLiteral("d/MMM/yyyy"),
                                 QStringLiteral("d-MMM-yyyy"), QStringLiteral("yyyy-M-d"),
                                 QStringLiteral("d MMM yyyy")};
    for (const QString& f : formats) {
        const QDate d = c.toDate(date, f);
        if (d.isValid())
            return hasTwoDigitYear(f) ? windowed(d, referenceYear_) : d;
    }
    return std::nullopt;
}

QDate RegionalSettings::toDate(const QString& text) const
{
    if (auto d = readDate(text))
        return *d;
    throw RunTimeError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
}

QDate RegionalSettings::addYears(const QDate& date, int years)
{
    return date.addYears(years);
}

qint64 RegionalSettings::daysBetween(const QDate& from, const QDate& to)
{
    return from.daysTo(to);
}

} // namespace fyear
