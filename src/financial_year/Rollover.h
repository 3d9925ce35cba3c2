#pragma once

#include "financial_year/FinancialYearListing.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace fyear {

class Connection;
class InstallationService;
struct RolloverPlan;

// The rollover of the main window, planned: it backs the database up, then
// adds the new year and leaves it the only active one. What it writes is a
// plan worked out once from the listing (plan), which PlanExecutor carries
// out; the checks it makes with the table locked are the ones here
// (refusal), so that a second workstation, a second instance or a window
// left open since "Load Data" cannot roll the same year over twice.
class Rollover {
public:
    explicit Rollover(InstallationService& service);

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

    // The backup's full name: beside the file, or where the server writes it.
    QString backupName(bool access, const QString& stamp) const;
    // Why the rollover must not write, given the active row read in the
    // table and, once read, the count of rows already holding the new
    // SessionID; nothing when it may.
    std::optional<QString> refusal(const RolloverPlan& plan, const std::optional<YearRow>& active,
                                   const std::optional<QString>& sessionCount) const;
    // The active row as the table holds it now (query: the plan's locked or
    // unlocked read), sharing the texts of the row loaded where they have
    // not changed; none when no row is active.
    static std::optional<YearRow> activeRow(Connection& conn, const QString& query, const YearRow& loaded);

    // Two runs in the same second would give their backups one name; when
    // the earlier run is the one that rolled the year over, its backup is the
    // only copy of the table as it was. A name already taken, by a file or
    // anything else, gets a number after the moment instead
    // ("01042025102030_2_Records.bak").
    static QString numberedStamp(const QString& stamp, int n);
    // A backup whose every name up to this one was taken gives up: something
    // is filling the folder on purpose.
    static constexpr int LastBackupNumber = 100;

private:
    // Why an Access-style rollover could not write what it needs, told
    // before anything is written: the data file itself, and its folder,
    // where the backup and the database's journal are made; nullopt when
    // both may be written.
    std::optional<QString> unwritable() const;
    Connection& connection();

    InstallationService& service_;
};

} // namespace fyear
