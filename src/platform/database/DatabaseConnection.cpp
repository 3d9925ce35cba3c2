#include "platform/database/DatabaseConnection.h"

#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "platform/database/ConnectionString.h"

#include <QFileInfo>

#include <utility>

namespace fyear {

namespace {

[[noreturn]] void notRegistered(const QString& engine)
{
    throw RunTimeError(ErrorNumber::EngineNotRegistered,
                       QStringLiteral("No %1 is registered with the connection factory.").arg(engine));
}

} // namespace

DatabaseConnection::DatabaseConnection(SettingsStore& settings, RegionalSettings regional, DatabaseEngines engines)
    : settings_(settings), regional_(std::move(regional)), engines_(std::move(engines))
{
}

// Whether the ODBC driver the Access string names could be handed its file:
// never a folder or an empty file, and only when that driver is installed.
bool DatabaseConnection::odbcCanOpen(const ConnectionString& parsed) const
{
    const QFileInfo file(paths::normalized(parsed.databaseFile()));
    if (!file.isFile() || file.size() == 0)
        return false;
    if (!engines_.hasOdbc())
        notRegistered(QStringLiteral("ODBC engine"));
    const QString driver = parsed.value(QStringLiteral("Driver")).trimmed();
    return driver.isEmpty() || engines_.odbcDriverInstalled(driver);
}

DatabaseConnection::~DatabaseConnection() = default;

void DatabaseConnection::open(const QString& connectionString)
{
    if (state() == StateOpen)
        throw RunTimeError(ErrorNumber::ObjectIsOpen, QStringLiteral("Operation is not allowed when the object is open."));
    backend_.reset();
    engine_ = Engine::None;

    const ConnectionString parsed = ConnectionString::parse(connectionString);
    // Whatever engine would serve it, an Access database whose file is not
    // there cannot be opened; say so as a missing file, naming it, rather
    // than with whatever the driver manager makes of it.
    if (parsed.form() == ConnectionString::Form::Access && !parsed.databaseFile().isEmpty()
        && !QFileInfo::exists(paths::normalized(parsed.databaseFile())))
        throw RunTimeError(ErrorNumber::FileNotFound,
                           QStringLiteral("Could not find file '%1'.").arg(parsed.databaseFile()));
    std::unique_ptr<Connection> backend;
    Engine engine = Engine::Odbc;
    if (parsed.form() == ConnectionString::Form::Access && !parsed.databaseFile().isEmpty()
        && engines_.hasEmbedded() && engines_.isEmbeddedFile(parsed.databaseFile())) {
        backend = engines_.embedded(regional_, QString());
        engine = Engine::Embedded;
    } else if (parsed.form() == ConnectionString::Form::Access && !parsed.databaseFile().isEmpty()
               && !odbcCanOpen(parsed)) {
        // Left to the driver manager, the operator would read that the Access
        // driver is missing, when it is the file that is wrong.
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The file %1 is not a database the program can open.")
                               .arg(paths::shownPath(parsed.databaseFile())));
    } else if (parsed.form() == ConnectionString::Form::SqlServer && !parsed.server().isEmpty()) {
        const QString folder = settings_.value(PlatformSettings::Application,
                                               PlatformSettings::EmbeddedServersSection, parsed.server());
        if (!folder.trimmed().isEmpty()) {
            if (!engines_.hasEmbedded())
                notRegistered(QStringLiteral("embedded engine"));
            backend = engines_.embedded(regional_, folder.trimmed());
            engine = Engine::EmbeddedServer;
        }
    }
    if (!backend && !engines_.hasOdbc())
        notRegistered(QStringLiteral("ODBC engine"));
    if (!backend)
        backend = engines_.odbc(
            regional_, OdbcSettings{settings_.value(PlatformSettings::Application, PlatformSettings::OdbcSection,
                                                    PlatformSettings::SqlServerDriverKey),
                                    settings_.value(PlatformSettings::Application, PlatformSettings::OdbcSection,
                                                    PlatformSettings::SqlServerEncryptionKey)});
    backend->setConnectionTimeout(connectionTimeout_);
    backend->setCommandTimeout(commandTimeout_);
    backend->open(connectionString);
    backend_ = std::move(backend);
    engine_ = engine;
}

void DatabaseConnection::close()
{
    if (backend_)
        backend_->close();
    backend_.reset();
    engine_ = Engine::None;
}

int DatabaseConnection::state() const
{
    return backend_ ? backend_->state() : StateClosed;
}

void DatabaseConnection::setConnectionTimeout(int seconds)
{
    connectionTimeout_ = seconds;
    if (backend_)
        backend_->setConnectionTimeout(seconds);
}

void DatabaseConnection::setCommandTimeout(int seconds)
{
    commandTimeout_ = seconds;
    if (backend_)
        backend_->setCommandTimeout(seconds);
}

void DatabaseConnection::setCursorLocation(int)
{
    // Every engine here fetches record sets whole.
}

Connection& DatabaseConnection::backend() const
{
    if (!backend_ || backend_->state() != StateOpen)
        throw RunTimeError(ErrorNumber::OperationNotAllowed,
                           QStringLiteral("Operation is not allowed when the object is closed."));
    return *backend_;
}

void DatabaseConnection::execute(const QString& sql)
{
    backend().execute(sql);
}

RecordSet DatabaseConnection::openRecordSet(const QString& sql)
{
    return backend().openRecordSet(sql);
}

void DatabaseConnection::readRecordSet(const QString& sql, const RowBatches& batches)
{
    backend().readRecordSet(sql, batches);
}

void DatabaseConnection::beginTransaction()
{
    backend().beginTransaction();
}

void DatabaseConnection::commit()
{
    backend().commit();
}

void DatabaseConnection::rollback()
{
    backend().rollback();
}

} // namespace fyear
