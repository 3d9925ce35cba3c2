#include "platform/database/DatabaseConnection.h"

#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "platform/database/ConnectionString.h"

#include <QFile>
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

DatabaseConnection::DatabaseConnection(SettingsStore& settings, RegionalSettings regional, DatabaseEngines engines,
                                       LockWaitNotice* notice)
    : settings_(settings), regional_(std::move(regional)), engines_(std::move(engines)), notice_(notice)
{
}

namespace {

// The Access driver the installations' connection strings name, and the one
// the Access database engine installs for 64-bit programs: the first is a
// 32-bit driver only, so a 64-bit program finds no driver of that name, while
// the second reads the same files.
const QString AccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");
const QString AccessEngineDriver = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");

// Whether the file begins as an Access database does: from byte 4 on its
// header names the engine that wrote it.
bool isAccessFile(const QString& path)
{
    static const QByteArray jet("Standard Jet DB\0", 16);
    static const QByteArray ace("Standard ACE DB\0", 16);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray name = file.read(20).mid(4);
    return name == jet || name == ace;
}

RunTimeError notADatabase(const QString& shownFile)
{
    return RunTimeError(ErrorNumber::DatabaseError,
                        QStringLiteral("The file %1 is not a database the program can open.").arg(shownFile));
}

} // namespace

// Left to the driver manager, a file that is no database would be reported
// as a missing driver, and a missing driver in words that name no file: the
// refusals here name the file and what is wrong with it.
QString DatabaseConnection::odbcAccessString(const ConnectionString& parsed) const
{
    const QString shown = paths::shownPath(parsed.databaseFile());
    const QFileInfo file(paths::normalized(parsed.databaseFile()));
    if (!file.isFile() || file.size() == 0)
        throw notADatabase(shown);
    if (!engines_.hasOdbc())
        notRegistered(QStringLiteral("ODBC engine"));
    const QString driver = parsed.value(QStringLiteral("Driver")).trimmed();
    if (driver.isEmpty() || engines_.odbcDriverInstalled(driver))
        return parsed.text();
    // The string names the 32-bit driver; a 64-bit program reaches the same
    // file through the Access database engine's driver, under its own name.
    if (driver.compare(AccessDriver, Qt::CaseInsensitive) == 0 && engines_.odbcDriverInstalled(AccessEngineDriver))
        return parsed.withValue(QStringLiteral("Driver"), AccessEngineDriver);
    if (isAccessFile(file.filePath()))
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The file %1 is an Access database, and no Access driver is installed "
                                          "to open it (%2).")
                               .arg(shown, driver));
    throw notADatabase(shown);
}

DatabaseConnection::~DatabaseConnection() = default;

void DatabaseConnection::open(const QString& connectionString)
{
    if (isOpen())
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
    QString backendString = connectionString;
    if (parsed.form() == ConnectionString::Form::Access && !parsed.databaseFile().isEmpty()
        && engines_.hasEmbedded() && engines_.isEmbeddedFile(parsed.databaseFile())) {
        backend = engines_.embedded(regional_, QString(), notice_);
        engine = Engine::Embedded;
    } else if (parsed.form() == ConnectionString::Form::Access && !parsed.databaseFile().isEmpty()) {
        backendString = odbcAccessString(parsed);
    } else if (parsed.form() == ConnectionString::Form::SqlServer && !parsed.server().isEmpty()) {
        const QString folder = settings_.value(PlatformSettings::Application,
                                               PlatformSettings::EmbeddedServersSection, parsed.server());
        if (!folder.trimmed().isEmpty()) {
            if (!engines_.hasEmbedded())
                notRegistered(QStringLiteral("embedded engine"));
            backend = engines_.embedded(regional_, folder.trimmed(), notice_);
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
    backend->open(backendString);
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

bool DatabaseConnection::isOpen() const
{
    return backend_ && backend_->isOpen();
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

Connection& DatabaseConnection::backend() const
{
    if (!backend_ || !backend_->isOpen())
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
