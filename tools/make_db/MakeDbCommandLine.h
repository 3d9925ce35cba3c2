#pragma once

#include "make_db/FinancialYearDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fyear {

// The command line of the database maker (tools/fyear_make_db), read into
// what to create. Nothing is written here.
struct MakeDbCommandLine {
    // Help and Version: print helpText or versionText() and end; Unreadable:
    // an unknown option or a missing value; Refused: options that do not go
    // together or values that do not read (no arguments at all among them).
    enum class Outcome { Create, Help, Version, Unreadable, Refused };

    // Exit statuses: a command line that is unreadable or refused, as for
    // fyear itself, and a database that could not be created.
    static constexpr int WrongCommandLine = 2;
    static constexpr int NotCreated = 1;

    Outcome outcome = Outcome::Refused;
    QString error;    // why the command line was refused, one line
    QString helpText; // the usage text, naming the program fyear_make_db however it was started

    bool toServer = false; // a server folder rather than a database file
    QString file;          // Access-style database file
    QString serverFolder;  // embedded server folder
    QString database;
    QString userId;
    QString password;
    FinancialYearDatabase::SessionIdKind kind = FinancialYearDatabase::SessionIdKind::Plain;
    bool replace = false;
    QList<FinancialYearRow> rows;
    int padMebibytes = 0; // blobs added beside the table, to make a large database

    // arguments as main receives them, the program name first.
    static MakeDbCommandLine parse(const QStringList& arguments);

    // "fyear_make_db <version>" and a line feed: the version of fyear it is built with.
    static QString versionText();

    // The two forms in one line each, shown after a refused command line.
    static QString usageText();

    // The folder the database file is to be created in, when it does not
    // exist: a mistyped path is refused rather than created as folders.
    QString missingFolder() const;
};

} // namespace fyear
