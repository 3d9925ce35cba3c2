#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace fyear {

class Connection;
class FinancialYearView;
class Globel;
struct RolloverPlan;

// The rollover of the main window: backs the database up, then adds the new
// year from the grid's last row and leaves it the only active one, and ends
// the program. The insert and the update are one transaction on Conn, and
// before either, with the table locked, the rollover makes sure that the year
// it is about to write is still the next one: a second workstation, a second
// instance or a window left open since "Load Data" cannot roll the same year
// over twice. The Access-style copy is on the disk before the transaction
// begins. Errors are thrown to the caller's trap; whatever was written in the
// transaction is rolled back first, and the backup stays unless the disk
// refused it.
class Rollover {
public:
    // What a refusal to write raises: the table changed since it was listed.
    static constexpr int ChangedSinceLoaded = 3197;

    Rollover(Globel& globel, FinancialYearView& view);
    ~Rollover();
    Rollover(const Rollover&) = delete;
    Rollover& operator=(const Rollover&) = delete;

    // serverAware: the routine of the second version, which follows DBType
    // (a backup by the server and the SQL Server statements unless DBType is
    // exactly DBTypes::Access); otherwise the Access routine. loadedActive: the nine
    // texts of the active row that the next year was worked out from. tag:
    // the window's Tag text, set to the new row's tag. Does not return when
    // the rollover completes: the program ends.
    void run(bool serverAware, const QStringList& loadedActive, QString& tag);

    // What run would do now, worked out with reads only (the checks it makes
    // inside its transaction, made here without a lock): the backup's name,
    // the statements, the rows afterwards and any refusal. Writes nothing.
    RolloverPlan plan(bool serverAware, const QStringList& loadedActive);

private:
    // The Access routine's copy: the copy's name, which is not yet on the
    // disk (see keepBackup). The server's backup: "", the server having
    // written it.
    QString backUp(bool access, const QString& stamp);
    // Puts the copy on the disk before anything in the table changes; when
    // the disk refuses, the copy goes and the failure is thrown.
    void keepBackup(const QString& copy);
    // Deletes a copy that failed part-way; the first failure is the one the
    // caller reports.
    void discardBackup(const QString& copy);
    // The backup's full name: beside the file, or where the server writes it.
    QString backupName(bool access, const QString& stamp) const;
    // The nine cells of the grid's last row: the new year.
    QStringList newYear() const;
    // Why the rollover must not write, given the active row read inside the
    // transaction and, once read, the count of rows already holding the new
    // SessionID; nothing when it may.
    std::optional<QString> refusal(const QString& dialect, const QStringList& active,
                                   const QStringList& loadedActive, const QStringList& cells,
                                   const std::optional<QString>& sessionCount) const;
    QStringList activeRow(Connection& conn, const QString& query);
    void yield();
    // Throws when the table is no longer the one the next year came from.
    void checkStillNext(Connection& conn, const QString& dialect, const QStringList& loadedActive,
                        const QStringList& cells);
    QString firstField(Connection& conn, const QString& sql);

    Globel& globel_;
    FinancialYearView& view_;
    // The server backup's own connection; it stays open until the program ends.
    std::unique_ptr<Connection> backupConnection_;
};

} // namespace fyear
