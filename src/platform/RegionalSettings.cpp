/*
 * Holds a short date format, compiled once into pieces, and uses the pieces both to write dates
 * and to read texts back as dates. Each piece is either literal text or a day, month or year field
 * with its letter count. The constructor trims the format, falls back to a default and checks its
 * length; compile then refuses any format whose dates would not read back as themselves.
 * formatPieces writes through a sink, into a QString or into a caller's byte buffer. readPieces
 * walks the same pieces over a text, and readDate falls back to splitting off a time and to a few
 * fixed formats.
 */
#include "platform/RegionalSettings.h"

#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <utility>

namespace fyear {

namespace {

// The refusal of a short date format, naming the setting it came from.
[[noreturn]] void refuse(const QString& format, const QString& reason)
{
    // The message names the format and the application, section and key it came from, then gives
    // the reason and an example of a usable format.
    throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                       QStringLiteral("The short date format \"%1\" (%2 / %3 / %4) cannot be used: %5. A short date "
                                      "format shows a day (d or dd), a month (M, MM, MMM or MMMM) and a year (yy or "
                                      "yyyy), such as dd/MM/yyyy.")
                           .arg(format, PlatformSettings::Application, PlatformSettings::RegionalSection,
                                PlatformSettings::ShortDateKey, reason));
}

} // namespace

// The format is trimmed before any check, so a format of blanks only takes DefaultShortDate.
RegionalSettings::RegionalSettings(QString shortDateFormat) : shortDate_(std::move(shortDateFormat).trimmed())
{
    if (shortDate_.isEmpty())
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
    // Field pieces have empty text, so only literal characters decide latin1Pieces_, and the day
    // and month names are ASCII. formatDateLatin1 writes bytes only when this holds.
    pieces_ = compile(shortDate_);
    latin1Pieces_ = std::all_of(pieces_.begin(), pieces_.end(), [](const Piece& piece) {
        return std::all_of(piece.text.begin(), piece.text.end(), [](QChar c) { return c.unicode() <= 0xff; });
    });
}

RegionalSettings RegionalSettings::withReferenceYear(int referenceYear) const
{
    // The copy keeps the compiled pieces; only the reading of two-digit years changes.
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

// English names, matching the C locale used elsewhere. DayNames starts at Monday because
// QDate::dayOfWeek gives 1 for Monday.
const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};


} // namespace

std::vector<RegionalSettings::Piece> RegionalSettings::compile(const QString& format)
{
    std::vector<Piece> pieces;
    // A literal joins the last piece when that piece is already literal, so adjacent quoted and
    // unquoted text merge: "/'x'" gives one piece "/x".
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
            // Inside quotes, '' adds one quote and the first lone quote ends the text. Reaching
            // the end without a closing quote refuses the format.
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
                refuse(format, QStringLiteral("a quote (') is not closed"));
            literal(text);
            i = j + 1;
            continue;
        }
        // A run of one character is taken together: "dd" is one day field of length 2, and "//" is
        // one literal of two characters.
        qsizetype j = i;
        while (j < format.size() && format[j] == c)
            ++j;
        const int run = int(j - i);
        if (c == u'd' || c == u'M') {
            // d and M take one to four letters. Three or four d letters are a day name, and three
            // or four M letters a month name (three letters abbreviate).
            if (run > 4)
                refuse(format, QStringLiteral("%1 letters %2 in a row are no field").arg(run).arg(c));
            pieces.push_back({c, run, QString()});
        } else if (c == u'y') {
            if (run != 2 && run != 4)
                refuse(format, QStringLiteral("%1 letters y in a row are no year; the year is yy or yyyy").arg(run));
            pieces.push_back({c, run, QString()});
        } else if (QStringLiteral("hHmsztaA").contains(c)) {
            refuse(format, QStringLiteral("it holds a time field (%1)").arg(format.mid(i, run)));
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            // Qt reads fields from these letters; other scripts' letters are text.
            refuse(format, QStringLiteral("the letter %1 is outside quotes; put literal text between quotes (')").arg(c));
        } else {
            // Digits, punctuation and letters outside A to Z are copied as literal text.
            literal(format.mid(i, run));
        }
        i = j;
    }

    // Each of day, month and year once, so that every date reads back as
    // itself; a day name beside the day number is taken.
    const auto count = [&pieces](QChar field, int fromLength, int toLength) {
        return std::count_if(pieces.begin(), pieces.end(), [&](const Piece& piece) {
            return piece.field == field && piece.length >= fromLength && piece.length <= toLength;
        });
    };
    const struct {
        QChar field;
        int fromLength, toLength;
        const char* name;
    } parts[] = {{u'd', 1, 2, "day"}, {u'M', 1, 4, "month"}, {u'y', 2, 4, "year"}, {u'd', 3, 4, "day name"}};
    // The day number, month and year must each appear exactly once. A day name may be absent but
    // not repeated. For example, "dd/MM" has no year and is refused.
    for (const auto& part : parts) {
        const auto n = count(part.field, part.fromLength, part.toLength);
        if (n == 0 && part.fromLength < 3)
            refuse(format, QStringLiteral("it has no %1").arg(QLatin1StringView(part.name)));
        if (n > 1)
            refuse(format, QStringLiteral("it has the %1 more than once").arg(QLatin1StringView(part.name)));
    }

    // A date's text begins and ends with what it shows: the reader trims the
    // blanks around a text, so a quoted blank there would not read back.
    if (!pieces.front().text.isEmpty() && pieces.front().text.front().isSpace())
        refuse(format, QStringLiteral("it begins with a quoted blank"));
    // The front and back pieces exist here, since a day, month and year were found. A field piece
    // has empty text, so only a literal at either end is checked.
    if (!pieces.back().text.isEmpty() && pieces.back().text.back().isSpace())
        refuse(format, QStringLiteral("it ends with a quoted blank"));

    // A one-letter day or month has one or two digits: a digit right after
    // it would leave "1112024" either 1 November or 11 January.
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        const Piece& after = pieces[k + 1];
        if (piece.length != 1)
            continue;
        // The next piece yields a digit when it is literal text starting with a digit, any year,
        // or a day or month of one or two letters; a name is no digit. So "dMMyyyy" is refused and
        // "d MMM yyyy" taken.
        const bool digitAfter = after.field.isNull()
                                    ? after.text.front() >= u'0' && after.text.front() <= u'9'
                                    : after.field == u'y' || after.length <= 2;
        if (digitAfter)
            refuse(format, QStringLiteral("the one-letter %1 is followed by a digit, so its dates could not be read "
                                          "back; use %1%1 or put a separator after it")
                               .arg(piece.field));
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
    // With no pieces or a year outside 1 to 9999, Qt's C-locale formatting of the whole format is
    // used instead.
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
    // The do loop writes at least one digit, so 0 gives "0". Digits fill the buffer from its right
    // end: value 7 with width 2 gives "07" in the last two bytes, and count 2.
    int count = 0;
    do {
        digits[3 - count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 4);
    while (count < width && count < 4)
        digits[3 - count++] = '0';
    return count;
}

// TextSink appends to a QString; Latin1Sink below writes into a caller's buffer of room bytes.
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
        // A part that does not fit sets overflow and writes nothing; formatDateLatin1 then
        // discards the whole output.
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
        // Each character is cut to one byte. This sink is used only when latin1Pieces_ holds, so
        // every character fits.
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
                // The name comes from the date's weekday: three letters give "Mon", four give
                // "Monday".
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
            // yy writes the last two digits (2024 gives "24"); yyyy pads to four, so 987 gives
            // "0987".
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
    // The reservation leaves room beyond the format's length for names longer than their letters.
    out.reserve(out.size() + shortDate_.size() + 8);
    TextSink sink{out};
    formatPieces(sink, year, month, day);
}

std::optional<std::size_t> RegionalSettings::formatDateLatin1(int year, int month, int day, char* out,
                                                              std::size_t room) const
{
    // nullopt tells the caller to format another way: there are no pieces, a literal does not fit
    // in a byte, or the year is out of range. A full buffer also gives nullopt, below.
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
    // The time is added only when it is valid and not midnight, as 24-hour HH:mm:ss after one
    // blank.
    if (dateTime.time().isValid() && dateTime.time() != QTime(0, 0))
        text += u' ' + QLocale::c().toString(dateTime.time(), QStringLiteral("HH:mm:ss"));
    return text;
}

// Both format overloads use the C locale, so names are English whatever the system locale.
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
    // The lazy first group keeps the date part. Then come blanks or T, and an H:mm time with
    // optional seconds, fraction and am/pm: "5/4/2024 13:05:00" gives "5/4/2024".
    static const QRegularExpression time(QStringLiteral(
        "^(.*?)[ T]+\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?( ?[AaPp][Mm])?$"));
    const QRegularExpressionMatch m = time.match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : text;
}

// The year of two digits: without a reference year, 00 to 29 are 2000 to
// 2029 and 30 to 99 are 1930 to 1999; with one, the year of those digits
// nearest to it (a tie goes to the later one).
int windowedYear(int twoDigits, int referenceYear)
{
    // Examples: with no reference, 29 gives 2029 and 30 gives 1930. With reference 2024, 75 first
    // gives 2075, which is 51 ahead, so 1975. 74 gives 2074, exactly 50 ahead, and stays there as
    // the later of two equally near years.
    if (referenceYear == 0)
        return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits;
    int year = referenceYear - referenceYear % 100 + twoDigits;
    if (year - referenceYear > 50)
        year -= 100;
    else if (referenceYear - year >= 50)
        year += 100;
    return year;
}

// The 1-based place of the name at the start of text (the first three
// letters, or the whole name), any case; 0 for none. length: what matched.
int nameAt(QStringView text, const char* const* names, int count, bool abbreviated, qsizetype& length)
{
    for (int i = 0; i < count; ++i) {
        // An abbreviated name compares only the first three letters, a full name the whole name,
        // in any case. The first name in list order that matches wins.
        const qsizetype n = abbreviated ? 3 : qsizetype(std::strlen(names[i]));
        if (text.size() >= n && text.first(n).compare(QLatin1StringView(names[i], n), Qt::CaseInsensitive) == 0) {
            length = n;
            return i + 1;
        }
    }
    return 0;
}

} // namespace

std::optional<QDate> RegionalSettings::readPieces(QStringView text) const
{
    int year = 0, month = 0, day = 0, weekday = 0;
    // The number of least to most ASCII digits at the start of text, or -1.
    const auto number = [&text](int least, int most) {
        // Digits are consumed up to most even when fewer than least are found; the read then fails
        // with -1.
        int value = 0, count = 0;
        while (count < most && count < text.size() && text[count] >= u'0' && text[count] <= u'9')
            value = value * 10 + (text[count++].unicode() - u'0');
        text = text.sliced(count);
        return count >= least ? value : -1;
    };
    const auto name = [&text](const char* const* names, int count, bool abbreviated) {
        qsizetype length = 0;
        const int place = nameAt(text, names, count, abbreviated, length);
        // When nothing matches, length stays 0 and the text is left unchanged.
        text = text.sliced(length);
        return place > 0 ? place : -1;
    };
    for (const Piece& piece : pieces_) {
        int value = 0;
        if (piece.field.isNull()) {
            if (!text.startsWith(piece.text))
                return std::nullopt;
            text = text.sliced(piece.text.size());
            continue;
        }
        if (piece.field == u'd') {
            // Two digits or fewer: "5/4/2024" reads in dd/MM/yyyy too.
            value = piece.length <= 2 ? (day = number(1, 2)) : (weekday = name(DayNames, 7, piece.length == 3));
        } else if (piece.field == u'M') {
            value = month = piece.length <= 2 ? number(1, 2) : name(MonthNames, 12, piece.length == 3);
        } else if (piece.length == 2) {
            // yy needs exactly two digits, read through windowedYear. On a failed read the year
            // stays 0 and the value -1 ends the read.
            value = number(2, 2);
            year = value < 0 ? 0 : windowedYear(value, referenceYear_);
        } else {
            // yyyy needs exactly four digits.
            value = year = number(4, 4);
        }
        if (value < 0)
            return std::nullopt;
    }
    // Leftover text, or an impossible date such as 31/02, is refused. A day name must also match
    // the date's weekday.
    if (!text.isEmpty() || !QDate::isValid(year, month, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (weekday != 0 && date.dayOfWeek() != weekday)
        return std::nullopt;
    return date;
}

std::optional<QDate> RegionalSettings::readDate(const QString& text) const
{
    // Blanks around the text are dropped first; compile refuses formats that begin or end with a
    // quoted blank for this reason.
    const QString trimmed = text.trimmed();
    // No date is that long; the readers below take time growing faster
    // than the text.
    if (trimmed.size() > MaxDateTextLength)
        return std::nullopt;
    // The whole text first: a format's own literal text may look like a
    // time of day.
    if (const auto whole = readPieces(trimmed))
        return whole;
    const QString date = splitOffTime(trimmed);
    if (date.isEmpty())
        return std::nullopt;
    // The pieces are tried again only when a time was really split off.
    if (date.size() != trimmed.size())
        if (const auto d = readPieces(date))
            return d;
    const QLocale c = QLocale::c();
    // The fallback formats use the C locale's English month abbreviations. They are tried in order
    // and the first valid date wins: "2024-4-5" is read by yyyy-M-d.
    const QString formats[] = {QStringLiteral("d/MMM/yyyy"), QStringLiteral("d-MMM-yyyy"),
                               QStringLiteral("yyyy-M-d"), QStringLiteral("d MMM yyyy")};
    for (const QString& f : formats) {
        const QDate d = c.toDate(date, f);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QDate RegionalSettings::toDate(const QString& text) const
{
    if (auto d = readDate(text))
        return *d;
    // Unreadable text throws TypeMismatch here, where readDate gives nullopt.
    throw RunTimeError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
}

QDate RegionalSettings::addYears(const QDate& date, int years)
{
    // QDate::addYears moves 29 February to 28 February in a year that has no leap day.
    return date.addYears(years);
}

qint64 RegionalSettings::daysBetween(const QDate& from, const QDate& to)
{
    // The count is negative when to lies before from.
    return from.daysTo(to);
}

} // namespace fyear
