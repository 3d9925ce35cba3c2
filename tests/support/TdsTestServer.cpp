#include "support/TdsTestServer.h"

#include "support/HostPath.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>

#include <gtest/gtest.h>

namespace fyear::test {

namespace {

// A Windows test (under Wine) starts the server, a host program, without
// its own pipes: the server is told its files as the host's paths, and
// writes its port to a file and ends when a stop file appears instead.
#ifdef Q_OS_WIN
constexpr bool ThroughFiles = true;
#else
constexpr bool ThroughFiles = false;
#endif

} // namespace

QString TdsTestServer::Event::text() const
{
    return fields.value(QStringLiteral("text")).toString();
}

qint64 TdsTestServer::Event::transaction() const
{
    return fields.value(QStringLiteral("transaction")).toInteger(0);
}

QString TdsTestServer::python()
{
    return QStringLiteral(FYEAR_PYTHON3);
}

QString TdsTestServer::script()
{
    return QStringLiteral(FYEAR_TDS_TEST_SERVER);
}

TdsTestServer::TdsTestServer(const QString& database) : TdsTestServer(database, Options()) {}

TdsTestServer::TdsTestServer(const QString& database, const Options& options)
{
    record_ = dir_.filePath(QStringLiteral("received.jsonl"));
    const QString portFile = dir_.filePath(QStringLiteral("port"));
    QStringList arguments{script(), QStringLiteral("--database"), hostPath(database), QStringLiteral("--record"),
                          hostPath(record_)};
    if (ThroughFiles)
        arguments << QStringLiteral("--port-file") << hostPath(portFile) << QStringLiteral("--stop-file")
                  << hostPath(stopFile());
    for (const QString& login : options.logins)
        arguments << QStringLiteral("--login") << login;
    if (!options.refuseLogin.isEmpty())
        arguments << QStringLiteral("--refuse-login") << options.refuseLogin;
    for (const QString& failure : options.failOn)
        arguments << QStringLiteral("--fail-on") << failure;
    arguments << QStringLiteral("--encryption") << options.encryption;
    for (const QString& prefix : options.dropAt)
        arguments << QStringLiteral("--drop-at") << prefix;
    if (ThroughFiles) {
        // Under Wine the test binary runs with libfaketime preloaded (the
        // tests that set the date), and a host program Wine starts inherits
        // the preload: the server's sleeps in its stop-file loop would wait
        // on the faked clock and it would outlive the test. The server keeps
        // the real clock.
        arguments.prepend(python());
        arguments = QStringList{QStringLiteral("-u"), QStringLiteral("LD_PRELOAD"), QStringLiteral("-u"),
                                QStringLiteral("FAKETIME_TIMESTAMP_FILE")}
                    + arguments;
        process_.start(QStringLiteral("/usr/bin/env"), arguments);
    } else {
        process_.start(python(), arguments);
    }
    if (!process_.waitForStarted(10000)) {
        ADD_FAILURE() << "the TDS test server did not start: " << process_.errorString().toStdString();
        return;
    }
    // The first line of its output is the port the system gave it. Waited
    // for against a deadline, so that a server whose output never arrives
    // fails the test instead of holding it.
    const QDeadlineTimer deadline(30000);
    if (ThroughFiles) {
        while (!QFileInfo::exists(portFile) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly))
            port_ = QString::fromUtf8(file.readAll()).trimmed().toInt();
    } else {
        while (!process_.canReadLine() && process_.state() == QProcess::Running && !deadline.hasExpired())
            process_.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        port_ = QString::fromUtf8(process_.readLine()).trimmed().toInt();
    }
    if (port_ <= 0)
        ADD_FAILURE() << "the TDS test server told no port: " << errors().toStdString();
}

TdsTestServer::~TdsTestServer()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // The stop file, or closing its input, ends it.
    if (ThroughFiles) {
        QFile stop(stopFile());
        if (!stop.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "the TDS test server cannot be told to stop";
    }
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

QString TdsTestServer::stopFile() const
{
    return dir_.filePath(QStringLiteral("stop"));
}

QString TdsTestServer::serverName() const
{
    return QStringLiteral("127.0.0.1,%1").arg(port_);
}

QList<TdsTestServer::Event> TdsTestServer::events() const
{
    QList<Event> all;
    QFile file(record_);
    if (!file.open(QIODevice::ReadOnly))
        return all;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        Event e;
        e.fields = QJsonDocument::fromJson(line).object();
        e.event = e.fields.value(QStringLiteral("event")).toString();
        e.session = e.fields.value(QStringLiteral("session")).toInt();
        all.append(e);
    }
    return all;
}

QList<TdsTestServer::Event> TdsTestServer::events(const QString& kind) const
{
    QList<Event> found;
    for (const Event& e : events())
        if (e.event == kind)
            found.append(e);
    return found;
}

QStringList TdsTestServer::statements(int session) const
{
    QStringList texts;
    for (const Event& e : events(QStringLiteral("batch")))
        if (session == 0 || e.session == session)
            texts.append(e.text());
    return texts;
}

QString TdsTestServer::errors()
{
    return QString::fromUtf8(process_.readAllStandardError());
}

} // namespace fyear::test
