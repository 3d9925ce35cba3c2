/*
 * Turns a SQL Server login file's content into its user, password and optional server and database
 * fields, split at every colon.
 */
#include "environment/LoginFile.h"

#include "environment/ConfigurationText.h"
#include "platform/RunTimeError.h"

#include <QStringList>

namespace fyear {

LoginFile LoginFile::parse(const QString& content)
{
    const QStringList fields = withoutTrailingLineEnds(content).split(u':');
    // Example: "sa:pw:HOST" gives three fields, with the server set and no database; "sa" alone
    // gives one field and throws.
    if (fields.size() < 2)
        throw RunTimeError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));

    LoginFile login;
    login.userId = fields[0];
    login.password = fields[1];
    if (fields.size() > 2)
        login.serverName = fields[2];
    if (fields.size() > 3) {
        // A database field of only spaces counts as none and leaves databaseName unset.
        const QString database = trimSpaces(fields[3]);
        if (!database.isEmpty())
            login.databaseName = database;
    }
    return login;
}

} // namespace fyear
