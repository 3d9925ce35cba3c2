#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace fyear {

// What a rollover would do, worked out with reads only: nothing in it has
// been written. The statements are the texts the rollover would send, made by
// the same code, in the order it would send them.
struct RolloverPlan {
    // The backup's full name: beside an Access-style file, or where the
    // server writes its backup.
    QString backup;
    // SQL Server: the backup's own connection text, its password masked, and
    // the statement sent on it. Empty for a copy of the file.
    QString backupConnection;
    QStringList backupStatements;
    // On the database's connection, in one transaction: the checks, the
    // insert and the update.
    QStringList statements;
    // True when the server numbers the new row: the update then keeps the
    // number the server gives, which the plan expects to be the listed one.
    bool serverNumbered = false;
    // Every row of the table as it would stand afterwards, nine cells each,
    // in the listing's order, the new year last.
    QList<QStringList> rowsAfter;
    // Why the checks made inside the transaction would refuse to write, in
    // the words the rollover would show; "" when they would let it through.
    QString refusal;
};

} // namespace fyear
