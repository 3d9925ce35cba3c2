#pragma once

#include "engine/SqlTokenizer.h"
#include "platform/database/ValueText.h"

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
    using ColumnKind = fyear::ColumnKind;
    // A table's columns in order (name, declared type); empty for an unknown table.
    using ColumnLookup = std::function<QList<QPair<QString, QString>>(const QString& table)>;

    SqlDialectTranslator(Dialect dialect, ColumnLookup columns);

    // Throws RunTimeError (DatabaseError) for a literal the database would
    // reject, in that database's words. The steps, in order: split into
    // tokens (dropping SQL Server's N before a quoted text); for Access,
    // rewrite its #date# and True/False literals; for SQL Server, look up the
    // columns of the tables named, find the column each quoted value meets (in
    // a comparison or an insert's slot), convert the values that meet a date
    // or yes/no column, and drop "dbo." owner prefixes.
    QString translate(const QString& sql) const;

    // The kind of a column declared with this type (SQLite keeps the type as
    // written: BOOLEAN, BIT, YESNO, DATE, DATETIME...).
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
