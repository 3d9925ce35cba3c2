#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace fyear {

// One row of the FinancialYear table, as the database maker writes it.
struct FinancialYearRow {
    qint64 sessionId = 0;
    QDate sdofy;
    QDate edofy;
    QDate odofy;
    QString tag;
    bool isActive = false;
    QString companyCode;
    bool isFreshCounterStart = false;
    bool isDatabaseBreak = false;
};

// Makes embedded databases with a FinancialYear table, for the demo, the
// tools and the tests. Dates are stored as ISO text, flags as 0/1.
class FinancialYearDatabase {
public:
    // Identity: "SessionID INTEGER PRIMARY KEY AUTOINCREMENT", a column the
    // engine numbers itself. Plain: "SessionID INTEGER".
    enum class SessionIdKind { Identity, Plain };

    // An Access-style database file (opened through "DBQ=<path>;Driver=...").
    // Throws RunTimeError when the file exists and replace is false, or when
    // it cannot be written.
    static void createFile(const QString& path, const QList<FinancialYearRow>& rows, SessionIdKind kind,
                           bool replace = false);

    // A server folder: "<folder>/<database>.sqlite" and the login added to
    // (or replaced in) "<folder>/logins". The folder is created when missing.
    static void createServer(const QString& folder, const QString& database, const QString& userId,
                             const QString& password, const QList<FinancialYearRow>& rows, SessionIdKind kind,
                             bool replace = false);

    // count years, numbered from firstSessionId, the last one active, whose
    // successor starts on nextStart; each ends the day before the next
    // starts, ODOFY is its start, the tag has the "/yy-yy" shape.
    static QList<FinancialYearRow> generate(int count, const QDate& nextStart, const QString& companyCode,
                                            qint64 firstSessionId = 1);

    // The statement that creates the table.
    static QString createTableStatement(SessionIdKind kind);

    // Every row of the FinancialYear table of a database file (Access-style
    // file or a server folder's ".sqlite"), in SessionID order, each as its
    // nine fields read through the embedded engine, as the program reads them.
    static QList<QStringList> readTable(const QString& path);
};

} // namespace fyear
