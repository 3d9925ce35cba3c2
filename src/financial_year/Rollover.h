#pragma once

#include "financial_year/FinancialYearListing.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace fyear {

class Connection;
class FinancialYearView;
class InstallationService;
struct RolloverPlan;

// The rollover of the main window: backs the database up, then adds the new
// year and leaves it the only active one. What it writes is a plan worked
// out once from the listing (plan), and run sends that plan's statements.
// The insert and the update are one transaction on the installation's
// connection, and before either, with the table locked, the rollover makes
// sure that the year it is about to write is still the next one: a second
// workstation, a second instance or a window left open since "Load Data"
// cannot roll the same year over twice.
// The Access-style copy is on the disk before the transaction begins. Errors
// are thrown to the caller's trap; whatever was written in the transaction is
// rolled back first, and the backup stays unless the disk refused it.
class Rollover {
public:
    Rollover(InstallationService& service, FinancialYearView& view);
    ~Rollover();
    Rollover(const Rollover&) = delete;
    Rollover& operator=(const Rollover&) = delete;

    // What a rollover of listing's next year would do at the moment now,
    // worked out with reads only (the checks it makes inside its transaction,
    // made here without a lock). serverAware: the routine of the second
    // version, which follows the listing's database type (a backup by the
    // server and the SQL Server statements unless it is exactly Access's);
    // otherwise the Access routine. withRowsAfter: the plan also lists every
    // row as it would stand afterwards (the table is read again for them).
    // Throws when the listing has no next year or there is no connection.
    RolloverPlan plan(const FinancialYearListing& listing, bool serverAware, const QDateTime& now,
                      bool withRowsAfter = false);

    // Carries the plan out: the backup, the message that tells of it, then
    // the checks under the lock and the plan's statements in one
    // transaction, and the message of success. A plan that already knows a
    // refusal writes nothing and throws it. tag: the window's Tag text, set
    // to the new row's tag. Returns the backup's full name as written: the
    // plan's, or the numbered one taken when that name was in use by then.
    // Once the checks have passed and the insert is written, the plan's rows
    // keep their numbers and tags only: a row's long value is then held by
    // the insert alone, unless the caller still holds the row.
    QString run(RolloverPlan plan, QString& tag);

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
    // The backup's full name: beside the file, or where the server writes it.
    QString backupName(bool access, const QString& stamp) const;
    // Why the rollover must not write, given the active row read in the
    // table and, once read, the count of rows already holding the new
    // SessionID; nothing when it may.
    // Why an Access-style rollover could not write what it needs, told
    // before anything is written: the data file itself, and its folder,
    // where the backup and the database's journal are made; nullopt when
    // both may be written.
    std::optional<QString> unwritable() const;
    std::optional<QString> refusal(const RolloverPlan& plan, const std::optional<YearRow>& active,
                                   const std::optional<QString>& sessionCount) const;
    void yield();
    // Throws when the table is no longer the one the next year came from.
    void checkStillNext(Connection& conn, const RolloverPlan& plan);
    Connection& connection();

    InstallationService& service_;
    FinancialYearView& view_;
    // The server backup's own connection; it stays open while the window is.
    std::unique_ptr<Connection> backupConnection_;
};

} // namespace fyear
