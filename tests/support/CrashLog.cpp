/*
 * Records the persistence steps of a run under one root, and copies whole file trees out of and
 * into that root. snapshot reads every regular file under the root into a map keyed by relative
 * path, and materialise makes the root match such a map, touching only files that differ. A
 * Recorder snapshots the root on start(), gives each file there an identity, and becomes the one
 * process-wide active recorder. While it is active, each file operation resolves its path against
 * the root and appends a Step carrying the identity that name points at now. stop(), also run by
 * the destructor, clears the active pointer only if it still names this recorder.
 */
#include "support/CrashLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace fyear::test::crash {

namespace {

Recorder* activeRecorder = nullptr;

QString kindName(Step::Kind kind)
{
    switch (kind) {
    case Step::Kind::Create:
        return QStringLiteral("create");
    case Step::Kind::Write:
        return QStringLiteral("write");
    case Step::Kind::Truncate:
        return QStringLiteral("truncate");
    case Step::Kind::Sync:
        return QStringLiteral("fsync");
    case Step::Kind::Rename:
        return QStringLiteral("rename");
    case Step::Kind::Link:
        return QStringLiteral("link");
    case Step::Kind::Unlink:
        return QStringLiteral("unlink");
    case Step::Kind::SyncFolder:
        return QStringLiteral("sync folder");
    case Step::Kind::Mark:
        return QStringLiteral("reported");
    }
    // Reached only when a value outside the listed kinds is cast to Kind; the description then
    // starts with just a space.
    return QString();
}

// An empty result stands for the root itself, e.g. "prog/Data.mdb" gives "prog" and "Data.mdb"
// gives "", matching the "" that syncFolder records for the root.
QString parentOf(const QString& rel)
{
    const qsizetype slash = rel.lastIndexOf(u'/');
    return slash < 0 ? QString() : rel.left(slash);
}

} // namespace

QString Step::describe() const
{
    QString text = kindName(kind) + u' ';
    // Truncate reuses offset as the new size, a root folder sync has an empty path and is shown as
    // ".", and a mark has no path, only its text in target.
    switch (kind) {
    case Kind::Write:
        text += QStringLiteral("%1 @%2+%3").arg(path).arg(offset).arg(bytes.size());
        break;
    case Kind::Truncate:
        text += QStringLiteral("%1 to %2").arg(path).arg(offset);
        break;
    case Kind::Rename:
    case Kind::Link:
        text += path + QStringLiteral(" -> ") + target;
        break;
    case Kind::SyncFolder:
        text += path.isEmpty() ? QStringLiteral(".") : path;
        break;
    case Kind::Mark:
        text += u'"' + target + u'"';
        break;
    default:
        text += path;
    }
    if (!by.isEmpty())
        text += QStringLiteral(" (") + by + u')';
    return text;
}

bool Step::changesNames() const
{
    return kind == Kind::Create || kind == Kind::Rename || kind == Kind::Link || kind == Kind::Unlink;
}

QString Step::folder() const
{
    if (!changesNames())
        return QString();
    // Rename and Link count as changes to the target's folder, so only a sync of the destination
    // folder covers them in CrashStates::unsynced().
    return parentOf(kind == Kind::Rename || kind == Kind::Link ? target : path);
}

Files snapshot(const QString& root)
{
    Files files;
    const QDir base(root);
    // Hidden and system files are included, so dot-named files are captured along with the rest.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).isSymLink())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + path.toStdString());
        // Keys use "/" whatever the platform, the same form relative() gives, so snapshot keys and
        // log paths compare directly.
        files.insert(base.relativeFilePath(path), file.readAll());
    }
    return files;
}

void materialise(const QString& root, const Files& files)
{
    // Files are first removed when absent from the wanted set or different from it, then only
    // missing ones are written, so a file already identical is never reopened.
    const Files there = snapshot(root);
    for (auto it = there.begin(); it != there.end(); ++it)
        if (!files.contains(it.key()) || files.value(it.key()) != it.value())
            QFile::remove(root + u'/' + it.key());
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = root + u'/' + it.key();
        if (there.contains(it.key()) && there.value(it.key()) == it.value())
            continue;
        // A state may put a file in a folder that an earlier state's files never needed.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(it.value()) != it.value().size())
            throw std::runtime_error("cannot write " + path.toStdString());
    }
}

Recorder::Recorder(const QString& root) : root_(QDir(root).absolutePath()) {}

Recorder::~Recorder()
{
    stop();
}

void Recorder::start()
{
    // Identities 0..n-1 follow the snapshot's sorted key order; initialIds_ keeps that first
    // assignment, while live_ follows names as later steps move them.
    initial_ = snapshot(root_);
    initialIds_.clear();
    live_.clear();
    steps_.clear();
    nextId_ = 0;
    for (auto it = initial_.begin(); it != initial_.end(); ++it) {
        initialIds_.insert(it.key(), nextId_);
        live_.insert(it.key(), nextId_++);
    }
    active_ = true;
    activeRecorder = this;
}

void Recorder::stop()
{
    active_ = false;
    if (activeRecorder == this)
        activeRecorder = nullptr;
}

Recorder* Recorder::active()
{
    return activeRecorder;
}

QString Recorder::relative(const QString& path) const
{
    // Example: with root "/tmp/r", "\tmp\r\prog\Data.mdb" becomes "prog/Data.mdb", and "/tmp/rx/a"
    // gives "" because the prefix test includes the slash.
    QString p = QDir::cleanPath(QString(path).replace(u'\\', u'/'));
    if (p == root_)
        return QString();
    if (!p.startsWith(root_ + u'/'))
        return QString();
    return p.mid(root_.size() + 1);
}

int Recorder::fileAt(const QString& rel)
{
    // The identity the name points at now; after rename(a, b), "b" yields a's identity.
    const auto it = live_.constFind(rel);
    if (it != live_.constEnd())
        return *it;
    // A file made by something that records no creation: known from now on.
    live_.insert(rel, nextId_);
    return nextId_++;
}

void Recorder::add(Step step)
{
    steps_.append(std::move(step));
}

void Recorder::create(const QString& path, const QString& by)
{
    const QString rel = relative(path);
    if (!active_ || rel.isEmpty())
        return;
    // A create always takes a fresh identity, even when the name already had one, so earlier
    // writes stay with the old file.
    live_.insert(rel, nextId_);
    add({Step::Kind::Create, rel, QString(), nextId_++, 0, {}, by});
}

void Recorder::write(const QString& path, qint64 offset, const QByteArray& bytes, const QString& by)
{
    const QString rel = relative(path);
    if (!active_ || rel.isEmpty())
        return;
    add({Step::Kind::Write, rel, QString(), fileAt(rel), offset, bytes, by});
}

void Recorder::truncate(const QString& path, qint64 size, const QString& by)
{
    const QString rel = relative(path);
    if (!active_ || rel.isEmpty())
        return;
    add({Step::Kind::Truncate, rel, QString(), fileAt(rel), size, {}, by});
}

void Recorder::sync(const QString& path, const QString& by)
{
    const QString rel = relative(path);
    if (!active_ || rel.isEmpty())
        return;
    add({Step::Kind::Sync, rel, QString(), fileAt(rel), 0, {}, by});
}

void Recorder::rename(const QString& from, const QString& to, const QString& by)
{
    const QString source = relative(from);
    const QString target = relative(to);
    if (!active_ || source.isEmpty() || target.isEmpty())
        return;
    // The target name now points at the source's identity, replacing any file that held it.
    const int id = fileAt(source);
    live_.remove(source);
    live_.insert(target, id);
    add({Step::Kind::Rename, source, target, id, 0, {}, by});
}

void Recorder::link(const QString& from, const QString& to, const QString& by)
{
    const QString source = relative(from);
    const QString target = relative(to);
    if (!active_ || source.isEmpty() || target.isEmpty())
        return;
    const int id = fileAt(source);
    // The source keeps its name too, so in a replay a write through either name changes the bytes
    // both show.
    live_.insert(target, id);
    add({Step::Kind::Link, source, target, id, 0, {}, by});
}

void Recorder::unlink(const QString& path, const QString& by)
{
    const QString rel = relative(path);
    if (!active_ || rel.isEmpty())
        return;
    const int id = fileAt(rel);
    live_.remove(rel);
    add({Step::Kind::Unlink, rel, QString(), id, 0, {}, by});
}

void Recorder::syncFolder(const QString& folder, const QString& by)
{
    QString rel = relative(folder);
    // relative() gives "" both for the root and for paths outside it; this keeps the root,
    // recorded as "", and drops the rest.
    if (!active_ || (rel.isEmpty() && QDir::cleanPath(QString(folder).replace(u'\\', u'/')) != root_))
        return;
    add({Step::Kind::SyncFolder, rel, QString(), -1, 0, {}, by});
}

void Recorder::mark(const QString& what)
{
    if (!active_)
        return;
    // Marks carry no file, so they stay in the log whatever path filtering drops.
    add({Step::Kind::Mark, QString(), what, -1, 0, {}, QString()});
}

} // namespace fyear::test::crash
