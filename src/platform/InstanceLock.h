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

// Takes lock, waiting at most timeoutMs for its holder. A lock file that holds no live process
// of this user is taken over at once: one left empty or unreadable by a process killed while it
// made the file, one naming a process that is gone or one of another boot, and a leftover of
// Qt's removal guard (".rmlock") the same. Qt alone would keep an empty or unreadable lock for
// good, and a removal guard of a killed process for half a minute.
bool tryInstanceLock(QLockFile& lock, int timeoutMs = 0);

// tryInstanceLock on a thread of its own, so the caller can build its window meanwhile: a lock
// file is flushed to the disk, which takes a while.
std::future<bool> tryLockAside(QLockFile& lock);

// The channel through which the holder of a data directory listens for later starts is recorded
// in the lock file, which lies in the data directory: only the user can write there, so nobody
// else can say where a later start hands its command line over. The holder records it once it
// listens (false, with *error, when the lock file cannot take it); a later start reads it (empty
// while the holder does not listen).
bool recordChannel(const QString& dataDir, const QString& channel, QString* error);
QString recordedChannel(const QString& dataDir);

}  // namespace wittlet
