#pragma once

// The invariants every crash state of a writing path must hold, in one
// table, and the check that runs them on a state materialised at the root
// (see CrashStates.h). A broken invariant is reported with the state's name
// and the invariant's, so that the failure says where the power went and
// what it cost.

#include "support/CrashLog.h"
#include "support/CrashStates.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fyear::test::crash {

// The FinancialYear table as a reader sees it, every value as text, rows in
// order.
using Table = QList<QStringList>;

// What a path promises, taken from its run without a crash.
struct Expectation {
    // The database the path changes, relative to the root.
    QString dataFile;
    // The reader's table before the run and after it.
    Table before;
    Table after;
    // The names a complete backup stands under at the end of the run (the
    // rollover's backup, a server's .bak, the restore's kept copy), with
    // their bytes.
    Files backups;
    // A restore: the data file's bytes before (old, which its kept copy
    // holds), and the content of the database before (old) and of the
    // backup it takes (new), see contentOf(). The engine writes the backup
    // into the data file in a transaction of its own, so that the data file
    // then holds the backup's content, not its bytes.
    bool restore = false;
    QByteArray oldBytes;
    QByteArray oldContent;
    QByteArray newContent;
    // The data backup: the earlier backup's bytes under the final name
    // (backups' one name) before the run, and the name it is set aside
    // under until the server has written the new one. The database itself
    // does not change (before is after).
    bool dataBackup = false;
    QByteArray earlierBytes;
    QString asideName;
    // What a success line of the run reads (a mark); once the cut holds it,
    // the state must be "after".
    QString done;
    // Runs the program again with the same command on the state at the root.
    std::function<void()> rerun;
};

// What the checker reads of a state: its files as the power cut left them,
// then the database as a reader opening it sees it (a hot journal rolled
// back first).
struct Observed {
    Files files;
    QStringList reported;
    bool dataFileThere = false;
    QString integrity; // "ok", or what the engine said
    std::optional<Table> view;
    QByteArray content; // see contentOf(); "" when unreadable
};

struct Invariant {
    QString name;
    // Whether it speaks of this path at all.
    std::function<bool(const Expectation&)> applies;
    // Why it is broken; "" when it holds. root: where the state stands.
    std::function<QString(const QString& root, const Observed&, const Expectation&)> broken;
};

// The one table.
const QList<Invariant>& invariants();

// The reader's table of the database at path, rows in order; none when it
// cannot be read. integrity, when given, receives integrity_check's answer.
std::optional<Table> readTable(const QString& path, QString* integrity = nullptr);

// What a reader finds in the whole database at path (every table's schema
// and rows, in order), as a digest; "" when it cannot be read. A path
// starting with "file:" is opened as that URI, read only.
QByteArray contentOf(const QString& path);
// contentOf() of a file that must not change: opened read only and
// immutable.
QByteArray contentOfFile(const QString& path);

// Checks the state materialised at root; each broken invariant gives one
// line "<model> <state>: broken invariant "<name>": <why>".
QStringList check(const QString& root, const CrashState& state, const Expectation& expectation);

} // namespace fyear::test::crash
