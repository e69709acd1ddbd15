#pragma once

// Kill points keyed to what a child process is doing, not to the clock: the child is frozen once
// the file it is writing has reached a given size, and killed only when it is then still inside
// that write. So a kill test asserts the same on a fast idle machine and on a loaded slow one.
// Linux only: it looks at the child's open files under /proc.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>
#include <optional>

#ifdef Q_OS_LINUX
#include <signal.h>
#include <sys/stat.h>
#endif

namespace wittlet::test {

constexpr bool kKillPointsSupported =
#ifdef Q_OS_LINUX
    true;
#else
    false;
#endif

// Says whether an open file, by the path /proc shows for it, is the write the test aims at.
using WriteFilter = std::function<bool(const QString& openPath)>;

// The file of `dir` that the process holds open and `isTheWrite` accepts, with its size.
struct OpenWrite {
    QString path;
    qint64 size = 0;
};

inline std::optional<OpenWrite> findOpenWrite(qint64 pid, const QString& dir,
                                              const WriteFilter& isTheWrite)
{
#ifdef Q_OS_LINUX
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    const QString prefix = QDir(dir).canonicalPath() + QLatin1Char('/');
    const QStringList entries = QDir(fds).entryList(QDir::Files | QDir::System);
    for (const QString& fd : entries) {
        const QString link = fds + QLatin1Char('/') + fd;
        // A file still unnamed (O_TMPFILE) or already unlinked shows as "… (deleted)".
        const QString target = QFile::symLinkTarget(link);
        if (!target.startsWith(prefix) || !isTheWrite(target)) continue;
        struct stat st {};
        if (::stat(QFile::encodeName(link).constData(), &st) != 0) continue;  // closed meanwhile
        if (!S_ISREG(st.st_mode)) continue;
        return OpenWrite{target, qint64(st.st_size)};
    }
#else
    Q_UNUSED(pid);
    Q_UNUSED(dir);
    Q_UNUSED(isTheWrite);
#endif
    return std::nullopt;
}

#ifdef Q_OS_LINUX
// The state letter of /proc/<pid>/stat ('T' once a SIGSTOP has taken hold).
inline char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return '?';
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');  // the command name may hold anything
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
}
#endif

// Waits until the child is writing a file of `dir` that has reached `atLeast` bytes, freezes it
// there and, when it is then still holding that file open (still inside the write), kills it.
// A write that ends before it could be caught is let go, and the next one is tried, up to
// `attempts` writes. Returns true when the child was killed inside a write; false (with *why)
// when the child ended by itself or no write could be caught.
inline bool killInsideWrite(QProcess& child, const QString& dir, const WriteFilter& isTheWrite,
                            qint64 atLeast, QString* why, int attempts = 200)
{
#ifdef Q_OS_LINUX
    const qint64 pid = child.processId();
    QString lastSeen;
    int tried = 0;
    while (child.state() == QProcess::Running) {
        const std::optional<OpenWrite> w = findOpenWrite(pid, dir, isTheWrite);
        if (!w || w->size < atLeast) {
            if (!w && !lastSeen.isEmpty()) {  // that write is over; a new one comes
                lastSeen.clear();
                if (++tried >= attempts) break;
            } else if (w) {
                lastSeen = w->path;
            }
            child.waitForFinished(0);  // lets QProcess notice a child that ended by itself
            QThread::usleep(50);       // a poll interval, not a deadline
            continue;
        }
        ::kill(pid_t(pid), SIGSTOP);
        while (processState(pid) != 'T' && child.state() == QProcess::Running) QThread::usleep(50);
        if (findOpenWrite(pid, dir, isTheWrite)) {  // frozen inside the write
            child.kill();
            child.waitForFinished(-1);
            return true;
        }
        ::kill(pid_t(pid), SIGCONT);  // it finished the write meanwhile: catch the next one
        lastSeen.clear();
        if (++tried >= attempts) break;
    }
    if (why)
        *why = child.state() == QProcess::Running
                   ? QStringLiteral("no write reached %1 bytes in %2 tries").arg(atLeast).arg(tried)
                   : QStringLiteral("the child ended by itself: %1")
                         .arg(QString::fromLocal8Bit(child.readAllStandardError()));
    child.kill();
    child.waitForFinished(-1);
    return false;
#else
    Q_UNUSED(dir);
    Q_UNUSED(isTheWrite);
    Q_UNUSED(atLeast);
    if (why) *why = QStringLiteral("kill points need /proc");
    child.kill();
    child.waitForFinished(-1);
    return false;
#endif
}

// Accepts every file but the one named (the target of a save, which the child also holds open
// for a record file, or which a rename puts in place).
inline WriteFilter anyFileBut(const QString& fileName)
{
    return
        [fileName](const QString& openPath) { return QFileInfo(openPath).fileName() != fileName; };
}

}  // namespace wittlet::test
