// One running program per machine, under the name "LotixMain_Mutex". A lock
// left behind by a killed instance is recognised as stale (its process is
// gone) and taken over.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

QString SingleInstanceLockPath();

class SingleInstance {
public:
    // Tries to become the one running instance. lockPath defaults to the
    // machine-wide lock; tests pass their own.
    explicit SingleInstance(const QString& lockPath = SingleInstanceLockPath());
    // True when another instance holds the lock.
    bool alreadyRunning() const { return alreadyRunning_; }
    // True when the lock could not be made at all (the program runs unguarded).
    bool unguarded() const { return unguarded_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool alreadyRunning_ = false;
    bool unguarded_ = false;
};
