#include "platform/RecordSet.h"

#include "platform/RunTimeError.h"

#include <utility>

namespace fyear {

namespace {
constexpr int NoCurrentRecord = 3021;
}

RecordSet::RecordSet(QStringList columns, QList<QStringList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
}

bool RecordSet::eof() const
{
    return closed_ || current_ >= rows_.size();
}

QString RecordSet::field(const QString& name) const
{
    for (qsizetype i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return field(static_cast<int>(i));
    throw RunTimeError(ErrorNumber::ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to the "
                                      "requested name or ordinal. (%1)").arg(name));
}

QString RecordSet::field(int position) const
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
    const QStringList& row = rows_[current_];
    return position < row.size() ? row[position] : QString();
}

void RecordSet::moveNext()
{
    if (eof())
        throw RunTimeError(NoCurrentRecord,
                           QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                          "deleted. Requested operation requires a current record."));
    ++current_;
}

void RecordSet::close()
{
    closed_ = true;
}

} // namespace fyear
