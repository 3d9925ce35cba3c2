/*
 * Builds the data backup window's connection string and backup statement, quoting each value by
 * doubling its closing quote character. Also cleans settings text by dropping trailing CR/LF and
 * surrounding blanks, and masks a secret inside a description so error text can be shown without
 * the password.
 */
#include "backup/BackupText.h"

namespace fyear {

namespace {

// Every quote character becomes two, so with ' the value o'brien gives o''brien and cannot close
// its quoted part early.
QString doubled(const QString& text, QChar quote)
{
    QString out = text;
    out.replace(quote, QString(2, quote));
    return out;
}

} // namespace

QString backUpConnectionString(const QString& server, const QString& database, const QString& userId,
                               const QString& password)
{
    return QStringLiteral("Provider=SQLOLEDB;Server=") + server + QStringLiteral(";Database=") + database
           + QStringLiteral(" ;User Id='") + doubled(userId, u'\'') + QStringLiteral("' ;Password='")
           + doubled(password, u'\'') + QStringLiteral("' ");
}

QString backUpStatement(const QString& database, const QString& location, const QString& fileName)
{
    return QStringLiteral("Backup Database [") + doubled(database, u']') + QStringLiteral("] To Disk ='")
           + doubled(location + u'\\' + fileName, u'\'') + QStringLiteral("'");
}

QString withoutTrailingLineEnds(const QString& text)
{
    qsizetype end = text.size();
    // For example, "C:\Backups\r\n" ends at index 10 and yields "C:\Backups".
    while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n'))
        --end;
    return text.left(end);
}

QString trimmedSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString withSecretMasked(const QString& description, const QString& secret)
{
    if (secret.isEmpty())
        return description;
    // A short secret is masked only where it stands alone, so that a password
    // such as "ab" does not garble every word that holds those letters.
    const bool wholeOnly = secret.size() < 4;
    const auto partOfWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QString out;
    qsizetype from = 0;
    // Searching again from at + 1 also finds overlapping hits; those starting before from lie
    // inside text already masked and are skipped.
    for (qsizetype at = description.indexOf(secret); at >= 0; at = description.indexOf(secret, at + 1)) {
        if (at < from)
            continue;
        const qsizetype end = at + secret.size();
        // For example, the secret "ab" in "ab cab ab" is masked at index 0 and index 7, but not at
        // index 4, where 'c' precedes it. The result is "******** cab ********".
        if (wholeOnly && ((at > 0 && partOfWord(description[at - 1]))
                          || (end < description.size() && partOfWord(description[end]))))
            continue;
        out += QStringView(description).mid(from, at - from);
        out += QStringLiteral("********");
        from = end;
    }
    out += QStringView(description).mid(from);
    return out;
}

} // namespace fyear
