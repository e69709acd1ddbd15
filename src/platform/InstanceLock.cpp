#include "InstanceLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <chrono>
#include <limits>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <ctime>
#endif

namespace wittlet {
namespace {

// The line of the lock file that names the channel; Qt's own lines come before it.
const QByteArray kChannelLine = QByteArrayLiteral("channel ");
// More than any lock file of ours holds.
constexpr qint64 kLockFileMax = 64 * 1024;

QByteArray channelIn(const QByteArray& content)
{
    for (const QByteArray& line : content.split('\n'))
        if (line.startsWith(kChannelLine)) return line.mid(kChannelLine.size());
    return QByteArray();
}

#ifdef Q_OS_UNIX
// Qt makes a lock file, then locks it (flock) and only then writes its content: an empty file
// younger than this may be one that its maker is about to lock.
constexpr qint64 kMakingMs = 1000;

qint64 ageMs(const struct stat& st)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ms = (qint64(now.tv_sec) - qint64(st.st_mtim.tv_sec)) * 1000 +
                      (qint64(now.tv_nsec) - qint64(st.st_mtim.tv_nsec)) / 1000000;
    return ms < 0 ? -ms : ms;  // a clock set back counts as much as one gone forward
}

// Whether a lock file's content (Qt's lines: the process number, its name, the host's name, the
// machine's id, the boot's id) names a process of this user that runs now on this machine.
bool namesLiveProcessOfMine(const QByteArray& content)
{
    const QList<QByteArray> lines = content.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // Another machine's, in a shared folder: whether it lives is not for this one to judge.
    const QByteArray machine = lines.value(3);
    if (!machine.isEmpty() && !QSysInfo::machineUniqueId().isEmpty() &&
        machine != QSysInfo::machineUniqueId())
        return true;
    const QByteArray boot = lines.value(4);
    if (!boot.isEmpty() && boot != QSysInfo::bootUniqueId()) return false;
    // EPERM: it runs, as another user, so it is not ours.
    if (::kill(pid_t(pid), 0) != 0) return false;
#ifdef Q_OS_LINUX
    struct stat st {};
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    if (::stat(proc.constData(), &st) == 0) return st.st_uid == ::geteuid();
#endif
    return true;
}

// The folder and socket of a channel that a stale lock names, when they are this user's.
void removeChannelOf(const QByteArray& content)
{
    const QByteArray socket = channelIn(content);
    if (socket.isEmpty()) return;
    const QFileInfo info(QFile::decodeName(socket));
    const QByteArray folder = QFile::encodeName(info.path());
    // Only a socket in a folder of the user's that the channel's holder made: the lock names
    // nothing else.
    struct stat st {};
    if (!info.dir().dirName().startsWith(QLatin1String("wittlet-")) ||
        ::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return;
    if (::lstat(socket.constData(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(socket.constData());
    ::rmdir(folder.constData());  // only when empty
}

// Removes the lock file at path when no live process of this user holds it. A live holder keeps
// its lock file locked (flock) from a moment after making it until it removes it: a lock that can
// be locked here is nobody's, unless it names a process of this user that runs (one whose lock
// did not take, on a file system without flock) or is so young that its maker may be about to
// lock it.
void clearIfStale(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Unreadable: no holder of ours made it so (a lock file is made readable), and its
        // content cannot say otherwise.
        struct stat st {};
        if (errno == EACCES && ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            ageMs(st) > kMakingMs)
            ::unlink(path.constData());
        return;
    }
    struct stat st {};
    bool stale = false;
    QByteArray content;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        content.resize(kLockFileMax);
        const ssize_t got = ::read(fd, content.data(), size_t(content.size()));
        content.resize(got > 0 ? got : 0);
        if (got < 0)
            stale = true;  // unreadable
        else if (content.isEmpty())
            stale = ageMs(st) > kMakingMs;
        else
            stale = !namesLiveProcessOfMine(content);
    }
    // Removed only while the same file stands there, locked here: nobody else removes or makes
    // it meanwhile.
    struct stat now {};
    if (stale && ::lstat(path.constData(), &now) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino) {
        removeChannelOf(content);
        ::unlink(path.constData());
    }
    ::close(fd);
}
#endif

}  // namespace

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

bool tryInstanceLock(QLockFile& lock, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
#ifdef Q_OS_UNIX
        const QByteArray path = QFile::encodeName(lock.fileName());
        // The guard first: Qt's own removal of a stale lock waits for it.
        clearIfStale(path + ".rmlock");
        clearIfStale(path);
#endif
        if (lock.tryLock(0)) return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::future<bool> tryLockAside(QLockFile& lock)
{
    return std::async(std::launch::async, [&lock] { return tryInstanceLock(lock); });
}

bool recordChannel(const QString& dataDir, const QString& channel, QString* error)
{
    QFile lock(instanceLockFileName(dataDir));
    const QByteArray line = kChannelLine + QFile::encodeName(channel) + '\n';
    if (channel.contains(QLatin1Char('\n')) ||
        !lock.open(QIODevice::Append | QIODevice::ExistingOnly) ||
        lock.write(line) != line.size() || !lock.flush()) {
        *error = QStringLiteral("The channel cannot be recorded in %1: %2")
                     .arg(QDir::toNativeSeparators(lock.fileName()), lock.errorString());
        return false;
    }
    return true;
}

QString recordedChannel(const QString& dataDir)
{
    QFile lock(instanceLockFileName(dataDir));
    // Only a regular file is read: a pipe in its place would block the reader.
    if (!QFileInfo(lock.fileName()).isFile() || !lock.open(QIODevice::ReadOnly)) return QString();
    return QFile::decodeName(channelIn(lock.read(kLockFileMax)));
}

}  // namespace wittlet
