#include "InstanceLock.h"

#include <QDir>

namespace wittlet {

QString instanceLockFileName(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("wittlet.lock"));
}

std::unique_ptr<QLockFile> instanceLock(const QString& dataDir)
{
    QDir().mkpath(dataDir);
    auto lock = std::make_unique<QLockFile>(instanceLockFileName(dataDir));
    lock->setStaleLockTime(0);
    return lock;
}

std::future<bool> tryLockAside(QLockFile& lock)
{
    return std::async(std::launch::async, [&lock] { return lock.tryLock(0); });
}

}  // namespace wittlet
