#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace fyear {

class SettingsStore;

// The regional date settings: the short date format in which dates are shown
// and read, and date arithmetic. Month names are always the English ones.
class RegionalSettings {
public:
    static inline const QString DefaultShortDate = QStringLiteral("dd/MM/yyyy");
    // The longest short date format taken (real ones are a few dozen
    // characters at most), and the longest text read as a date: a date in
    // such a format with a time of day after it fits easily.
    static constexpr qsizetype MaxShortDateLength = 64;
    static constexpr qsizetype MaxDateTextLength = 256;

    // Blanks at the format's ends are dropped; a blank format is the default.
    // Throws RunTimeError 5 (invalid procedure call), naming the setting, for a
    // format longer than MaxShortDateLength and for one whose dates could not
    // be read back as the same day: without a day number (d, dd), a month (M
    // to MMMM) or a year (yy, yyyy), with a field twice, with a time field or
    // another letter outside quotes, with an unclosed quote, with a quoted
    // blank at either end, or with a one-letter day or month followed
    // directly by a digit.
    explicit RegionalSettings(QString shortDateFormat = DefaultShortDate);
    // The short date format of the per-user store (fyear / Regional / ShortDate),
    // or the default when none is set.
    static RegionalSettings fromStore(const SettingsStore& store);

    const QString& shortDateFormat() const { return shortDate_; }

    // The same settings reading a two-digit year as the year nearest
    // referenceYear (the current year, for the program), within fifty years
    // either way. Without one, a two-digit year reads as 1930 to 2029.
    RegionalSettings withReferenceYear(int referenceYear) const;

    // A date in the short date format.
    QString formatDate(const QDate& date) const;
    // The same, appended to out.
    void appendDate(QString& out, const QDate& date) const;
    // The same for a date given by its parts, which must make a valid date.
    void appendDate(QString& out, int year, int month, int day) const;
    // The same as one byte a character (Latin-1) into out, when the format
    // gives such text and it fits in room bytes: the length written, else
    // nothing (then appendDate gives the text).
    std::optional<std::size_t> formatDateLatin1(int year, int month, int day, char* out, std::size_t room) const;
    // A date and time in the short date format, followed by " HH:mm:ss" only
    // when the time is not midnight.
    QString formatDateTime(const QDateTime& dateTime) const;
    // Formats with a Qt pattern and English month names ("dd/MMM/yyyy").
    static QString format(const QDateTime& dateTime, const QString& pattern);
    static QString format(const QDate& date, const QString& pattern);

    // Reads a date from text: the short date format (day and month with or
    // without leading zeros), "dd/MMM/yyyy", ISO "yyyy-MM-dd", each optionally
    // followed by a time of day; surrounding blanks are ignored. A two-digit
    // year reads as withReferenceYear says. nullopt when the text is not a
    // date, as is any text longer than MaxDateTextLength once its blanks are
    // trimmed.
    std::optional<QDate> readDate(const QString& text) const;
    // As readDate, but throws RunTimeError 13 (type mismatch) for a non-date.
    QDate toDate(const QString& text) const;

    // Adds whole years; 29 February becomes 28 February in a common year.
    static QDate addYears(const QDate& date, int years);
    // Calendar days from 'from' to 'to'; positive when 'to' is later.
    static qint64 daysBetween(const QDate& from, const QDate& to);

private:
    // The short date format read once into pieces, so that formatting or
    // reading a date does not read the format again: a field (d, dd, ddd,
    // dddd, M, MM, MMM, MMMM, yy, yyyy) or literal text.
    struct Piece {
        QChar field; // u'd', u'M', u'y', or null for literal text
        int length = 0;
        QString text;
    };
    // The pieces of a format made only of day, month and year fields,
    // literal text and quoted text (as Qt reads them). Throws RunTimeError 5
    // for any other format, or one whose dates could not be read back.
    static std::vector<Piece> compile(const QString& format);
    // The date a text (already trimmed) gives in the pieces, if any.
    std::optional<QDate> readPieces(QStringView text) const;
    // Writes the pieces of a valid date (years 1 to 9999) to sink.
    template <typename Sink>
    void formatPieces(Sink& sink, int year, int month, int day) const;

    std::vector<Piece> pieces_;
    // Whether the pieces' literal text is all below U+0100.
    bool latin1Pieces_ = false;

    QString shortDate_;
    int referenceYear_ = 0; // 0: none
};

} // namespace fyear
