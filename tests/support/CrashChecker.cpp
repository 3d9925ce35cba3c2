#include "support/CrashChecker.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sqlite3.h>

namespace fyear::test::crash {

namespace {

QString shownTable(const std::optional<Table>& table)
{
    if (!table)
        return QStringLiteral("(unreadable)");
    return QStringLiteral("%1 rows").arg(table->size());
}

QString whichTable(const std::optional<Table>& view, const Expectation& e)
{
    if (!view)
        return QStringLiteral("no readable table");
    if (*view == e.before)
        return QStringLiteral("the table before");
    if (*view == e.after)
        return QStringLiteral("the table after");
    return QStringLiteral("a table that is neither before nor after (%1)").arg(shownTable(view));
}

QByteArray bytesAt(const QString& root, const QString& rel, bool* there = nullptr)
{
    QFile file(root + u'/' + rel);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (there)
        *there = opened;
    return opened ? file.readAll() : QByteArray();
}

// A file that is a whole copy of the table before: byte for byte one of the
// run's backups, or (a backup a rerun made of a state whose bytes differ)
// a database whose table is the table before, integrity checked.
bool backupOfBefore(const QString& root, const QString& rel, const QByteArray& bytes, const Expectation& e)
{
    for (auto it = e.backups.begin(); it != e.backups.end(); ++it)
        if (it.value() == bytes)
            return true;
    if (e.restore || rel == e.dataFile || !bytes.startsWith(QByteArray("SQLite format 3\0", 16)))
        return false;
    QString integrity;
    const QUrl url = QUrl::fromLocalFile(root + u'/' + rel);
    const std::optional<Table> table = readTable(url.toString() + QStringLiteral("?immutable=1"), &integrity);
    return integrity == u"ok" && table == e.before;
}

QString brokenIntegrity(const QString&, const Observed& o, const Expectation& e)
{
    if (!o.dataFileThere)
        return QStringLiteral("%1 is missing").arg(e.dataFile);
    if (o.integrity != u"ok")
        return QStringLiteral("integrity_check of %1 says: %2").arg(e.dataFile, o.integrity);
    return QString();
}

QString brokenBeforeOrAfter(const QString&, const Observed& o, const Expectation& e)
{
    if (o.view && (*o.view == e.before || *o.view == e.after))
        return QString();
    return QStringLiteral("a reader of %1 sees %2").arg(e.dataFile, whichTable(o.view, e));
}

QString brokenAfterHasBackup(const QString&, const Observed& o, const Expectation& e)
{
    if (!o.view || *o.view != e.after)
        return QString();
    for (auto it = o.files.begin(); it != o.files.end(); ++it)
        if (e.backups.contains(it.key()) && it.value() == e.backups.value(it.key()))
            return QString();
    const QStringList names = e.backups.keys();
    return QStringLiteral("the table is after, but no complete backup stands under %1")
        .arg(names.join(QStringLiteral(" or ")));
}

QString brokenNoPartialBackup(const QString&, const Observed& o, const Expectation& e)
{
    for (auto it = e.backups.begin(); it != e.backups.end(); ++it) {
        const auto there = o.files.constFind(it.key());
        if (there != o.files.constEnd() && *there != it.value())
            return QStringLiteral("%1 holds %2 bytes of the %3 of the complete backup%4")
                .arg(it.key())
                .arg(there->size())
                .arg(it.value().size())
                .arg(there->size() == it.value().size() ? QStringLiteral(", not the same ones") : QString());
    }
    return QString();
}

QString brokenReportedStays(const QString&, const Observed& o, const Expectation& e)
{
    if (e.done.isEmpty() || !o.reported.contains(e.done))
        return QString();
    if (e.restore) {
        if (o.files.value(e.dataFile) == e.newBytes)
            return QString();
        return QStringLiteral("the run reported \"%1\", yet %2 is %3")
            .arg(e.done, e.dataFile,
                 o.files.value(e.dataFile) == e.oldBytes ? QStringLiteral("the old file") : QStringLiteral("changed"));
    }
    if (o.view && *o.view == e.after)
        return QString();
    return QStringLiteral("the run reported \"%1\", yet a reader sees %2").arg(e.done, whichTable(o.view, e));
}

QString brokenOldOrBackup(const QString&, const Observed& o, const Expectation& e)
{
    const QByteArray data = o.files.value(e.dataFile);
    if (!o.files.contains(e.dataFile))
        return QStringLiteral("%1 is missing").arg(e.dataFile);
    if (data != e.oldBytes && data != e.newBytes)
        return QStringLiteral("%1 is neither the old file nor the backup (%2 bytes)").arg(e.dataFile).arg(data.size());
    return QString();
}

QString brokenKeptCopyComplete(const QString&, const Observed& o, const Expectation& e)
{
    if (o.files.value(e.dataFile) != e.newBytes)
        return QString();
    for (auto it = o.files.begin(); it != o.files.end(); ++it)
        if (it.key() != e.dataFile && it.value() == e.oldBytes)
            return QString();
    return QStringLiteral("%1 is the backup, and no complete copy of the old file is kept").arg(e.dataFile);
}

QString brokenStaleJournal(const QString&, const Observed& o, const Expectation& e)
{
    if (o.files.value(e.dataFile) != e.newBytes)
        return QString();
    QStringList beside;
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        if (o.files.contains(e.dataFile + suffix))
            beside << e.dataFile + suffix;
    if (beside.isEmpty() || (o.view && *o.view == e.after))
        return QString();
    return QStringLiteral("%1 stands beside the swapped file, and a reader sees %2")
        .arg(beside.join(QStringLiteral(" and ")), whichTable(o.view, e));
}

QString brokenRerun(const QString& root, const Observed& o, const Expectation& e)
{
    if (!e.rerun)
        return QString();
    // The backups the state holds whole, which the rerun must keep.
    QStringList whole;
    for (auto it = o.files.begin(); it != o.files.end(); ++it)
        if (it.key() != e.dataFile && (e.backups.value(it.key()) == it.value() && !it.value().isEmpty()))
            whole << it.key();
    e.rerun();
    QStringList why;
    QString integrity;
    const std::optional<Table> view = readTable(root + u'/' + e.dataFile, &integrity);
    if (integrity != u"ok")
        why << QStringLiteral("integrity_check after the rerun says: %1").arg(integrity);
    if (!view || *view != e.after)
        why << QStringLiteral("after the rerun a reader sees %1").arg(whichTable(view, e));
    for (const QString& name : whole)
        if (bytesAt(root, name) != e.backups.value(name))
            why << QStringLiteral("the rerun lost the complete backup %1").arg(name);
    const Files now = snapshot(root);
    bool backedUp = false;
    for (auto it = now.begin(); it != now.end() && !backedUp; ++it)
        backedUp = it.key() != e.dataFile
                   && (e.restore ? it.value() == e.oldBytes : backupOfBefore(root, it.key(), it.value(), e));
    if (!backedUp)
        why << (e.restore ? QStringLiteral("after the rerun no file holds the old data file")
                          : QStringLiteral("after the rerun no complete backup of the table before stands"));
    return why.join(QStringLiteral("; "));
}

bool always(const Expectation&)
{
    return true;
}
bool onlyRestore(const Expectation& e)
{
    return e.restore;
}
bool notRestore(const Expectation& e)
{
    return !e.restore;
}

} // namespace

const QList<Invariant>& invariants()
{
    static const QList<Invariant> table = {
        {QStringLiteral("integrity_check passes"), always, brokenIntegrity},
        {QStringLiteral("FinancialYear is exactly before or exactly after"), always, brokenBeforeOrAfter},
        {QStringLiteral("after implies a complete backup under its final name"), notRestore, brokenAfterHasBackup},
        {QStringLiteral("no file under a final backup name is partial"), always, brokenNoPartialBackup},
        {QStringLiteral("what the run reported done stays done"), always, brokenReportedStays},
        {QStringLiteral("an interrupted restore leaves the old file or the backup, never a mix"), onlyRestore,
         brokenOldOrBackup},
        {QStringLiteral("the kept copy is complete wherever the swap happened"), onlyRestore, brokenKeptCopyComplete},
        {QStringLiteral("no stale -journal or -wal beside a swapped file changes what a reader sees"), onlyRestore,
         brokenStaleJournal},
        // Last: it runs the program on the state, which changes it.
        {QStringLiteral("rerunning never rolls over twice and never loses the backup"), always, brokenRerun},
    };
    return table;
}

std::optional<Table> readTable(const QString& path, QString* integrity)
{
    if (integrity)
        *integrity = QStringLiteral("cannot open");
    sqlite3* db = nullptr;
    const bool uri = path.startsWith(QStringLiteral("file:"));
    const int flags = (uri ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE);
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        if (integrity && db)
            *integrity = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return std::nullopt;
    }
    const auto rows = [&](const char* sql, Table& out) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                row << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("<null>"));
            }
            out << row;
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    };
    std::optional<Table> result;
    Table table;
    if (rows("SELECT * FROM FinancialYear ORDER BY rowid", table))
        result = table;
    if (integrity) {
        Table answer;
        if (rows("PRAGMA integrity_check", answer)) {
            QStringList lines;
            for (const QStringList& row : answer)
                lines << row.join(u' ');
            *integrity = lines.join(QStringLiteral(" / "));
        } else {
            *integrity = QString::fromUtf8(sqlite3_errmsg(db));
        }
    }
    sqlite3_close(db);
    return result;
}

QStringList check(const QString& root, const CrashState& state, const Expectation& expectation)
{
    Observed observed;
    observed.files = state.files;
    observed.reported = state.reported;
    observed.dataFileThere = state.files.contains(expectation.dataFile);
    if (observed.dataFileThere)
        observed.view = readTable(root + u'/' + expectation.dataFile, &observed.integrity);
    QStringList broken;
    for (const Invariant& invariant : invariants()) {
        if (!invariant.applies(expectation))
            continue;
        const QString why = invariant.broken(root, observed, expectation);
        if (!why.isEmpty())
            broken << QStringLiteral("%1 %2: broken invariant \"%3\": %4")
                          .arg(modelName(state.model), state.name, invariant.name, why);
    }
    return broken;
}

} // namespace fyear::test::crash
