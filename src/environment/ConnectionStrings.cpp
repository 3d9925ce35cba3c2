#include "environment/ConnectionStrings.h"

#include "platform/RunTimeError.h"
#include "platform/database/ConnectionString.h"
#include "platform/Secrets.h"

#include <QRegularExpression>

namespace fyear::ConnectionStrings {

namespace {

const QString Mask = QStringLiteral("****");

} // namespace

QString checkedName(const QString& what, const QString& name)
{
    // A connection text ends a value at ";" and reads one that starts with a
    // quote or brace as quoted, so such a name would say something else than
    // what the operator configured (Records;Server=OTHER connects to OTHER).
    const QString value = name.trimmed();
    QString reason;
    if (name.contains(u';'))
        reason = QStringLiteral("it holds \";\"");
    else if (value.startsWith(u'\'') || value.startsWith(u'"') || value.startsWith(u'{'))
        reason = QStringLiteral("it starts with %1").arg(value.left(1));
    if (reason.isEmpty())
        return name;
    throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                       QStringLiteral("The %1 \"%2\" cannot be used to connect: %3.").arg(what, name, reason));
}

QString access(const QString& databaseFile, bool fromPathFile)
{
    return QStringLiteral("DBQ=") + checkedName(QStringLiteral("database file"), databaseFile)
           + (fromPathFile ? AccessTailPathFile : AccessTailProgramFolder);
}

QString accessReadOnly(const QString& databaseFile)
{
    QString tail = AccessTailPathFile;
    tail.replace(QStringLiteral(";ReadOnly=0;"), QStringLiteral(";ReadOnly=1;"));
    return QStringLiteral("DBQ=") + checkedName(QStringLiteral("database file"), databaseFile) + tail;
}

QString accessDatabaseFile(const QString& connectionText)
{
    return ConnectionString::parse(connectionText).databaseFile();
}

QString sqlServer(const QString& server, const QString& database, const QString& userId,
                  const QString& password)
{
    return QStringLiteral("Provider=SQLOLEDB;Server=") + checkedName(ServerNameKind, server)
           + QStringLiteral(";Database=") + checkedName(DatabaseNameKind, database)
           + QStringLiteral(";User Id='") + quoted(userId) + QStringLiteral("';Password='") + quoted(password)
           + QStringLiteral("'");
}

QString quoted(const QString& value)
{
    QString out = value;
    out.replace(u'\'', QStringLiteral("''"));
    return out;
}

QString withoutCredentials(const QString& description, const QStringList& secrets, const QStringList& loginNames)
{
    // ODBC strings put a value holding ";" in braces, doubling any "}" in it.
    static const QRegularExpression item(
        QStringLiteral(R"(\b(PWD|Password)(\s*=\s*)('(?:[^']|'')*'?|"(?:[^"]|"")*"?|\{(?:[^}]|\}\})*\}?|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    // The secrets go first: the pattern would cut a value it misreads at the
    // first ";" and leave the rest of the secret standing.
    QString out = maskSecrets(description, secrets, loginNames);
    out.replace(item, QStringLiteral("\\1\\2") + Mask);
    return out;
}

} // namespace fyear::ConnectionStrings
