/*
 * Turns a recorded log into the crash states a power cut could leave, and replays the full run.
 * For every cut from 0 to the number of steps, forEach finds the steps of the cut that no later
 * sync covers, lets the chosen model give each of them a fate (applied, dropped or torn), and
 * passes the resulting state to the visitor. state() names the state and replays the initial
 * snapshot through the cut with those fates, by file identity. final() is the same replay with
 * every step applied.
 */
#include "support/CrashStates.h"

#include <QSet>

#include <random>

namespace fyear::test::crash {

QString modelName(Model model)
{
    switch (model) {
    case Model::Prefix:
        return QStringLiteral("Prefix");
    case Model::DropUnsynced:
        return QStringLiteral("DropUnsynced");
    case Model::UnsyncedSubsets:
        return QStringLiteral("UnsyncedSubsets");
    case Model::TornWrites:
        return QStringLiteral("TornWrites");
    case Model::SkipOne:
        return QStringLiteral("SkipOne");
    }
    return QString();
}

CrashStates::CrashStates(const Recorder& recorder)
    : initial_(recorder.initial()), initialIds_(recorder.initialIds()), steps_(recorder.steps())
{
}

QList<int> CrashStates::unsynced(int cut) const
{
    // Walking back from the cut: a step is covered when a sync of its file
    // (its bytes) or of its folder (its names) comes after it.
    QSet<int> syncedFiles;
    QSet<QString> syncedFolders;
    QList<int> pending;
    // Walking backward means a sync met earlier in the walk lies later in the log. Example: write
    // A, sync A, rename A to B; at cut 3 only the rename is pending, at cut 1 only the write. A
    // file sync never covers that file's create; that needs its folder's sync.
    for (int i = cut - 1; i >= 0; --i) {
        const Step& step = steps_[i];
        switch (step.kind) {
        case Step::Kind::Sync:
            syncedFiles.insert(step.file);
            break;
        case Step::Kind::SyncFolder:
            syncedFolders.insert(step.path);
            break;
        case Step::Kind::Mark:
            break;
        default:
            if (step.changesBytes() ? !syncedFiles.contains(step.file) : !syncedFolders.contains(step.folder()))
                pending.prepend(i);
        }
    }
    return pending;
}

Files CrashStates::replay(int cut, const Applied& applied) const
{
    QHash<int, QByteArray> content;
    QMap<QString, int> names;
    for (auto it = initial_.begin(); it != initial_.end(); ++it) {
        const int id = initialIds_.value(it.key());
        content.insert(id, it.value());
        names.insert(it.key(), id);
    }
    for (int i = 0; i < cut; ++i) {
        // Synced steps keep the Applied that forEach sets for every step of the cut; fates must
        // hold at least cut entries.
        const Fate fate = applied.fates[i];
        if (fate == Fate::Dropped)
            continue;
        const Step& step = steps_[i];
        switch (step.kind) {
        case Step::Kind::Create:
            content.insert(step.file, QByteArray());
            names.insert(step.path, step.file);
            break;
        case Step::Kind::Write: {
            // An identity with no content yet, e.g. one whose create was dropped, gets empty bytes
            // here.
            QByteArray& bytes = content[step.file];
            const qint64 end = step.offset + step.bytes.size();
            // The file grows to the write's end before its fate is looked at, so a torn write
            // whose sectors all failed still leaves a zero-filled range.
            if (bytes.size() < end)
                bytes.resize(end, '\0');
            if (fate == Fate::Applied) {
                bytes.replace(step.offset, step.bytes.size(), step.bytes);
                break;
            }
            // Torn: only the sectors that arrived hold the new bytes.
            const QList<bool>& arrived = applied.tornSectors[i];
            // Sector length is the byte count divided by the sector count, rounded up. Example:
            // 1300 bytes in 3 sectors gives 434, and the last sector carries 1300 - 868 = 432
            // bytes.
            const qint64 sector = (step.bytes.size() + arrived.size() - 1) / std::max<qsizetype>(1, arrived.size());
            for (qsizetype s = 0; s < arrived.size(); ++s) {
                if (!arrived[s])
                    continue;
                const qint64 from = s * sector;
                const qint64 length = std::min<qint64>(sector, step.bytes.size() - from);
                if (length > 0)
                    bytes.replace(step.offset + from, length, step.bytes.mid(from, length));
            }
            break;
        }
        case Step::Kind::Truncate:
            // Growing pads with zeros, as a write past the end does above.
            content[step.file].resize(step.offset, '\0');
            break;
        case Step::Kind::Rename:
            // The source name goes only if it still points at this file; when an earlier dropped
            // step left it on another file, that file keeps its name.
            if (names.value(step.path, -1) == step.file)
                names.remove(step.path);
            names.insert(step.target, step.file);
            break;
        case Step::Kind::Link:
            names.insert(step.target, step.file);
            break;
        case Step::Kind::Unlink:
            if (names.value(step.path, -1) == step.file)
                names.remove(step.path);
            break;
        case Step::Kind::Sync:
        case Step::Kind::SyncFolder:
        case Step::Kind::Mark:
            break;
        }
    }
    Files files;
    for (auto it = names.begin(); it != names.end(); ++it)
        files.insert(it.key(), content.value(it.value()));
    return files;
}

Files CrashStates::final() const
{
    Applied all;
    all.fates = QList<Fate>(steps_.size(), Fate::Applied);
    all.tornSectors = QList<QList<bool>>(steps_.size());
    return replay(int(steps_.size()), all);
}

CrashState CrashStates::state(Model model, int cut, const Applied& applied, const QList<int>& pending) const
{
    CrashState s;
    s.model = model;
    s.cut = cut;
    // Marks are never pending, so every report inside the cut counts as made.
    for (int i = 0; i < cut; ++i)
        if (steps_[i].kind == Step::Kind::Mark)
            s.reported << steps_[i].target;
    QString name = QStringLiteral("cut after step %1 of %2").arg(cut).arg(steps_.size());
    if (cut > 0)
        name += QStringLiteral(" [%1]").arg(steps_[cut - 1].describe());
    QStringList dropped;
    QStringList torn;
    QStringList kept;
    for (const int i : pending) {
        const QString step = QStringLiteral("#%1 %2").arg(i + 1).arg(steps_[i].describe());
        switch (applied.fates[i]) {
        case Fate::Dropped:
            dropped << step;
            break;
        case Fate::Torn: {
            int arrived = 0;
            for (const bool a : applied.tornSectors[i])
                arrived += a;
            torn << step + QStringLiteral(" (%1 of %2 sectors)").arg(arrived).arg(applied.tornSectors[i].size());
            break;
        }
        case Fate::Applied:
            kept << step;
        }
    }
    if (pending.isEmpty())
        name += QStringLiteral("; nothing unsynced");
    if (!dropped.isEmpty())
        name += QStringLiteral("; unsynced and lost: ") + dropped.join(QStringLiteral(", "));
    if (!torn.isEmpty())
        name += QStringLiteral("; torn: ") + torn.join(QStringLiteral(", "));
    // Unsynced steps that arrived are listed only beside some that did not, so a Prefix state does
    // not list every unsynced step.
    if (!kept.isEmpty() && (!dropped.isEmpty() || !torn.isEmpty()))
        name += QStringLiteral("; unsynced yet on the disk: ") + kept.join(QStringLiteral(", "));
    s.name = name;
    s.files = replay(cut, applied);
    return s;
}

void CrashStates::forEach(Model model, const GeneratorOptions& options,
                          const std::function<bool(const CrashState&)>& visit) const
{
    const int n = int(steps_.size());
    for (int cut = 0; cut <= n; ++cut) {
        const QList<int> pending = unsynced(cut);
        // The seed mixes in the cut and the model, so each cut's samples repeat from run to run
        // whatever order cuts are visited in and whether earlier cuts stopped early.
        std::mt19937 random(options.seed ^ (quint32(cut) * 2654435761u) ^ quint32(model));
        Applied applied;
        applied.fates = QList<Fate>(cut, Fate::Applied);
        applied.tornSectors = QList<QList<bool>>(cut);
        // applied is shared by all offers of a cut; each offer overwrites only the pending fates.
        // A tornSectors entry left by an earlier sample is read only for a step whose fate is
        // Torn, so it has no effect otherwise.
        const auto offer = [&](const std::function<Fate(int index)>& fateOf) {
            for (qsizetype p = 0; p < pending.size(); ++p)
                applied.fates[pending[p]] = fateOf(int(p));
            return visit(state(model, cut, applied, pending));
        };
        switch (model) {
        case Model::Prefix:
            if (!offer([](int) { return Fate::Applied; }))
                return;
            break;
        case Model::DropUnsynced:
            if (!offer([](int) { return Fate::Dropped; }))
                return;
            break;
        case Model::SkipOne:
            // A cut with nothing pending offers no SkipOne state, while Prefix and DropUnsynced
            // offer exactly one.
            for (qsizetype skipped = 0; skipped < pending.size(); ++skipped)
                if (!offer([&](int p) { return p == skipped ? Fate::Dropped : Fate::Applied; }))
                    return;
            break;
        case Model::UnsyncedSubsets:
            if (pending.size() <= options.exhaustiveUpTo) {
                // Bit p of the mask decides pending step p, so k pending steps give 2^k states.
                // Example: pending [2, 5] with mask 1 keeps step 2 and drops step 5; with 0
                // pending, mask 0 still offers one state.
                for (quint32 mask = 0; mask < (1u << pending.size()); ++mask)
                    if (!offer([&](int p) { return (mask >> p) & 1u ? Fate::Applied : Fate::Dropped; }))
                        return;
            } else {
                // Independent draws, so two samples of a cut may repeat.
                for (int sample = 0; sample < options.sampledSubsets; ++sample) {
                    std::bernoulli_distribution kept(0.5);
                    QList<bool> keep;
                    for (qsizetype p = 0; p < pending.size(); ++p)
                        keep << kept(random);
                    if (!offer([&](int p) { return keep[p] ? Fate::Applied : Fate::Dropped; }))
                        return;
                }
            }
            break;
        case Model::TornWrites: {
            QList<int> writes;
            for (qsizetype p = 0; p < pending.size(); ++p)
                if (steps_[pending[p]].kind == Step::Kind::Write)
                    writes << int(p);
            if (writes.isEmpty())
                break;
            for (int sample = 0; sample < options.tornPerCut; ++sample) {
                // One unsynced write torn; every other unsynced step there or not.
                const int tornAt = writes[std::uniform_int_distribution<int>(0, int(writes.size()) - 1)(random)];
                const Step& write = steps_[pending[tornAt]];
                // At least two sectors, so even a short write can split; 4096 bytes with 512-byte
                // sectors gives 8. Since each sector arrives with even odds, a sample may keep all
                // or none of them.
                const qsizetype sectors =
                    std::max<qsizetype>(2, (write.bytes.size() + options.sectorSize - 1) / options.sectorSize);
                QList<bool> arrived;
                std::bernoulli_distribution half(0.5);
                for (qsizetype s = 0; s < sectors; ++s)
                    arrived << half(random);
                applied.tornSectors[pending[tornAt]] = arrived;
                QList<bool> keep;
                for (qsizetype p = 0; p < pending.size(); ++p)
                    keep << half(random);
                if (!offer([&](int p) {
                        return p == tornAt ? Fate::Torn : keep[p] ? Fate::Applied : Fate::Dropped;
                    }))
                    return;
            }
            break;
        }
        }
    }
}

} // namespace fyear::test::crash
