/*
 * Maps the type file's text to a database kind and holds the run's one connection. open chooses
 * the path by version: Vel always opens the Access file, Ka5 first reads the type file and
 * connects by whatever type it names. openConnection replaces the held connection, connection
 * hands it out and throws when there is none, and SQLResult reads a single value through any
 * connection.
 */
#include "environment/InstallationService.h"

#include "environment/InstallationFiles.h"
#include "platform/Connection.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"

namespace fyear {

DatabaseKind databaseKindOf(const QString& typeText)
{
    // The comparison is exact, so any other spelling or padding gives Unknown.
    if (typeText == DBTypes::Access)
        return DatabaseKind::AccessFile;
    if (typeText == DBTypes::SqlServer)
        return DatabaseKind::SqlServer;
    return DatabaseKind::Unknown;
}

InstallationService::InstallationService(Services services, Reporter& reporter)
    : services_(services), reporter_(reporter)
{
}

InstallationService::~InstallationService() = default;

QString InstallationService::programPath(const QString& literal) const
{
    // No separator is inserted: "C:\App" plus "\Layouts\DBType.dll" gives
    // "C:\App\Layouts\DBType.dll".
    return services_.program.programFolder() + literal;
}

SoftwareVersion InstallationService::automaticVersion()
{
    return readType() ? SoftwareVersion::Ka5 : SoftwareVersion::Vel;
}

ConnectOutcome InstallationService::open(SoftwareVersion version)
{
    if (version == SoftwareVersion::Vel) {
        // Vel sets the type to Access before opening, so later readers of the type see Access
        // whatever the type file says.
        installation_.setType(DBTypes::Access);
        return openAccessFile();
    }
    // "Ka5" only makes sense on an installation that says what its database is.
    if (!readType())
        return ConnectOutcome::FatalStop;
    // Reached only when readType found a type file and has set the type from it.
    return connectByType();
}

Connection& InstallationService::connection() const
{
    if (!connection_)
        throw RunTimeError(ErrorKind::NoConnection, QStringLiteral("Object variable or With block variable not set"));
    return *connection_;
}

void InstallationService::closeConnection()
{
    connection_.reset();
}

void InstallationService::openConnection(const QString& connectionString, bool firstOfTwo)
{
    connectionString_ = connectionString;
    connection_ = services_.connections.createConnection();
    if (firstOfTwo) {
        connection_->setConnectionTimeout(NoTimeLimit);
        if (connection_->isOpen())
            connection_->close();
    }
    connection_->open(connectionString_);
}

QString SQLResult(Connection& conn, const QString& sql)
{
    QString result;
    // Returns before touching conn, so an empty query sends nothing.
    if (sql.isEmpty())
        return result;
    RecordSet rs = conn.openRecordSet(sql);
    // Only the first column of the first row is read; a query without rows leaves the result
    // empty.
    if (!rs.eof())
        result = rs.field(0);
    rs.close();
    return result;
}

} // namespace fyear
