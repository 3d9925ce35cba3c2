/*
 * Judges a folder state captured at a crash point of a rollover, a data backup or a restore
 * against its Expectation. check reads the data file once into an Observed record, through
 * readTable and contentOf, then runs each invariant in invariants() whose applies predicate
 * accepts the expectation. Each broken function returns an empty string while its rule holds, or a
 * sentence saying what a reader would find. readTable yields FinancialYear rows for exact
 * comparison, and contentOf a hash over schema and all rows, so two databases compare by content
 * rather than bytes. The rerun invariant runs last because it changes the folder.
 */
#include "support/CrashChecker.h"

#include <QDir>
#include <QFile>
#include <QCryptographicHash>
#include <QUrl>

#include <functional>

#include <sqlite3.h>

namespace fyear::test::crash {

namespace {

// A table in a message is given as its row count, or as "(unreadable)" when it could not be read.
QString shownTable(const std::optional<Table>& table)
{
    if (!table)
        return QStringLiteral("(unreadable)");
    return QStringLiteral("%1 rows").arg(table->size());
}

// Names which expected table a reader saw, falling back to the row count when it is neither.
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

// A missing file and an empty one both give empty bytes; there, when given, tells them apart.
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
    // A byte-for-byte match with any expected backup counts first, whatever name the file has.
    for (auto it = e.backups.begin(); it != e.backups.end(); ++it)
        if (it.value() == bytes)
            return true;
    // Otherwise only a rollover accepts a content match, and only for a file other than the data
    // file that starts with the SQLite header; a restore never does.
    if (e.restore || rel == e.dataFile || !bytes.startsWith(QByteArray("SQLite format 3\0", 16)))
        return false;
    QString integrity;
    const QUrl url = QUrl::fromLocalFile(root + u'/' + rel);
    // immutable=1 opens the candidate read-only without locking or journal handling, so checking
    // it cannot change it.
    const std::optional<Table> table = readTable(url.toString() + QStringLiteral("?immutable=1"), &integrity);
    // An unreadable table is nullopt and never equals before, and integrity must also be exactly
    // "ok".
    return integrity == u"ok" && table == e.before;
}

// A missing data file is named first, since integrity would then only say "cannot open".
QString brokenIntegrity(const QString&, const Observed& o, const Expectation& e)
{
    if (!o.dataFileThere)
        return QStringLiteral("%1 is missing").arg(e.dataFile);
    if (o.integrity != u"ok")
        return QStringLiteral("integrity_check of %1 says: %2").arg(e.dataFile, o.integrity);
    return QString();
}

// Holds only for a readable table equal to before or to after; an unreadable one is broken.
QString brokenBeforeOrAfter(const QString&, const Observed& o, const Expectation& e)
{
    if (o.view && (*o.view == e.before || *o.view == e.after))
        return QString();
    return QStringLiteral("a reader of %1 sees %2").arg(e.dataFile, whichTable(o.view, e));
}

// Checked only once the table is after: some file must then hold exactly the bytes expected under
// its own name. With backups {"a.bak": X}, X in "a.bak" passes, but X under another name does not.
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

// A backup name with no file passes, as that backup may not be written yet; only a present file
// with other bytes fails, and the message says if the sizes match.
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

// What the data file holds, for a restore.
QString whichContent(const Observed& o, const Expectation& e)
{
    if (o.content.isEmpty())
        return QStringLiteral("no readable database");
    if (o.content == e.oldContent)
        return QStringLiteral("the old database");
    if (o.content == e.newContent)
        return QStringLiteral("the backup's database");
    return QStringLiteral("a database that is neither the old one nor the backup's");
}

// The restore has taken effect once the data file's content equals the backup's; unreadable
// content is empty and never counts.
bool swapped(const Observed& o, const Expectation& e)
{
    return !o.content.isEmpty() && o.content == e.newContent;
}

// The data backup's one final name and its new bytes.
QString finalName(const Expectation& e)
{
    return e.backups.isEmpty() ? QString() : e.backups.firstKey();
}

// Labels the bytes under name for messages: nothing, the earlier backup, the new one, or a byte
// count.
QString describeAt(const Observed& o, const Expectation& e, const QString& name)
{
    const auto it = o.files.constFind(name);
    if (it == o.files.constEnd())
        return QStringLiteral("nothing");
    if (*it == e.earlierBytes)
        return QStringLiteral("the earlier backup");
    if (*it == e.backups.value(finalName(e)))
        return QStringLiteral("the new backup");
    return QStringLiteral("%1 bytes that are neither backup").arg(it->size());
}

// An absent file, the earlier backup or the complete new one are all allowed under the final name;
// any other bytes there fail.
QString brokenNoPartialUnderFinalName(const QString&, const Observed& o, const Expectation& e)
{
    const QString name = finalName(e);
    const auto it = o.files.constFind(name);
    if (it == o.files.constEnd() || *it == e.earlierBytes || *it == e.backups.value(name))
        return QString();
    return QStringLiteral("%1 holds %2").arg(name, describeAt(o, e, name));
}

// An absent file reads as empty bytes here, so it passes this first test only when earlierBytes is
// empty.
QString brokenEarlierKept(const QString&, const Observed& o, const Expectation& e)
{
    const QString name = finalName(e);
    if (o.files.value(name) == e.backups.value(name) || o.files.value(name) == e.earlierBytes)
        return QString();
    // Set aside under its own name, or the next free one of its kind.
    for (auto it = o.files.begin(); it != o.files.end(); ++it)
        if (it.key().startsWith(e.asideName) && it.value() == e.earlierBytes)
            return QString();
    // Lists every set-aside file with its size so the message shows what did stand there, 0-byte
    // files as nothing.
    QStringList aside;
    for (auto it = o.files.begin(); it != o.files.end(); ++it)
        if (it.key().startsWith(e.asideName))
            aside << QStringLiteral("%1 holds %2").arg(it.key()).arg(
                         it.value().isEmpty() ? QStringLiteral("nothing (0 bytes)")
                                              : QStringLiteral("%1 bytes").arg(it.value().size()));
    return QStringLiteral("%1 holds %2, and the earlier backup stands under no set-aside name%3")
        .arg(name, describeAt(o, e, name),
             aside.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(aside.join(QStringLiteral(", "))));
}

// Checked only once the run's reported lines contain the done message; then a data backup needs
// the new bytes under the final name, a restore the swap, and a rollover the table after.
QString brokenReportedStays(const QString&, const Observed& o, const Expectation& e)
{
    if (e.done.isEmpty() || !o.reported.contains(e.done))
        return QString();
    if (e.dataBackup) {
        const QString name = finalName(e);
        if (o.files.value(name) == e.backups.value(name))
            return QString();
        return QStringLiteral("the run reported \"%1\", yet %2 holds %3").arg(e.done, name, describeAt(o, e, name));
    }
    if (e.restore) {
        if (swapped(o, e))
            return QString();
        return QStringLiteral("the run reported \"%1\", yet %2 holds %3").arg(e.done, e.dataFile, whichContent(o, e));
    }
    if (o.view && *o.view == e.after)
        return QString();
    return QStringLiteral("the run reported \"%1\", yet a reader sees %2").arg(e.done, whichTable(o.view, e));
}

// Compares content, not bytes; the size in the message helps tell a torn file from another
// database.
QString brokenOldOrBackup(const QString&, const Observed& o, const Expectation& e)
{
    if (!o.files.contains(e.dataFile))
        return QStringLiteral("%1 is missing").arg(e.dataFile);
    if (o.content != e.oldContent && o.content != e.newContent)
        return QStringLiteral("a reader of %1 finds %2 (%3 bytes)")
            .arg(e.dataFile, whichContent(o, e))
            .arg(o.files.value(e.dataFile).size());
    return QString();
}

// Once swapped, some file other than the data file must hold the old bytes exactly.
QString brokenKeptCopyComplete(const QString&, const Observed& o, const Expectation& e)
{
    if (!swapped(o, e))
        return QString();
    for (auto it = o.files.begin(); it != o.files.end(); ++it)
        if (it.key() != e.dataFile && it.value() == e.oldBytes)
            return QString();
    return QStringLiteral("%1 is the backup, and no complete copy of the old file is kept").arg(e.dataFile);
}

// A journal or log beside the data file is a reader's to apply: it must
// lead to the old database or the backup's, whole, never to a mix.
QString brokenStaleJournal(const QString&, const Observed& o, const Expectation& e)
{
    QStringList beside;
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        if (!o.files.value(e.dataFile + suffix).isEmpty())
            beside << e.dataFile + suffix;
    if (beside.isEmpty() || (o.integrity == u"ok" && (o.content == e.oldContent || o.content == e.newContent)))
        return QString();
    return QStringLiteral("%1 stands beside %2, and a reader finds %3 (integrity: %4)")
        .arg(beside.join(QStringLiteral(" and ")), e.dataFile, whichContent(o, e), o.integrity);
}

// The whole backups are listed before rerun runs, since the rerun changes the folder and Observed
// no longer matches it afterwards.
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
    // Read from disk again, opened read-write like any reader, rather than taken from Observed.
    const std::optional<Table> view = readTable(root + u'/' + e.dataFile, &integrity);
    if (integrity != u"ok")
        why << QStringLiteral("integrity_check after the rerun says: %1").arg(integrity);
    if (!view || *view != e.after)
        why << QStringLiteral("after the rerun a reader sees %1").arg(whichTable(view, e));
    for (const QString& name : whole)
        if (bytesAt(root, name) != e.backups.value(name))
            why << QStringLiteral("the rerun lost the complete backup %1").arg(name);
    // A fresh snapshot, because files may have been added, renamed or removed by the rerun.
    const Files now = snapshot(root);
    bool backedUp = false;
    // Stops at the first match: for a restore, a file holding the old bytes or an SQLite database
    // with the old content; otherwise a backup of the table before, judged by backupOfBefore.
    for (auto it = now.begin(); it != now.end() && !backedUp; ++it)
        backedUp = it.key() != e.dataFile
                   && (e.restore ? it.value() == e.oldBytes
                                       || (it.value().startsWith(QByteArray("SQLite format 3\0", 16))
                                           && contentOfFile(root + u'/' + it.key()) == e.oldContent)
                                 : backupOfBefore(root, it.key(), it.value(), e));
    if (!backedUp)
        why << (e.restore ? QStringLiteral("after the rerun no file holds the old data file")
                          : QStringLiteral("after the rerun no complete backup of the table before stands"));
    // Several reasons are joined with "; "; an empty string means every check held.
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
// A rollover is any run that is neither a restore nor a data backup.
bool rollover(const Expectation& e)
{
    return !e.restore && !e.dataBackup;
}
bool notDataBackup(const Expectation& e)
{
    return !e.dataBackup;
}
bool onlyDataBackup(const Expectation& e)
{
    return e.dataBackup;
}

} // namespace

// check runs the invariants in this order and reports broken ones in the same order; the rerun one
// must stay last because it changes the folder the others read.
const QList<Invariant>& invariants()
{
    static const QList<Invariant> table = {
        {QStringLiteral("integrity_check passes"), always, brokenIntegrity},
        {QStringLiteral("FinancialYear is exactly before or exactly after"), always, brokenBeforeOrAfter},
        {QStringLiteral("after implies a complete backup under its final name"), rollover, brokenAfterHasBackup},
        {QStringLiteral("no file under a final backup name is partial"), notDataBackup, brokenNoPartialBackup},
        {QStringLiteral("never a partial file under the data backup's final name"), onlyDataBackup,
         brokenNoPartialUnderFinalName},
        {QStringLiteral("the earlier backup stands whole under its name or its set-aside name until the new one does"),
         onlyDataBackup, brokenEarlierKept},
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

// Gives the FinancialYear rows as text in rowid order, with NULL cells as "<null>", or nullopt
// when opening or the query fails. integrity, when given, gets the integrity_check lines joined by
// " / ", normally just "ok", or the SQLite error.
std::optional<Table> readTable(const QString& path, QString* integrity)
{
    // Preset so that a failed open that gives no handle still leaves a message.
    if (integrity)
        *integrity = QStringLiteral("cannot open");
    sqlite3* db = nullptr;
    // A file: URI opens read-only with URI parsing, so options such as immutable=1 take effect; a
    // plain path opens read-write, which lets SQLite roll back a hot journal as a reader would.
    const bool uri = path.startsWith(QStringLiteral("file:"));
    const int flags = (uri ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE);
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        if (integrity && db)
            *integrity = QString::fromUtf8(sqlite3_errmsg(db));
        // A failed open may still return a handle that must be closed; closing a null handle does
        // nothing.
        sqlite3_close(db);
        return std::nullopt;
    }
    // True only when stepping ended with SQLITE_DONE, so an error midway fails the whole read.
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
    // A missing table leaves the result nullopt while integrity is still checked on the same
    // handle.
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

namespace {

// An SQLite handle closed when it goes.
struct Db {
    // Closing in the destructor covers each early return in contentOf.
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close(db); }
};

} // namespace

// SHA-1 over the sorted sqlite_master rows, then every table's rows in rowid order. Each cell is
// followed by a zero byte and each row by a newline, so cells "ab","c" and "a","bc" hash
// differently. Any failure gives an empty array, which callers read as unreadable.
QByteArray contentOf(const QString& path)
{
    Db db;
    const bool uri = path.startsWith(QStringLiteral("file:"));
    const int flags = uri ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db.db, flags, nullptr) != SQLITE_OK)
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto each = [&](const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db.db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    };
    QList<QByteArray> tables;
    // sqlite_master also lists indexes and triggers, whose definitions enter the hash, but only
    // tables have their rows read; the ordering keeps the hash stable.
    if (!each("SELECT type, name, sql FROM sqlite_master ORDER BY type, name", [&](sqlite3_stmt* s) {
            for (int c = 0; c < 3; ++c) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                hash.addData(QByteArrayView(text ? text : "<null>"));
                hash.addData(QByteArrayView("\0", 1));
            }
            if (QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "table")
                tables << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        }))
        return QByteArray();
    for (const QByteArray& table : std::as_const(tables)) {
        QByteArray quoted = table;
        // Doubling quotes keeps the name one quoted identifier, e.g. a"b becomes "a""b".
        quoted.replace('"', "\"\"");
        if (!each("SELECT * FROM \"" + quoted + "\" ORDER BY rowid", [&](sqlite3_stmt* s) {
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                    hash.addData(QByteArrayView(text ? text : "<null>"));
                    hash.addData(QByteArrayView("\0", 1));
                }
                hash.addData(QByteArrayView("\n", 1));
            }))
            return QByteArray();
    }
    return hash.result();
}

// The immutable URI reads the file as it stands, without journal rollback or locks.
QByteArray contentOfFile(const QString& path)
{
    return contentOf(QUrl::fromLocalFile(path).toString() + QStringLiteral("?immutable=1"));
}

// The data file is read only when present; each broken invariant gives one line naming the model,
// the state, the invariant and the reason.
QStringList check(const QString& root, const CrashState& state, const Expectation& expectation)
{
    Observed observed;
    observed.files = state.files;
    observed.reported = state.reported;
    observed.dataFileThere = state.files.contains(expectation.dataFile);
    if (observed.dataFileThere) {
        // readTable opens the path read-write, so its reading may roll back a hot journal before
        // contentOf hashes the file.
        observed.view = readTable(root + u'/' + expectation.dataFile, &observed.integrity);
        // After the reader above rolled back a hot journal, as any reader would.
        observed.content = contentOf(root + u'/' + expectation.dataFile);
    }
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
