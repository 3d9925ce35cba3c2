#include "platform/database/DatabaseConnectionFactory.h"

#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/database/DatabaseConnection.h"

#include <QFileInfo>

#include <utility>

namespace fyear {

DatabaseConnectionFactory::DatabaseConnectionFactory(SettingsStore& settings, const RegionalSettings& regional,
                                                     DatabaseEngines engines)
    : settings_(settings), regional_(regional), engines_(std::move(engines))
{
}

std::unique_ptr<Connection> DatabaseConnectionFactory::createConnection()
{
    return std::make_unique<DatabaseConnection>(settings_, regional_, engines_);
}

bool DatabaseConnectionFactory::copyDatabaseFile(const QString& source, const QString& target)
{
    if (!QFileInfo::exists(paths::normalized(source)))
        throw RunTimeError::fileNotFound(source);
    if (!engines_.hasEmbedded() || !engines_.copyEmbeddedFile)
        throw RunTimeError(ErrorNumber::EngineNotRegistered,
                           QStringLiteral("No engine registered with this program can back up %1.")
                               .arg(paths::shownPath(source)));
    // A copy of the file's bytes could hold half of one commit and half of
    // another, or miss what is still in the write-ahead log: no such copy is
    // ever called a backup.
    if (!engines_.isEmbeddedFile(source))
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The file %1 is not a database the program can open.")
                               .arg(paths::shownPath(source)));
    return engines_.copyEmbeddedFile(source, target);
}

} // namespace fyear
