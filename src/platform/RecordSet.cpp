#include "platform/RecordSet.h"

#include "platform/RunTimeError.h"

#include <utility>

namespace fyear {

namespace {
constexpr int NoCurrentRecord = 3021;
}

RecordSet::RecordSet(QStringList columns, const QList<QStringList>& rows)
    : columns_(std::move(columns)), rows_(static_cast<int>(columns_.size()))
{
    for (const QStringList& row : rows) {
        rows_.beginRow();
        for (const QString& value : row)
            rows_.add(value);
        rows_.endRow();
    }
}

RecordSet RecordSet::fromRows(QStringList columns, TextRows rows)
{
    RecordSet set;
    set.columns_ = std::move(columns);
    set.rows_ = std::move(rows);
    set.rows_.setCols(static_cast<int>(set.columns_.size()));
    return set;
}

QList<QStringList> RecordSet::rows() const
{
    QList<QStringList> all;
    all.reserve(rows_.rows() - current_);
    for (int r = current_; r < rows_.rows(); ++r) {
        QStringList row;
        for (int c = 0; c < rows_.cols(); ++c)
            row << rows_.text(r, c);
        all << row;
    }
    return all;
}

bool RecordSet::eof() const
{
    return closed_ || current_ >= rows_.rows();
}

QString RecordSet::field(const QString& name) const
{
    // Names are usually asked for column after column, by the same texts
    // each row: the column after the last found is tried first, and a text
    // asked for before is known by its characters' address (the copy kept
    // holds them, so that no other text can come to stand there).
    const qsizetype count = columns_.size();
    if (count > 0) {
        const qsizetype guess = nextGuess_ % count;
        if (askedNames_.size() == count && askedNames_.at(guess).constData() == name.constData() &&
            askedNames_.at(guess).size() == name.size() && !name.isNull()) {
            nextGuess_ = (guess + 1) % count;
            return field(static_cast<int>(guess));
        }
    }
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype i = (nextGuess_ + k) % count;
        if (columns_[i] == name) {
            if (askedNames_.size() != count)
                askedNames_.resize(count);
            askedNames_[i] = name;
            nextGuess_ = (i + 1) % count;
            return field(static_cast<int>(i));
        }
    }
    for (qsizetype i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return field(static_cast<int>(i));
    throw RunTimeError(ErrorNumber::ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to the "
                                      "requested name or ordinal. (%1)").arg(name));
}

int RecordSet::columnPosition(const QString& name) const
{
    const qsizetype exact = columns_.indexOf(name);
    if (exact >= 0)
        return static_cast<int>(exact);
    for (qsizetype i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    throw RunTimeError(ErrorNumber::ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to the "
                                      "requested name or ordinal. (%1)").arg(name));
}

QString RecordSet::field(int position) const
{
    requireCurrent(position);
    rows_.readText(current_, position, lastValue_);
    return lastValue_;
}

bool RecordSet::fieldEquals(int position, QStringView text) const
{
    requireCurrent(position);
    return rows_.equals(current_, position, text);
}

bool RecordSet::fieldLatin1(int position, QByteArray& out) const
{
    requireCurrent(position);
    return rows_.readLatin1(current_, position, out);
}

bool RecordSet::fieldEqualsLatin1(int position, QByteArrayView latin1) const
{
    requireCurrent(position);
    return rows_.equalsLatin1(current_, position, latin1);
}

void RecordSet::requireCurrent(int position) const
{
    if (closed_)
        throw RunTimeError(ErrorNumber::OperationNotAllowed,
                           QStringLiteral("Operation is not allowed when the object is closed."));
    if (position < 0 || position >= columns_.size())
        throw RunTimeError(ErrorNumber::ItemNotFound,
                           QStringLiteral("Item cannot be found in the collection corresponding to the "
                                          "requested name or ordinal."));
    if (eof())
        throw RunTimeError(NoCurrentRecord,
                           QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                          "deleted. Requested operation requires a current record."));
}

void RecordSet::moveNext()
{
    if (eof())
        throw RunTimeError(NoCurrentRecord,
                           QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                          "deleted. Requested operation requires a current record."));
    ++current_;
    // The rows behind are never read again: a large result lets go of them
    // as it is read, so it need not be held whole beside what it fills.
    rows_.releaseRowsBefore(current_);
}

void RecordSet::close()
{
    closed_ = true;
    // Nothing is read from a closed record set: a large value it held is let
    // go now, not when the record set goes.
    rows_ = TextRows(static_cast<int>(columns_.size()));
    lastValue_ = QString();
}

} // namespace fyear
