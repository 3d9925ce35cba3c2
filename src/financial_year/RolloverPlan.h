#pragma once

#include "financial_year/FinancialYearListing.h"
#include "financial_year/RolloverStatements.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fyear {

// What a rollover will do, worked out once from a listing and the moment it
// is asked for, with reads only: nothing in it has been written. The dry run
// prints it; the rollover sends exactly its statements, after making its
// checks again with the table locked.
struct RolloverPlan {
    // True for the routine that copies an Access-style file and speaks
    // Access; false for the server's backup and statements.
    bool access = true;
    // The statements' dialect, and the database type whose date literals
    // they write (the listing's).
    QString dialect;
    QString dbType;
    // "DDMMYYYYHHMMSS_" of the moment planned: the backup's name.
    QString stamp;
    // The backup's full name: beside an Access-style file, or where the
    // server writes its backup.
    QString backup;
    // The server's backup: its own connection text, its password masked, and
    // the statement sent on it. Empty for a copy of the file.
    QString backupConnection;
    QStringList backupStatements;

    // The row the next year was worked out from, and the year to write.
    YearRow loadedActive;
    NextYear next;

    // On the database's connection, in one transaction: the two checks, the
    // insert and the update.
    QString lockedActiveQuery;
    QString sessionCountQuery;
    RolloverStatements::InsertForm form = RolloverStatements::InsertForm::Access;
    // The insert, written when asked for rather than kept: it holds the new
    // row's every text, and a rollover holds it only while it is sent.
    QString insertStatement() const;
    // True when the server numbers the new row: the number it gives is read
    // back and checked, and the update keeps that row.
    bool serverNumbered() const { return form == RolloverStatements::InsertForm::ServerIdentity; }
    QString deactivate;

    // When asked for: every row of the table as it would stand afterwards,
    // in the listing's order, the new year last. A long company code is held
    // once, by these rows and the years above alike.
    QList<YearRow> rowsAfter;
    // Why the checks would refuse to write, in the words the rollover would
    // show; "" when they would let it through.
    QString refusal;

    // Every statement on the database's connection, in the order sent.
    QStringList statements() const;
};

} // namespace fyear
