#include "platform/database/DatabaseConnectionFactory.h"

#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/database/DatabaseConnection.h"

#include <QFileInfo>

#include <utility>

namespace fyear {

DatabaseConnectionFactory::DatabaseConnectionFactory(SettingsStore& settings, const RegionalSettings& regional,
                                                     DatabaseEngines engines, LockWaitNotice* notice)
    : settings_(settings), regional_(regional), engines_(std::move(engines)), notice_(notice)
{
}

std::unique_ptr<Connection> DatabaseConnectionFactory::createConnection()
{
    return std::make_unique<DatabaseConnection>(settings_, regional_, engines_, notice_);
}

bool DatabaseConnectionFactory::copyDatabaseFile(const QString& source, const QString& target)
{
    if (!QFileInfo::exists(paths::normalized(source)))
        throw RunTimeError::fileNotFound(source);
    if (!engines_.hasEmbedded() || !engines_.copyEmbeddedFile)
        throw RunTimeError(ErrorNumber::EngineNotRegistered,
                           QStringLiteral("No engine registered with this program can back up %1.")
                               .arg(paths::shownPath(source)));
    // The engine's own databases are copied under their read lock: a copy of
    // the bytes alone could hold half of one commit and half of another, or
    // miss what is still in the write-ahead log. A file of another engine (an
    // Access file that a workstation's own driver opened) is copied as its
    // bytes, as it always was; only that driver can lock it, and the
    // operator closes every program that writes to it first.
    return engines_.copyEmbeddedFile(source, target, engines_.isEmbeddedFile(source));
}

std::unique_ptr<LockedDatabaseFile> DatabaseConnectionFactory::lockDatabaseFile(const QString& file)
{
    if (!QFileInfo::exists(paths::normalized(file)))
        throw RunTimeError::fileNotFound(file);
    if (!engines_.hasEmbedded() || !engines_.lockEmbeddedFile || !engines_.isEmbeddedFile(file))
        return ConnectionFactory::lockDatabaseFile(file);
    return engines_.lockEmbeddedFile(file);
}

std::optional<QString> DatabaseConnectionFactory::checkDatabaseFile(const QString& file)
{
    if (!engines_.hasEmbedded() || !engines_.checkEmbeddedFile || !engines_.isEmbeddedFile(file))
        return std::nullopt;
    return engines_.checkEmbeddedFile(file);
}

} // namespace fyear
