#include "financial_year/Restore.h"

#include "environment/BackupText.h"
#include "environment/ConnectionStrings.h"
#include "environment/Globel.h"
#include "financial_year/NewFileName.h"
#include "financial_year/RolloverStatements.h"
#include "platform/Connection.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"

namespace fyear {

namespace {

const QString CountYears = QStringLiteral("Select Count(*) From FinancialYear");

QString shown(const QString& path)
{
    return paths::shownPath(path);
}

// A description on the one line of a message.
QString oneLine(QString description)
{
    description.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    description.replace(u'\r', u' ');
    description.replace(u'\n', u' ');
    return description.trimmed();
}

RestoreResult result(RestoreOutcome outcome, const QString& message, const QString& kept = QString())
{
    return RestoreResult{outcome, message, kept};
}

// The name of the kept copy: stamp and data file's name, numbered from the
// second attempt on ("01042025102030_2_Data.mdb").
QString keptName(const RestorePlan& plan, int attempt)
{
    const QString stamp = attempt == 1 ? plan.stamp : plan.stamp + QString::number(attempt) + u'_';
    return RolloverStatements::accessBackupPath(plan.dataFile, stamp);
}

// The same file, named the same way or with the other separator.
bool sameFile(const QString& a, const QString& b)
{
    return paths::normalized(a) == paths::normalized(b);
}

} // namespace

Restore::Restore(Globel& globel) : globel_(globel) {}

RestorePlan Restore::plan(const QString& file, const QDateTime& now) const
{
    const RunState& state = globel_.state();
    const FileSystem& files = globel_.services().files;
    RestorePlan plan;
    plan.file = file;
    plan.access = state.DBType == DBTypes::Access;
    if (plan.access) {
        plan.dataFile = state.DataPath;
        plan.stamp = RolloverStatements::backupStamp(now);
        // The name as it is free now; run claims it.
        if (files.fileExists(plan.dataFile)) {
            int attempt = 1;
            while (files.fileExists(keptName(plan, attempt)))
                ++attempt;
            plan.keptCopy = keptName(plan, attempt);
        }
        plan.staged = plan.dataFile + QStringLiteral(".restoring");
        return plan;
    }
    plan.database = state.DatabaseName;
    plan.connection = ConnectionStrings::withoutCredentials(
        backUpConnectionString(state.ServerName, ServerOwnDatabase, state.UserId, state.Password), {state.Password},
        {state.UserId});
    plan.statement = restoreStatement(state.DatabaseName, file);
    return plan;
}

std::optional<QString> Restore::refusal(const RestorePlan& plan)
{
    if (!plan.access)
        return std::nullopt;
    Services& services = globel_.services();
    const QString named = shown(plan.file);
    if (plan.file.isEmpty() || !services.files.fileExists(plan.file))
        return QStringLiteral("%1 Not Found").arg(named);
    if (sameFile(plan.file, plan.dataFile))
        return QStringLiteral("%1 is the data file itself").arg(named);
    // Opened as the installation opens its own data file, by the engine that
    // serves it.
    std::unique_ptr<Connection> conn = services.connections.createConnection();
    try {
        conn->open(ConnectionStrings::access(plan.file, false));
    } catch (const RunTimeError& error) {
        return QStringLiteral("%1 is not a database this installation can open (%2)")
            .arg(named, oneLine(error.description()));
    }
    try {
        SQLResult(*conn, CountYears);
    } catch (const RunTimeError& error) {
        return QStringLiteral("%1 has no FinancialYear table (%2)")
            .arg(named, oneLine(error.description()));
    }
    return std::nullopt;
}

RestoreResult Restore::run(const RestorePlan& plan)
{
    // The run's own connection must hold nothing that is about to be
    // replaced, and on a server it would keep the database in use.
    globel_.state().Conn.reset();
    if (const auto why = refusal(plan))
        return result(RestoreOutcome::Refused, *why + QStringLiteral(": nothing was restored."));
    return plan.access ? runAccess(plan) : runServer(plan);
}

RestoreResult Restore::runAccess(const RestorePlan& plan)
{
    FileSystem& files = globel_.services().files;
    const auto discard = [&files](const QString& path) {
        try {
            files.deleteFile(path);
        } catch (const RunTimeError&) {
            // The failure that led here is the one to report.
        }
    };

    // The data file as it stands, kept first: a restore that went wrong is
    // undone by restoring this copy.
    QString kept;
    if (files.fileExists(plan.dataFile)) {
        try {
            kept = claimNewFile(files, [&](int n) { return keptName(plan, n); });
        } catch (const RunTimeError& error) {
            return result(RestoreOutcome::Failed,
                          QStringLiteral("The data file could not be kept as a copy (%1): nothing was restored.")
                              .arg(oneLine(error.description())));
        }
        try {
            files.copyFile(plan.dataFile, kept);
            files.flushFile(kept);
        } catch (const RunTimeError& error) {
            discard(kept);
            return result(RestoreOutcome::Failed,
                          QStringLiteral("The data file could not be kept as a copy (%1): nothing was restored.")
                              .arg(oneLine(error.description())));
        }
    }
    const QString keptText = kept.isEmpty() ? QStringLiteral("there was no data file to keep")
                                            : QStringLiteral("the data file as it was is kept as %1").arg(shown(kept));

    // The backup is written beside the data file and put on the disk whole
    // before it takes the data file's name, in one rename.
    QString staged;
    try {
        staged = claimNewFile(files, [&](int n) {
            return n == 1 ? plan.staged : plan.staged + QString::number(n);
        });
    } catch (const RunTimeError& error) {
        return result(RestoreOutcome::Failed,
                      QStringLiteral("%1 could not be written beside the data file (%2): the data file was not "
                                     "changed; %3.")
                          .arg(shown(plan.file), oneLine(error.description()), keptText),
                      kept);
    }
    try {
        files.copyFile(plan.file, staged);
        files.flushFile(staged);
        files.renameFile(staged, plan.dataFile);
    } catch (const RunTimeError& error) {
        discard(staged);
        return result(RestoreOutcome::Failed,
                      QStringLiteral("%1 could not be put in place (%2): the data file was not changed; %3.")
                          .arg(shown(plan.file), oneLine(error.description()), keptText),
                      kept);
    }
    try {
        files.flushFile(plan.dataFile);
    } catch (const RunTimeError& error) {
        return result(RestoreOutcome::Failed,
                      QStringLiteral("%1 was put in place of %2, but the disk did not confirm it (%3); %4.")
                          .arg(shown(plan.file), shown(plan.dataFile), oneLine(error.description()), keptText),
                      kept);
    }
    return result(RestoreOutcome::Restored,
                  QStringLiteral("Restored %1 over %2; %3.").arg(shown(plan.file), shown(plan.dataFile), keptText),
                  kept);
}

RestoreResult Restore::runServer(const RestorePlan& plan)
{
    const RunState& state = globel_.state();
    Services& services = globel_.services();
    try {
        std::unique_ptr<Connection> connection = services.connections.createConnection();
        connection->setCursorLocation(CursorLocationClient);
        connection->open(
            backUpConnectionString(state.ServerName, ServerOwnDatabase, state.UserId, state.Password));
        connection->setCommandTimeout(NoTimeLimit);
        connection->execute(plan.statement);
    } catch (const RunTimeError& error) {
        if (error.number() == ErrorNumber::DatabaseInUse)
            return result(RestoreOutcome::Refused,
                          QStringLiteral("The database %1 is in use, so it was not restored: close every program "
                                         "that uses it and try again (%2).")
                              .arg(plan.database, oneLine(error.description())));
        return result(RestoreOutcome::Failed, QStringLiteral("The database %1 was not restored: %2")
                                                  .arg(plan.database, oneLine(error.description())));
    }
    return result(RestoreOutcome::Restored,
                  QStringLiteral("Restored the database %1 from %2.").arg(plan.database, plan.file));
}

} // namespace fyear
