#pragma once

// The states a power cut could leave after a recorded run (see CrashLog.h),
// in the manner of ALICE and of LevelDB's FaultInjectionTestEnv: the log is
// cut after every step; of what the cut keeps, a step is on the disk for sure
// once a later sync covers it (a file's bytes by that file's sync, a folder's
// names by that folder's sync), and every other step, unsynced, may or may
// not have reached it. Each model below picks which unsynced steps did.
//
// A state is replayed from the snapshot the recording started from, by file
// identity: a file's bytes follow it through renames, and a name that was
// never written points at nothing.

#include "support/CrashLog.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace fyear::test::crash {

enum class Model {
    Prefix,          // every step of the cut applied: what a killed process leaves
    DropUnsynced,    // no unsynced step applied (DropUnsyncedFileData, names not synced undone)
    UnsyncedSubsets, // every subset of the unsynced steps when few, a seeded sample when many
    TornWrites,      // a seeded sample of unsynced writes torn at sector bounds
    SkipOne,         // every unsynced step but one applied (ALICE's omitted operation)
};
QString modelName(Model model);

struct CrashState {
    Model model = Model::Prefix;
    // Which state: where the log was cut and what of the unsynced steps was
    // dropped or torn, each step by number and description.
    QString name;
    int cut = 0;           // steps 1..cut happened
    QStringList reported;  // what the program had reported by then
    Files files;
};

struct GeneratorOptions {
    quint32 seed = 20250401;
    // Up to this many unsynced steps every subset is tried; above it,
    // sampledSubsets seeded subsets per cut.
    int exhaustiveUpTo = 10;
    int sampledSubsets = 48;
    // Seeded torn-write states per cut that has an unsynced write.
    int tornPerCut = 6;
    int sectorSize = 512;
};

class CrashStates {
public:
    explicit CrashStates(const Recorder& recorder);

    int steps() const { return int(steps_.size()); }
    // Calls visit with each state of the model, cut by cut; stops when visit
    // returns false.
    void forEach(Model model, const GeneratorOptions& options,
                 const std::function<bool(const CrashState&)>& visit) const;

    // The files at the end of the run, every step applied.
    Files final() const;

private:
    // How a step is applied in a state.
    enum class Fate { Applied, Dropped, Torn };
    struct Applied {
        QList<Fate> fates;             // per step of the cut
        QList<QList<bool>> tornSectors; // per step: which sectors of a torn write arrived
    };
    // The unsynced steps of the first cut steps (0-based numbers).
    QList<int> unsynced(int cut) const;
    Files replay(int cut, const Applied& applied) const;
    CrashState state(Model model, int cut, const Applied& applied, const QList<int>& pending) const;

    Files initial_;
    QHash<QString, int> initialIds_;
    QList<Step> steps_;
};

} // namespace fyear::test::crash
