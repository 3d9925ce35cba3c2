#include "platform/odbc/OdbcConnection.h"

#include "platform/RunTimeError.h"
#include "platform/Secrets.h"
#include "platform/SettingsStore.h"
#include "platform/database/ConnectionString.h"
#include "platform/database/DatabaseEngines.h"
#include "platform/database/ValueText.h"
#include "platform/odbc/OdbcConnectionString.h"
#include "platform/odbc/ResultDrain.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <utility>

namespace fyear {

namespace {

// The driver manager's texts are asked for in UTF-16, the same calls on every
// platform, so that names and messages arrive whole whatever the code page.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

QString wideText(const SQLWCHAR* text, SQLSMALLINT length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

int nextConnectionNumber()
{
    static int number = 0;
    return ++number;
}

const QString NotAllowedWhenClosed = QStringLiteral("Operation is not allowed when the object is closed.");

SQLHANDLE statementHandle(const QSqlQuery& query)
{
    const QVariant handle = query.result()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "SQLHANDLE") == 0)
        return *static_cast<const SQLHANDLE*>(handle.constData());
    return nullptr;
}

// The messages the driver left on a statement, as QtSql joins them.
// SQL Server's own number for a restore refused because the database is in use.
constexpr SQLINTEGER ServerDatabaseInUse = 3101;

// Whether the native error codes QtSql gives (one or more, joined by ";")
// include the server's in-use refusal.
bool saysInUse(const QString& nativeCodes)
{
    for (const QString& code : nativeCodes.split(u';', Qt::SkipEmptyParts))
        if (code.trimmed() == QString::number(ServerDatabaseInUse))
            return true;
    return false;
}

// The statement's diagnostics as one text; inUse tells whether one of them
// is the server's in-use refusal.
QString statementMessages(SQLHANDLE statement, bool& inUse)
{
    QStringList messages;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER nativeError = 0;
        SQLWCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRecW(SQL_HANDLE_STMT, statement, record, state, &nativeError, text,
                                           SQL_MAX_MESSAGE_LENGTH, &length);
        if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
            break;
        messages.append(wideText(text, std::min<SQLSMALLINT>(length, SQL_MAX_MESSAGE_LENGTH - 1)));
        inUse = inUse || nativeError == ServerDatabaseInUse;
    }
    return messages.join(QLatin1Char(' '));
}

} // namespace

void registerOdbcEngine(DatabaseEngines& engines)
{
    engines.odbcDriverInstalled = [](const QString& driver) { return OdbcConnection::driverInstalled(driver); };
    engines.odbc = [](const RegionalSettings& regional, const OdbcSettings& settings) -> std::unique_ptr<Connection> {
        return std::make_unique<OdbcConnection>(regional, settings.sqlServerDriver, settings.encryption);
    };
}

namespace {

// The registration of an installed driver: found, and its attributes as the
// driver manager lists them ("Driver=libtdsodbc.so", "Setup=...").
struct DriverRegistration {
    bool found = false;
    QStringList attributes;
};

DriverRegistration registrationOf(const QString& driver)
{
    DriverRegistration registration;
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        return registration;
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        constexpr SQLSMALLINT nameSize = 512;
        constexpr SQLSMALLINT attributesSize = 4096;
        SQLWCHAR name[nameSize] = {};
        SQLWCHAR attributes[attributesSize] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT attributesLength = 0;
        const SQLRETURN r = SQLDriversW(environment, direction, name, nameSize, &nameLength, attributes,
                                        attributesSize, &attributesLength);
        if (!SQL_SUCCEEDED(r))
            break;
        direction = SQL_FETCH_NEXT;
        if (wideText(name, std::min<SQLSMALLINT>(nameLength, nameSize - 1)).compare(driver, Qt::CaseInsensitive) != 0)
            continue;
        registration.found = true;
        // "key=value" pairs, each ended by a NUL, the list by a second one.
        const SQLSMALLINT length = std::min<SQLSMALLINT>(attributesLength, attributesSize - 1);
        for (const QString& pair : wideText(attributes, length).split(QChar(u'\0'), Qt::SkipEmptyParts))
            registration.attributes << pair;
        break;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return registration;
}

} // namespace

bool OdbcConnection::driverInstalled(const QString& driver)
{
    return registrationOf(driver).found;
}

QString OdbcConnection::registeredLibrary(const QString& driver)
{
    for (const QString& pair : registrationOf(driver).attributes) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals > 0 && pair.left(equals).trimmed().compare(QStringLiteral("Driver"), Qt::CaseInsensitive) == 0)
            return pair.mid(equals + 1).trimmed();
    }
    return QString();
}

SqlServerDriver OdbcConnection::sqlServerDriver(const QString& name)
{
    const QString driver = name.trimmed().isEmpty() ? OdbcConnectionString::defaultSqlServerDriver() : name.trimmed();
    return SqlServerDriver::of(driver, registeredLibrary(driver));
}

QString OdbcConnection::loadedLibrary() const
{
    const QSqlDatabase database = db();
    if (!database.isValid() || !database.driver())
        return QString();
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
        return QString();
    SQLHANDLE connection = *static_cast<const SQLHANDLE*>(handle.constData());
    if (!connection)
        return QString();
    SQLWCHAR name[512] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(connection, SQL_DRIVER_NAME, name, sizeof(name), &bytes)))
        return QString();
    const SQLSMALLINT length = std::min<SQLSMALLINT>(bytes / SQLSMALLINT(sizeof(SQLWCHAR)), 511);
    return wideText(name, length);
}

OdbcConnection::OdbcConnection(RegionalSettings regional, QString sqlServerDriver, QString encryption)
    : regional_(std::move(regional)), sqlServerDriver_(std::move(sqlServerDriver)), encryption_(std::move(encryption))
{
}

OdbcConnection::~OdbcConnection()
{
    close();
}

void OdbcConnection::open(const QString& connectionString)
{
    if (isOpen())
        throw RunTimeError(ErrorNumber::ObjectIsOpen, QStringLiteral("Operation is not allowed when the object is open."));
    const ConnectionString parsed = ConnectionString::parse(connectionString);
    const QStringList secrets = {parsed.password(), parsed.value(QStringLiteral("PWD"))};
    const bool sqlServer = parsed.form() == ConnectionString::Form::SqlServer;
    // Which driver it is decides how encryption is asked for: the library
    // its registration names, not the name it was registered under.
    const SqlServerDriver driver = sqlServer ? sqlServerDriver(sqlServerDriver_) : SqlServerDriver{};
    const QString odbc = OdbcConnectionString::from(parsed, driver, encryption_);
    const bool demanded = sqlServer && OdbcConnectionString::encryptionDemanded(encryption_);
    const QString demand = QStringLiteral("Encryption is demanded (setting %1/%2 = %3)")
                               .arg(PlatformSettings::OdbcSection, PlatformSettings::SqlServerEncryptionKey,
                                    encryption_.trimmed());
    try {
        openOdbc(odbc, secrets, {parsed.userId()});
    } catch (const RunTimeError& e) {
        if (!demanded)
            throw;
        // The driver's own words do not say that it kept the login back.
        throw RunTimeError(e.number(), e.description() + u' ' + demand
                                           + QStringLiteral(": the login is sent only over an encrypted connection, "
                                                            "and none was made, so the password was not sent."));
    }
    if (!demanded)
        return;
    // The driver that served the connection must be the one that was told
    // to encrypt in its own words; when it cannot be told, nothing is used.
    const QString loaded = loadedLibrary();
    const SqlServerDriver::Kind loadedKind = SqlServerDriver::kindOfLibrary(loaded);
    if (loadedKind != driver.kind) {
        close();
        throw RunTimeError(
            ErrorNumber::DatabaseError,
            demand
                + QStringLiteral(", and the ODBC driver \"%1\" was told so as %2, but the driver that connected is "
                                 "%3. The connection was closed before anything was sent over it.")
                      .arg(driver.name, SqlServerDriver::kindName(driver.kind),
                           loaded.isEmpty() ? QStringLiteral("one that does not name its library")
                                            : QStringLiteral("\"%1\" (%2)").arg(loaded, SqlServerDriver::kindName(loadedKind))));
    }
}

void OdbcConnection::openOdbc(const QString& odbcConnectionString, const QStringList& secrets,
                              const QStringList& loginNames)
{
    if (isOpen())
        throw RunTimeError(ErrorNumber::ObjectIsOpen, QStringLiteral("Operation is not allowed when the object is open."));
    close(); // a connection the driver lost still holds its QtSql name
    secrets_ = secrets;
    loginNames_ = loginNames;
    name_ = QStringLiteral("fyear-odbc-%1").arg(nextConnectionNumber());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
    if (!db.isValid()) {
        db = QSqlDatabase();
        close();
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The ODBC driver of QtSql (QODBC) is not installed."));
    }
    db.setDatabaseName(odbcConnectionString);
    // Without SQL_OV_ODBC3 QtSql asks the driver manager for ODBC 2 behaviour,
    // which changes the date types and states the drivers report.
    db.setConnectOptions(QStringLiteral("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3;SQL_ATTR_LOGIN_TIMEOUT=%1")
                              .arg(connectionTimeout_));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        close();
        fail(error.driverText(), error.databaseText());
    }
}

void OdbcConnection::close()
{
    if (name_.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

QSqlDatabase OdbcConnection::db() const
{
    return name_.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name_, false);
}

bool OdbcConnection::isOpen() const
{
    const QSqlDatabase database = db();
    return database.isValid() && database.isOpen();
}

void OdbcConnection::setConnectionTimeout(int seconds)
{
    connectionTimeout_ = seconds < 0 ? 0 : seconds;
}

void OdbcConnection::setCommandTimeout(int seconds)
{
    commandTimeout_ = seconds < 0 ? 0 : seconds;
}

void OdbcConnection::requireOpen() const
{
    if (!isOpen())
        throw RunTimeError(ErrorNumber::OperationNotAllowed, NotAllowedWhenClosed);
}

bool OdbcConnection::run(QSqlQuery& query, const QString& sql) const
{
    if (commandTimeout_ == 0)
        return query.exec(sql);
    // The time limit is a statement attribute, so the statement handle must
    // exist before it runs: prepare, set the limit, execute.
    if (!query.prepare(sql))
        return false;
    if (SQLHANDLE statement = statementHandle(query))
        SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(commandTimeout_)), SQL_IS_UINTEGER);
    return query.exec();
}

void OdbcConnection::fail(const QString& driverText, const QString& databaseText) const
{
    throw failure(driverText, databaseText);
}

RunTimeError OdbcConnection::failure(const QString& driverText, const QString& databaseText, bool inUse) const
{
    QString description = databaseText.trimmed().isEmpty() ? driverText.trimmed() : databaseText.trimmed();
    if (description.isEmpty())
        description = QStringLiteral("The ODBC driver reported a failure without a description.");
    return RunTimeError(inUse ? ErrorNumber::DatabaseInUse : ErrorNumber::DatabaseError,
                        maskSecrets(description, secrets_, loginNames_));
}

void OdbcConnection::execute(const QString& sql)
{
    requireOpen();
    QSqlQuery query(db());
    query.setForwardOnly(true);
    // A statement such as a SQL Server backup sends a result for each of its
    // messages; it is aborted if the statement is closed before the last one
    // has been consumed, and a late result may carry its failure. QtSql stops
    // at the first failing result, so the later ones are asked for directly.
    bool ran = false;
    QString messages;
    bool inUse = false;
    const auto next = [&]() {
        if (!ran) {
            ran = true;
            return run(query, sql) ? ResultStep::Result : ResultStep::Failure;
        }
        messages.clear();
        SQLHANDLE statement = statementHandle(query);
        if (!statement)
            return query.nextResult() ? ResultStep::Result
                   : query.lastError().isValid() ? ResultStep::Failure
                                                 : ResultStep::NoData;
        const SQLRETURN r = SQLMoreResults(statement);
        if (r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO)
            return ResultStep::Result;
        if (r == SQL_ERROR) {
            messages = statementMessages(statement, inUse);
            return ResultStep::Failure;
        }
        return ResultStep::NoData;
    };
    const auto lastError = [&]() {
        if (!messages.isEmpty())
            return failure(QString(), messages, inUse);
        const QSqlError error = query.lastError();
        return failure(error.driverText(), error.databaseText(), saysInUse(error.nativeErrorCode()));
    };
    drainResults(next, lastError);
    query.finish();
}

RecordSet OdbcConnection::openRecordSet(const QString& sql)
{
    requireOpen();
    QSqlQuery query(db());
    query.setForwardOnly(true);
    if (!run(query, sql))
        fail(query.lastError().driverText(), query.lastError().databaseText());
    if (!query.isSelect()) {
        while (query.nextResult()) {
        }
        if (query.lastError().isValid())
            fail(query.lastError().driverText(), query.lastError().databaseText());
        return RecordSet();
    }
    const QSqlRecord record = query.record();
    QStringList columns;
    QList<int> sqlTypes;
    for (int i = 0; i < record.count(); ++i) {
        columns.append(record.fieldName(i));
        sqlTypes.append(record.field(i).typeID());
    }
    // The driver cannot tell the row count in advance (size() is -1): the
    // rows are fetched here, which makes the count exact.
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.append(textOf(query.value(i), sqlTypes[i]));
        rows.append(row);
    }
    if (query.lastError().isValid())
        fail(query.lastError().driverText(), query.lastError().databaseText());
    query.finish();
    return RecordSet(columns, rows);
}

QString OdbcConnection::textOf(const QVariant& value, int sqlType) const
{
    ColumnKind kind = ColumnKind::Other;
    switch (sqlType) {
    case SQL_BIT:
        kind = ColumnKind::Boolean;
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        kind = ColumnKind::Date;
        break;
    default:
        break;
    }
    return valueText(value, kind, regional_);
}

void OdbcConnection::beginTransaction()
{
    requireOpen();
    QSqlDatabase database = db();
    if (!database.transaction())
        fail(database.lastError().driverText(), database.lastError().databaseText());
}

void OdbcConnection::commit()
{
    requireOpen();
    QSqlDatabase database = db();
    if (!database.commit())
        fail(database.lastError().driverText(), database.lastError().databaseText());
}

void OdbcConnection::rollback()
{
    requireOpen();
    QSqlDatabase database = db();
    if (!database.rollback())
        fail(database.lastError().driverText(), database.lastError().databaseText());
}

} // namespace fyear
