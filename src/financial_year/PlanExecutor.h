#pragma once

#include "financial_year/Restore.h"

#include <QString>

#include <memory>

namespace fyear {

class Connection;
class FinancialYearView;
class InstallationService;
struct RolloverPlan;

// Carries out a plan worked out before, with nothing decided anew but what
// the plan says to check again: a rollover's or a catch-up's (RolloverPlan,
// made by Rollover::plan), or a restore's (RestorePlan, made by
// Restore::plan). The dry run prints the same plans.
//
// Either kind writes under the installation's one exclusive lock: the
// engine's write lock on its database, waited for as long as the engine's
// busy time-out and refused when it stays held. A rollover takes it with its
// transaction on the installation's connection; a restore, which replaces
// the file beneath every connection, holds it on the file itself
// (LockedDatabaseFile), the lock that transaction takes. Every file either
// writes is made through the file system's durable steps (create exclusive
// and no-follow, write, sync, place under its name, sync the folder).
//
// Rollover: the backup (the Access-style file copied by the engine, or the
// server's backup on a connection of its own), the notice that tells of it,
// shown before the table changes, then the plan's checks with the table
// locked and its statements in one transaction, and the notice of success.
// Errors are thrown to the caller's trap; whatever was written in the
// transaction is rolled back first, and the backup stays unless the disk
// refused it.
//
// Restore, Access-style: the backup must be a sound database the
// installation's engine opens, with a FinancialYear table of the nine columns
// and readable years. Under the lock, refused when the database stays in
// use: the data file as it stands is kept as a time-stamped copy beside it
// (one consistent state of it, with the data file's permissions, written and
// synced under a name of its own, then given its final name); the backup is
// copied beside the file restored and checked there, and the data file is
// made to hold it in one transaction of the engine's own, so that every
// program that has it open sees the old years or the backup's, and a kill or
// power cut leaves the old. A data file of another engine, which only its
// own driver can lock, is replaced instead by a rename of the checked copy.
// Server: the statement "Restore Database ... With Replace" on a connection
// of its own, refused when the server says the database is in use. Either
// way the run's own connection is closed first, so that it holds nothing
// being replaced.
class PlanExecutor {
public:
    explicit PlanExecutor(InstallationService& service);
    ~PlanExecutor();
    PlanExecutor(const PlanExecutor&) = delete;
    PlanExecutor& operator=(const PlanExecutor&) = delete;

    // Carries the rollover plan out; view: the window whose message line
    // says where the backup was saved. A plan that already knows a refusal
    // writes nothing and throws it. tag: the window's Tag text, set to the
    // new row's tag. Returns the backup's full name as written: the plan's,
    // or the numbered one taken when that name was in use by then. Once the
    // checks have passed and the insert is written, the plan's rows keep
    // their numbers and tags only: a row's long value is then held by the
    // insert alone, unless the caller still holds the row.
    QString run(RolloverPlan plan, QString& tag, FinancialYearView& view);

    // Carries the restore plan out. Never throws a run-time error: every
    // failure is in the result.
    RestoreResult run(const RestorePlan& plan);

private:
    // Writes the backup under a name that nothing held, and returns that
    // name: the plan's, or the next numbered one free. Nothing is left
    // behind when it throws.
    QString backUp(const RolloverPlan& plan);
    // Puts the copy on the disk before anything in the table changes; when
    // the disk refuses, the copy goes and the failure is thrown.
    void keepBackup(const QString& copy);
    // Deletes a copy that failed part-way; the first failure is the one the
    // caller reports.
    void discardBackup(const QString& copy);
    void yield();
    // Throws when the table is no longer the one the next year came from.
    void checkStillNext(Connection& conn, const RolloverPlan& plan);

    RestoreResult restoreFile(const RestorePlan& plan, Restore& checks);
    RestoreResult restoreServer(const RestorePlan& plan);

    InstallationService& service_;
    // The server backup's own connection; it stays open while the window is.
    std::unique_ptr<Connection> backupConnection_;
};

} // namespace fyear
