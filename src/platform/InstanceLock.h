#pragma once

#include <QLockFile>
#include <QString>
#include <future>
#include <memory>

namespace wittlet {

// The lock file that says which process works on a data directory: the window instance holds it
// while it runs, a command while it works. A command takes it with Qt Core alone, so a command
// that finds no window running needs nothing more.
QString instanceLockFileName(const QString& dataDir);

// The directory's lock as every holder takes it: the directory is made first, and only a dead
// owner makes the lock stale, never its age (the window runs for days).
std::unique_ptr<QLockFile> instanceLock(const QString& dataDir);

// Tries lock on a thread of its own, so the caller can build its window meanwhile: a lock file
// is flushed to the disk, which takes a while.
std::future<bool> tryLockAside(QLockFile& lock);

}  // namespace wittlet
