#include "financial_year/RolloverStatements.h"

#include "environment/InstallationService.h"
#include "financial_year/FinancialYearListing.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"

#include <QLocale>

namespace fyear::RolloverStatements {

namespace {

const QString AllColumns = QStringLiteral(
    "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,"
    "IsDatabaseBreak) ");
const QString ColumnsWithoutSessionId = QStringLiteral(
    "Insert into FinancialYear (SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak) ");

bool isWholeNumber(const QString& text)
{
    qsizetype i = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

bool isFlagWord(const QString& text)
{
    static const QStringList words = {QStringLiteral("True"), QStringLiteral("False"), QStringLiteral("Yes"),
                                      QStringLiteral("No")};
    for (const QString& w : words)
        if (text.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A value that goes into the statement as it stands. An empty cell stays
// empty, so that the database rejects the statement as it would any other
// missing value.
QString bare(const QString& value)
{
    if (value.isEmpty() || isWholeNumber(value) || isFlagWord(value))
        return value;
    throw RunTimeError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
}

QString number(const QString& value)
{
    if (isWholeNumber(value))
        return value;
    throw RunTimeError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
}

// Appends the inside of a literal between apostrophes: value with each
// apostrophe doubled, written straight into the statement.
void appendQuoted(QString& statement, QStringView value)
{
    for (qsizetype from = 0;;) {
        const qsizetype quote = value.indexOf(u'\'', from);
        if (quote < 0) {
            statement += value.sliced(from);
            return;
        }
        statement += value.sliced(from, quote + 1 - from);
        statement += u'\'';
        from = quote + 1;
    }
}

QString flagWord(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A yes/no value written without quotes; Null for none. A text stored in
// its place goes in only as a number or a yes/no word.
QString flag(const YearFlag& value)
{
    if (value.value)
        return flagWord(*value.value);
    return value.text.isEmpty() ? QStringLiteral("Null") : bare(value.text);
}

// A yes/no value between apostrophes; Null for none.
QString quotedFlag(const YearFlag& value)
{
    if (value.isNull())
        return QStringLiteral("Null");
    QString text = QStringLiteral("'");
    appendQuoted(text, value.value ? flagWord(*value.value) : value.text);
    return text + u'\'';
}

// A session number written without quotes; a text stored in its place goes
// in only as a number or a yes/no word, a null as nothing.
QString sessionIdLiteral(const YearNumber& value)
{
    return value.number ? QString::number(*value.number) : bare(value.text);
}

} // namespace

QString backupStamp(const QDateTime& now)
{
    return QLocale::c().toString(now, QStringLiteral("ddMMyyyyHHmmss")) + u'_';
}

QString accessBackupPath(const QString& dataPath, const QString& stamp)
{
    return paths::parentFolderName(dataPath) + u'\\' + stamp + paths::fileNameOf(dataPath);
}

QString serverBackupFileName(const QString& stamp, const QString& database)
{
    return stamp + database + QStringLiteral(".bak");
}

QString insertStatement(InsertForm form, const NextYear& next, const QString& dbType)
{
    const YearRow& row = next.row;
    const QString dates = SQLDate(next.start, dbType) + QStringLiteral(", ") + SQLDate(next.end, dbType)
                          + QStringLiteral(", ") + SQLDate(next.other, dbType);
    const bool access = form == InsertForm::Access;
    // Every piece is checked before the statement is built, and the
    // statement is built in one string of its final size: a value of many
    // megabytes is copied into it once, never into a string on the way.
    const QString sessionId = form == InsertForm::ServerIdentity ? QString() : sessionIdLiteral(row.SessionID);
    const QString isActive = access ? flag(row.IsActive) : quotedFlag(row.IsActive);
    const QString fresh = access ? flag(row.IsFreshCounterStart) : quotedFlag(row.IsFreshCounterStart);
    const QString databaseBreak = access ? flag(row.IsDatabaseBreak) : quotedFlag(row.IsDatabaseBreak);
    const QString& columns = form == InsertForm::ServerIdentity ? ColumnsWithoutSessionId : AllColumns;

    QString statement;
    statement.reserve(columns.size() + sessionId.size() + dates.size() + row.Tag.size() + row.Tag.count(u'\'')
                      + row.CompanyCode.size() + row.CompanyCode.count(u'\'') + isActive.size() + fresh.size()
                      + databaseBreak.size() + 32);
    statement += columns;
    statement += QStringLiteral(" values (");
    if (form != InsertForm::ServerIdentity) {
        statement += sessionId;
        statement += QStringLiteral(", ");
    }
    statement += dates;
    statement += QStringLiteral(", '");
    appendQuoted(statement, row.Tag);
    statement += QStringLiteral("',");
    statement += isActive;
    statement += QStringLiteral(",'");
    row.CompanyCode.forEachSlice([&statement](QStringView slice) { appendQuoted(statement, slice); });
    statement += QStringLiteral("',");
    statement += fresh;
    statement += QStringLiteral(",");
    statement += databaseBreak;
    statement += QStringLiteral(")");
    return statement;
}

QString deactivateStatement(const QString& dbType, const QString& keepSessionId)
{
    const QString head = databaseKindOf(dbType) == DatabaseKind::AccessFile
                             ? QStringLiteral("Update FinancialYear  Set IsActive=False Where SessionID <>")
                             : QStringLiteral("Update FinancialYear  Set IsActive='False' Where SessionID <>");
    return head + number(keepSessionId);
}

QString deactivateStatement(const QString& dbType, const YearNumber& keepSessionId)
{
    return deactivateStatement(dbType, keepSessionId.toText());
}

QString lockedActiveYearQuery(const QString& dbType)
{
    QString query = FinancialYearTable::activeYearQuery(dbType);
    if (databaseKindOf(dbType) != DatabaseKind::AccessFile)
        query.replace(QStringLiteral("From FinancialYear "), QStringLiteral("From FinancialYear With (UpdLock, HoldLock) "));
    return query;
}

QString sessionCountQuery(const QString& sessionId)
{
    return QStringLiteral("Select Count(*) From FinancialYear Where SessionID=") + number(sessionId);
}

QString sessionCountQuery(const YearNumber& sessionId)
{
    return sessionCountQuery(sessionId.toText());
}

QString tagQuery(const YearNumber& sessionId)
{
    return tagQuery(sessionId.toText());
}

QString tagQuery(const QString& sessionId)
{
    return QStringLiteral("Select Tag From FinancialYear Where SessionID=") + number(sessionId);
}

} // namespace fyear::RolloverStatements
