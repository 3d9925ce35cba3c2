#pragma once

#include <QString>

namespace fyear {

// Told by a database engine while it waits for a database that another
// program holds locked, so that the operator sees why nothing happens: a
// wait that lasts long enough to be noticed is announced once, goes on with
// calls between its tries, and ends when the lock is granted or the wait
// gives up. Called on the thread that waits, the window thread.
class LockWaitNotice {
public:
    virtual ~LockWaitNotice() = default;

    // A wait for databaseFile (as the engine opened it) has begun.
    virtual void lockWaitStarted(const QString& databaseFile) = 0;
    // The wait goes on: a notice on the screen is kept painted.
    virtual void lockWaitGoesOn() = 0;
    // The lock was granted, or the wait gave up.
    virtual void lockWaitEnded() = 0;

    // What the operator is told while waiting: "Waiting for FILE: another
    // program is using it…", the file as the platform writes paths.
    static QString waitingLine(const QString& databaseFile);
};

} // namespace fyear
