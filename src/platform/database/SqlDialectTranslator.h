#pragma once

#include "platform/database/SqlTokenizer.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace fyear {

// Rewrites the Access and SQL Server statements the system sends into the
// SQLite dialect of the embedded engine: date literals become ISO text and
// yes/no words become 1/0. Text values are never touched, except a quoted
// date or flag word that SQL Server itself would convert because it meets a
// date or yes/no column (in a comparison, an assignment or an insert).
class SqlDialectTranslator {
public:
    enum class Dialect { Access, SqlServer };
    enum class ColumnKind { Other, Date, Boolean };
    // A table's columns in order (name, declared type); empty for an unknown table.
    using ColumnLookup = std::function<QList<QPair<QString, QString>>(const QString& table)>;

    SqlDialectTranslator(Dialect dialect, ColumnLookup columns);

    // Throws RunTimeError (DatabaseError) for a literal the database would
    // reject, in that database's words.
    QString translate(const QString& sql) const;

    static ColumnKind kindOf(const QString& declaredType);
    // A date (and time) literal of either dialect, or ISO text.
    static std::optional<QDateTime> readDateLiteral(const QString& text, bool monthFirst);
    // ISO text: "yyyy-MM-dd", or "yyyy-MM-dd HH:mm:ss" when the time is not midnight.
    static QString isoText(const QDateTime& value);

private:
    Dialect dialect_;
    ColumnLookup columns_;
};

} // namespace fyear
