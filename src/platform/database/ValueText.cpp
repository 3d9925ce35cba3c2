/*
 * Turns database values into the text a record set holds, by the rule written in the header.
 * valueText works from a QVariant. addIntegerText and addUtf8Text write the same text straight
 * into a row being built, taking a shortcut for plain ASCII. Both paths read ISO dates with the
 * one strict parser, readIsoDate, which works on UTF-16 or byte views. DateTextCache remembers
 * formatted midnight dates by their ISO text, so a repeated date is formatted once per result.
 */
#include "platform/database/ValueText.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <string_view>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>

namespace fyear {

namespace {

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString numberText(double number)
{
    // Whole numbers below 1e15 print as integer digits, so 3.0 gives "3"; the bound keeps the
    // qint64 cast exact.
    if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    // Up to 15 significant digits: 0.1 gives "0.1", and 1e15 gives "1e+15".
    return QString::number(number, 'g', 15);
}

QString flagColumnText(const QString& text)
{
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return flagText(true);
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return flagText(false);
    bool isNumber = false;
    // Any integer text counts as a flag: "-1" (Access True) and "2" give True, "0" gives False,
    // "yes" stays "yes".
    const qint64 number = text.toLongLong(&isNumber);
    return isNumber ? flagText(number != 0) : text;
}

// Reads count ASCII digits at text[at]; -1 when they are not all digits.
template <typename Text>
int digitsAt(const Text& text, qsizetype at, int count)
{
    // A run past the end is refused before any character is read; for "2024-03" the day at 8 gives
    // -1.
    if (at + count > qsizetype(text.size()))
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        // Works on both char and char16_t text, since it is used for UTF-16 and UTF-8 views.
        const char16_t c = char16_t(text[at + i]);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

struct IsoDate {
    int year, month, day;
    int hour, minute, second;
    bool midnight() const { return hour == 0 && minute == 0 && second == 0; }
};

bool isLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A date of the proleptic Gregorian calendar, as QDate takes it (no year 0).
bool isValidDate(int year, int month, int day)
{
    // February is taken as 28 days and gets its 29th only in a leap year: 2024-02-29 passes,
    // 1900-02-29 fails.
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= days[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// ISO text as the engine stores dates: "yyyy-MM-dd", optionally followed by
// " HH:mm", ":ss" and a fraction of a second (read in one pass, blanks
// around it ignored); nothing when the text is not such a date.
template <typename Text>
std::optional<IsoDate> readIsoDate(Text t)
{
    // Trimming happens on the view alone, without copying.
    while (!t.empty() && isBlank(char16_t(t.front())))
        t = t.substr(1);
    while (!t.empty() && isBlank(char16_t(t.back())))
        t = t.substr(0, t.size() - 1);
    const auto size = qsizetype(t.size());
    // Fixed positions: "2024-03-04" has its year at 0, month at 5 and day at 8; "2024-3-4" fails
    // because "3-" is not two digits.
    const int year = digitsAt(t, 0, 4);
    const int month = digitsAt(t, 5, 2);
    const int day = digitsAt(t, 8, 2);
    // The separators at 4 and 7 are checked only after the digit reads, which have already shown
    // the text is at least 10 long.
    if (year < 0 || month < 0 || day < 0 || char16_t(t[4]) != u'-' || char16_t(t[7]) != u'-')
        return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    qsizetype at = 10;
    // Each part is optional only as a tail: "2024-03-04 14:05" has no seconds, but text cannot
    // hold seconds without minutes.
    if (at < size) {
        // For "2024-03-04T14:05:30" the hour is at 11, a colon at 13 and the minute at 14.
        if ((char16_t(t[at]) != u' ' && char16_t(t[at]) != u'T') || (hour = digitsAt(t, at + 1, 2)) < 0 ||
            at + 3 >= size || char16_t(t[at + 3]) != u':' || (minute = digitsAt(t, at + 4, 2)) < 0)
            return std::nullopt;
        // Past " HH:mm", any further text must be ":ss".
        at += 6;
        if (at < size) {
            if (char16_t(t[at]) != u':' || (second = digitsAt(t, at + 1, 2)) < 0)
                return std::nullopt;
            at += 3;
            if (at < size) {
                // A dot must be followed by at least one digit, and only digits may follow it to
                // the end; the fraction is dropped.
                if (char16_t(t[at]) != u'.' || at + 1 >= size)
                    return std::nullopt;
                for (++at; at < size; ++at)
                    if (char16_t(t[at]) < u'0' || char16_t(t[at]) > u'9')
                        return std::nullopt;
            }
        }
    }
    // Ranges are checked only after the shape is read, so "2024-13-01" and "25:00" are refused
    // here.
    if (!isValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return IsoDate{year, month, day, hour, minute, second};
}

// A date as the short date format shows it, with the time after it unless
// it is midnight (as formatDateTime does), appended to text.
void appendIsoDateText(QString& text, const IsoDate& iso, const RegionalSettings& regional)
{
    // The date takes the regional short date format; the time after it is always 24-hour
    // "HH:mm:ss".
    regional.appendDate(text, iso.year, iso.month, iso.day);
    if (!iso.midnight())
        text += u' ' + QLocale::c().toString(QTime(iso.hour, iso.minute, iso.second), QStringLiteral("HH:mm:ss"));
}

QString isoDateText(const IsoDate& iso, const RegionalSettings& regional)
{
    QString text;
    appendIsoDateText(text, iso, regional);
    return text;
}

QString dateColumnText(const QString& text, const RegionalSettings& regional)
{
    // Any blank Qt knows counts around the date.
    const QStringView trimmed = QStringView(text).trimmed();
    // A date column's text that is not strict ISO, such as "3/4/2024", is returned exactly as
    // stored.
    const std::optional<IsoDate> iso =
        readIsoDate(std::u16string_view(trimmed.utf16(), std::size_t(trimmed.size())));
    return iso ? isoDateText(*iso, regional) : text;
}

bool isAscii(const char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

void addFlag(TextRows& row, bool value)
{
    if (value)
        row.addLatin1("True", 4);
    else
        row.addLatin1("False", 5);
}

} // namespace

const RegionalSettings& valueDates()
{
    // A single instance made on first use, so its reference stays valid for the rest of the
    // program.
    static const RegionalSettings iso(QStringLiteral("yyyy-MM-dd"));
    return iso;
}

std::optional<ValueDate> readValueDate(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const std::optional<IsoDate> iso = readIsoDate(std::u16string_view(trimmed.utf16(), std::size_t(trimmed.size())));
    if (!iso)
        return std::nullopt;
    // Both parts come from readIsoDate's range checks, so the QDate and QTime are valid.
    return ValueDate{QDate(iso->year, iso->month, iso->day), QTime(iso->hour, iso->minute, iso->second)};
}

QString valueText(const QVariant& value, ColumnKind kind, const RegionalSettings& regional)
{
    // An invalid QVariant and a null one both read as empty text.
    if (!value.isValid() || value.isNull())
        return QString();
    const int type = value.typeId();
    const bool isText = type == QMetaType::QString || type == QMetaType::QByteArray;
    // Bytes are taken as UTF-8 text, so a BLOB column shows as text.
    const QString text = type == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    if (kind == ColumnKind::Boolean) {
        if (isText)
            return flagColumnText(text);
        // A yes/no column treats any nonzero floating value as True, 0.5 included.
        if (type == QMetaType::Double || type == QMetaType::Float)
            return flagText(value.toDouble() != 0);
        // Date and time values in a yes/no column fall through and are shown as dates.
        if (type != QMetaType::QDate && type != QMetaType::QDateTime && type != QMetaType::QTime)
            return flagText(value.toLongLong() != 0);
    }
    // Only text is read as ISO in a date column; QDate and QDateTime values are formatted in the
    // switch below.
    if (kind == ColumnKind::Date && isText)
        return dateColumnText(text, regional);
    switch (type) {
    case QMetaType::QDate:
        return regional.formatDate(value.toDate());
    case QMetaType::QDateTime:
        return regional.formatDateTime(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return flagText(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QString::number(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned 64-bit values keep their full range, which toLongLong could not hold.
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    default:
        return text;
    }
}

} // namespace fyear

namespace fyear {

namespace {
// 256 slots, each a fixed record in one array allocated on first keep.
constexpr std::size_t CacheEntries = 256;
// A key longer than this is never cached, so a date with a fraction of a second is formatted every
// time.
constexpr std::size_t CacheKeyRoom = 19; // "yyyy-MM-dd HH:mm:ss"
constexpr std::size_t CacheTextRoom = 64;

std::size_t cacheSlot(std::string_view iso)
{
    // The 32-bit FNV-1a hash; the key's slot is the hash modulo 256.
    std::uint32_t hash = 2166136261u;
    for (const char c : iso)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash % CacheEntries;
}
} // namespace

struct DateTextCache::Entry {
    // A stored key is never empty, so a size of 0 marks a slot nothing was kept in.
    unsigned char keySize = 0; // 0: empty
    unsigned char textSize = 0;
    char key[CacheKeyRoom];
    char text[CacheTextRoom];
};

DateTextCache::DateTextCache() = default;
DateTextCache::~DateTextCache() = default;

std::string_view DateTextCache::find(std::string_view iso) const
{
    // With nothing allocated yet, every lookup misses.
    if (!entries_ || iso.empty() || iso.size() > CacheKeyRoom)
        return {};
    const Entry& entry = entries_[cacheSlot(iso)];
    // Two dates with the same slot evict each other; the full key is compared, so a hit is always
    // the date asked for.
    if (entry.keySize != iso.size() || std::string_view(entry.key, entry.keySize) != iso)
        return {};
    return std::string_view(entry.text, entry.textSize);
}

void DateTextCache::keep(std::string_view iso, std::string_view text)
{
    // Text over 64 bytes is not kept; both sizes fit the unsigned char fields because of these
    // limits.
    if (iso.empty() || iso.size() > CacheKeyRoom || text.empty() || text.size() > CacheTextRoom)
        return;
    if (!entries_)
        entries_ = std::make_unique<Entry[]>(CacheEntries);
    Entry& entry = entries_[cacheSlot(iso)];
    entry.keySize = static_cast<unsigned char>(iso.size());
    entry.textSize = static_cast<unsigned char>(text.size());
    // The key and text are copied into the slot, so the views passed in need not outlive the call.
    std::memcpy(entry.key, iso.data(), iso.size());
    std::memcpy(entry.text, text.data(), text.size());
}

void addIntegerText(TextRows& row, qint64 value, ColumnKind kind)
{
    if (kind == ColumnKind::Boolean) {
        addFlag(row, value != 0);
        return;
    }
    // An int64 takes at most 20 characters with its sign, well inside 24.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    row.addLatin1(digits, std::size_t(written.ptr - digits));
}

void addUtf8Text(TextRows& row, const char* text, std::size_t size, ColumnKind kind,
                 const RegionalSettings& regional, DateTextCache* dates)
{
    const bool ascii = isAscii(text, size);
    // Plain ASCII text in an ordinary column is already its own Latin-1 text and is added without
    // conversion.
    if (kind == ColumnKind::Other && ascii) {
        row.addLatin1(text, size);
        return;
    }
    if (kind == ColumnKind::Date && ascii) {
        const std::string_view key(text, size);
        if (dates) {
            // An empty view means a miss, which is also why keep refuses empty text.
            const std::string_view known = dates->find(key);
            if (!known.empty()) {
                row.addLatin1(known.data(), known.size());
                return;
            }
        }
        if (const std::optional<IsoDate> iso = readIsoDate(key)) {
            char bytes[128];
            // Only midnight dates take this byte path and are cached; a date with a time goes
            // through the QString below.
            if (iso->midnight())
                if (const auto written = regional.formatDateLatin1(iso->year, iso->month, iso->day, bytes,
                                                                   sizeof bytes)) {
                    // If the formatter returns no size, the QString path below produces the text
                    // instead.
                    row.addLatin1(bytes, *written);
                    if (dates)
                        dates->keep(key, std::string_view(bytes, *written));
                    return;
                }
            // One buffer for every date read, so that a date costs no allocation.
            thread_local QString date;
            // Resizing to 0 keeps the buffer's capacity, so later dates on this thread reuse it.
            date.resize(0);
            appendIsoDateText(date, *iso, regional);
            row.add(date);
        } else
            row.addLatin1(text, size);
        return;
    }
    // Non-ASCII text and every yes/no value go through valueText, so both paths follow the same
    // rule.
    row.add(valueText(QVariant(QString::fromUtf8(text, qsizetype(size))), kind, regional));
}

} // namespace fyear
