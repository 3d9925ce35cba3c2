#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace fyear {

class Globel;

// What putting a backup back would do, worked out before anything is
// written: what --restore --dry-run prints and what Restore::run carries out.
struct RestorePlan {
    // True for an Access-style installation (a data file), false for a
    // database on a server.
    bool access = true;
    // The backup to put back, as given.
    QString file;

    // Access-style: the data file it replaces; the name the data file as it
    // stands is kept under, beside it ("" when there is no data file to
    // keep); the file the backup is written to beside the data file before it
    // takes the data file's name. A name already taken when run comes is
    // numbered, as the rollover's backups are.
    QString dataFile;
    QString keptCopy;
    QString staged;
    // The moment's part of the kept copy's name.
    QString stamp;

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

// Puts a rollover's backup back, the way out of a rollover that went wrong.
// Access-style: the backup must be a database the installation's engine
// opens, with a FinancialYear table; the data file as it stands is kept as a
// time-stamped copy beside it, then the backup is written beside the data
// file, put on the disk, and renamed over it, so that the data file is at
// every moment either the old one or the whole backup. Server: the statement
// "Restore Database ... With Replace" on a connection of its own, refused
// when the server says the database is in use. Either way the run's own
// connection (Conn) is closed first, so that it holds nothing being replaced.
class Restore {
public:
    explicit Restore(Globel& globel);

    // The plan for putting file back over the installation Globel's
    // connection routines found (DBType, DataPath and the server settings),
    // at the moment now. Reads nothing.
    RestorePlan plan(const QString& file, const QDateTime& now) const;

    // Why file cannot be put back, in a few words without a full stop, read
    // from the file itself (Access-style: missing, the data file itself, not
    // a database, no FinancialYear table);
    // nothing when it can, and always nothing on a server, which judges its
    // backups itself. Writes nothing.
    std::optional<QString> refusal(const RestorePlan& plan);

    // Carries the plan out. Never throws a run-time error: every failure is
    // in the result.
    RestoreResult run(const RestorePlan& plan);

private:
    RestoreResult runAccess(const RestorePlan& plan);
    RestoreResult runServer(const RestorePlan& plan);

    Globel& globel_;
};

} // namespace fyear
