#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace fyear {

class InstallationService;

// What putting a backup back would do, worked out before anything is
// written: what --restore --dry-run prints and what PlanExecutor carries out.
struct RestorePlan {
    // True for an Access-style installation (a data file), false for a
    // database on a server.
    bool access = true;
    // The backup to put back, as given.
    QString file;

    // Access-style: the data file it replaces; the name the data file as it
    // stands is kept under, beside it ("" when there is no data file to
    // keep); the file the backup is copied to and checked in, beside the
    // file restored. A name already taken when run comes is numbered, as the
    // rollover's backups are.
    QString dataFile;
    QString keptCopy;
    QString staged;
    // The file restored: the data file, or the file it names when it is a
    // link (the link stays).
    QString restoredFile;
    // Where the kept copy is written before it takes its name.
    QString keeping;
    // The moment's part of the kept copy's name.
    QString stamp;
    // The kept copy's name at the attempt-th try: stamp and the data file's
    // name, numbered from the second on ("01042025102030_2_Data.mdb").
    QString keptName(int attempt) const;

    // Server: the database, the restore's own connection (its login masked)
    // and the statement sent on it.
    QString database;
    QString connection;
    QString statement;
};

// How a restore ended.
enum class RestoreOutcome {
    Restored,
    Refused, // the backup is not one this installation can take, or the database is in use; nothing changed
    Failed,  // a step failed; what the message says stays as it stands
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::Failed;
    // One line that says what was done or why not.
    QString message;
    // Access-style: where the data file as it was is kept, once it is; "".
    QString keptCopy;
};

// Putting a rollover's backup back, the way out of a rollover that went
// wrong, planned: the plan, and the checks of the backup that the plan's
// executor (PlanExecutor) makes before it writes and again on its own copy.
class Restore {
public:
    explicit Restore(InstallationService& service);

    // The plan for putting file back over the installation the service's
    // connection routines found (its kind, data path and server settings),
    // at the moment now. Reads nothing.
    RestorePlan plan(const QString& file, const QDateTime& now) const;

    // Why file cannot be put back, in a few words without a full stop, read
    // from the file itself, opened read only as a file that cannot change
    // (Access-style: missing, the data file itself, damaged, not a database,
    // no FinancialYear table of the nine columns, years that cannot be
    // read); nothing when it can, and always nothing on a server, which
    // judges its backups itself. Writes nothing, changes no byte of file.
    std::optional<QString> refusal(const RestorePlan& plan);

    // What is wrong with the content of the database file path (shown as
    // named), read only; nothing when it can be put back.
    std::optional<QString> contentRefusal(const QString& path, const QString& named);

    // A description on the one line of a message.
    static QString oneLine(QString description);

private:
    InstallationService& service_;
};

} // namespace fyear
