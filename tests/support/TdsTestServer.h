#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace fyear::test {

// The TDS test server (tds_test_server.py, run by the system's python3) on
// 127.0.0.1 over an SQLite database file: what a FreeTDS connection of the
// program reaches instead of a real SQL Server. It records every login and
// statement it receives; the options make one step fail.
class TdsTestServer {
public:
    struct Options {
        QStringList logins;     // "USER:PASSWORD": the logins accepted (none given: every one)
        QString refuseLogin;    // "NUMBER:TEXT": every login is refused so
        QStringList failOn;     // "PREFIX=NUMBER:TEXT": a statement starting with PREFIX fails so
        QStringList dropAt;     // PREFIX: the connection is closed when such a statement comes
        // "none": the server cannot encrypt; "offered": it encrypts the login,
        // or everything when the client demands it; "required": everything.
        // Its key and certificate are made by openssl for the server's run.
        QString encryption = QStringLiteral("none");
    };

    // One thing the server received.
    struct Event {
        QString event;       // "prelogin", "login", "batch", "begin", "commit", "rollback", "dropped"
        int session = 0;     // the connection, numbered from 1 in the order they came
        QJsonObject fields;  // the record's line as it stands
        QString text() const;
        // The transaction the session had open (0: none).
        qint64 transaction() const;
    };

    // Starts the server over database (an SQLite file); fails the current
    // test when it does not start.
    explicit TdsTestServer(const QString& database);
    TdsTestServer(const QString& database, const Options& options);
    ~TdsTestServer();
    TdsTestServer(const TdsTestServer&) = delete;
    TdsTestServer& operator=(const TdsTestServer&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // "127.0.0.1,<port>": the server name FreeTDS reaches it by.
    QString serverName() const;

    // Everything received so far, in order.
    QList<Event> events() const;
    QList<Event> events(const QString& kind) const;
    // The statements' texts, in order (of one session when session > 0).
    QStringList statements(int session = 0) const;

    // What the server wrote on its standard error (a fault of the server itself).
    QString errors();

    // The system's python3 and the server's script, as the build found them.
    static QString python();
    static QString script();

private:
    QString stopFile() const;

    QTemporaryDir dir_;
    QString record_;
    QProcess process_;
    int port_ = 0;
};

} // namespace fyear::test
