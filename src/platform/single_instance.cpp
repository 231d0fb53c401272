#include "platform/single_instance.h"

#include <QDir>
#include <QFileInfo>

QString SingleInstanceLockPath() {
    // The lock must be shared by every copy of the program this user runs,
    // so it cannot live in the program folder. It is the user's own: another
    // user's running copy neither blocks them nor leaves them a lock they
    // cannot remove.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() &&
        QFileInfo(runtime).isWritable())
        return QDir::cleanPath(runtime) + QStringLiteral("/LotixMain_Mutex.lock");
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
