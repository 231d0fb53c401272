#include "platform/single_instance.h"

#include <QDir>

QString SingleInstanceLockPath() {
    // The lock must be shared by every copy of the program on this machine,
    // so it cannot live in the program folder.
    return QDir::tempPath() + QStringLiteral("/LotixMain_Mutex.lock");
}

SingleInstance::SingleInstance(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath)) {
    lock_->setStaleLockTime(0);  // stale only when the holder's process is gone
    if (lock_->tryLock(0)) return;
    switch (lock_->error()) {
        case QLockFile::LockFailedError: alreadyRunning_ = true; break;
        default: unguarded_ = true; break;
    }
}
