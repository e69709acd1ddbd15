#include "SafeSave.h"

#include "platform/DiskFiles.h"
#include "platform/FileGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/xattr.h>
#endif

namespace wittlet {
namespace {

#if defined(Q_OS_LINUX)
// The mark a rewrite puts on its new content before it takes the old file's place: the content's
// own inode number. QSaveFile gives the content a name beside the old file (the old name, a dot
// and six letters or digits) just before the rename, and for the whole write where the file
// system has no unnamed files; a kill there leaves it behind. A file carrying the mark with its
// own inode is certainly such a leftover: a copy of it, even one that keeps the attributes, has
// another inode, and a file without the mark is never touched.
constexpr char kRewriteMark[] = "user.wittlet.rewrite";

bool markRewrite(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const QByteArray inode = QByteArray::number(quint64(st.st_ino));
    return ::fsetxattr(fd, kRewriteMark, inode.constData(), size_t(inode.size()), 0) == 0;
}

bool isLeftRewrite(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char mark[32];
    const ssize_t size = ::lgetxattr(native.constData(), kRewriteMark, mark, sizeof mark);
    return size > 0 && QByteArray(mark, size) == QByteArray::number(quint64(st.st_ino));
}
#endif

// Removes what a killed rewrite of the file left beside it, where it is certainly this
// program's (see kRewriteMark).
void removeLeftRewrites([[maybe_unused]] const QString& path)
{
#if defined(Q_OS_LINUX)
    // QSaveFile writes beside the file a link leads to.
    const QFileInfo file(path);
    const QFileInfo target(file.exists() ? file.canonicalFilePath() : file.absoluteFilePath());
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDir folder = target.dir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix)) continue;
        const QString leftover = folder.filePath(name);
        if (isLeftRewrite(leftover)) QFile::remove(leftover);
    }
#endif
}

// Writes all of bytes and flushes them out of Qt's buffer, which is where a full disk shows.
// The reason is the system's own: QSaveFile's flush reports only "Unknown error".
bool writeAll(QFileDevice& file, const QByteArray& bytes, QString* reason)
{
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *reason = errno != 0 ? qt_error_string(errno) : file.errorString();
        return false;
    }
    return true;
}

}  // namespace

SafeSave::SafeSave(const QString& path) : m_path(path) {}

SafeSave::~SafeSave() = default;  // an uncommitted QSaveFile removes its file beside the old one

bool SafeSave::fail(const QString& reason)
{
    m_error = reason;
    return false;
}

bool SafeSave::open()
{
    // Follows a symbolic link: its target is what gets written. Not a link another user planted
    // in a shared folder, though: its target is theirs to choose.
    if (isForeignLink(m_path)) return fail(foreignLinkReason());
    const QFileInfo target(m_path);
    if (target.exists() && !target.isFile())
        return fail(target.isDir() ? QStringLiteral("It is a directory")
                                   : QStringLiteral("It is not a regular file"));

    // What a killed save left beside the file goes, for every file saved this way: the rewrite
    // itself and the copies made before a first overwrite.
    removeLeftRewrites(m_path);
    removeLeftParts(m_path);
    m_beside = std::make_unique<QSaveFile>(m_path);
    m_beside->setDirectWriteFallback(false);
    if (m_beside->open(QIODevice::WriteOnly)) {
#if defined(Q_OS_LINUX)
        markRewrite(int(m_beside->handle()));
#endif
        return true;
    }
    const QString reason = m_beside->errorString();
    m_beside.reset();

    // No file can be made beside it; a writable file is still rewritten where it stands.
    if (target.exists()) {
        // Unbuffered: a write that fails leaves nothing queued that would stop the file from
        // being cut back to its old size.
        auto file = std::make_unique<QFile>(m_path);
        if (file->open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
            m_inPlace = std::move(file);
            return true;
        }
    }
    return fail(reason);
}

void SafeSave::write(const QByteArray& bytes)
{
    m_bytes += bytes;
}

bool SafeSave::commit()
{
    if (m_beside) return commitBeside();
    if (m_inPlace) return commitInPlace();
    return fail(m_error.isEmpty() ? QStringLiteral("The file is not open") : m_error);
}

bool SafeSave::commitBeside()
{
    QString reason;
    if (!writeAll(*m_beside, m_bytes, &reason) || !flushToDisk(*m_beside, &reason)) {
        m_beside->cancelWriting();
        m_beside->commit();  // removes the unfinished file beside the old one
        return fail(reason);
    }
    if (!m_beside->commit()) return fail(m_beside->errorString());
#if defined(Q_OS_LINUX)
    // In its place the content is the file itself: the mark goes (a kill before this leaves it
    // on the file, where it does no harm: only names beside it are ever looked at).
    ::removexattr(QFile::encodeName(m_path).constData(), kRewriteMark);
#endif
    return true;
}

bool SafeSave::commitInPlace()
{
    QFile& file = *m_inPlace;
    QString reason;
    const qint64 oldSize = file.size();
    const qint64 newSize = m_bytes.size();

    // The growth first: a disk that cannot hold it fails here, before a byte of the old content
    // has changed, and the file is cut back to what it was.
    if (newSize > oldSize) {
        if (!file.seek(oldSize) || !writeAll(file, m_bytes.mid(oldSize), &reason) ||
            !flushToDisk(file, &reason)) {
            if (reason.isEmpty()) reason = file.errorString();
            file.resize(oldSize);
            file.close();
            return fail(reason);
        }
    }
    // Then the old content's place, which needs no new room on the disk.
    const bool written = file.seek(0) &&
                         writeAll(file, m_bytes.left(std::min(oldSize, newSize)), &reason) &&
                         (newSize >= oldSize || file.resize(newSize)) && flushToDisk(file, &reason);
    if (!written && reason.isEmpty()) reason = file.errorString();
    file.close();
    return written || fail(reason);
}

bool saveWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    SafeSave file(path);
    bool saved = file.open();
    if (saved) {
        file.write(bytes);
        saved = file.commit();
    }
    if (!saved && reason) *reason = file.errorString();
    return saved;
}

QString partFileName(const QString& path, qint64 processId)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".wittlet-") +
                               QString::number(processId) + QStringLiteral(".part"));
}

QStringList removeLeftParts(const QString& path)
{
    QStringList removed;
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    // The parts of the file and of its copies ("<name>.before-wittlet-2" and so on).
    const QString prefix = QLatin1Char('.') + info.fileName();
    const QString marker = QStringLiteral(".wittlet-");
    const QDir dir = info.dir();
    const QStringList names = dir.entryList({prefix + QStringLiteral("*.part")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const qsizetype at = name.lastIndexOf(marker);
        if (at < prefix.size()) continue;
        bool number = false;
        const qint64 pid =
            name.mid(at + marker.size(), name.size() - at - marker.size() - 5).toLongLong(&number);
        if (!number || pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
        // Certainly ours: this user's regular file, named by a process that no longer runs.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::unlink(native.constData()) == 0) removed << dir.filePath(name);
    }
#else
    Q_UNUSED(path);
#endif
    return removed;
}

bool saveNewFile(const QString& path, const QByteArray& bytes, QString* reason, int permissions)
{
    QString why;
#ifdef Q_OS_UNIX
    const QByteArray target = QFile::encodeName(path);
    const QString folder = QFileInfo(path).absolutePath();
    const mode_t mode = permissions >= 0 ? mode_t(permissions) : 0666;
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        if (reason) *reason = qt_error_string(EEXIST);
        return false;
    }
    // Under no name where the file system allows it: a kill leaves nothing behind.
    QByteArray part;
    int fd = -1;
#ifdef O_TMPFILE
    // Naming an unnamed file goes through /proc; without it the file gets a name of its own.
    if (QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
        fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#endif
    if (fd < 0) {
        part = QFile::encodeName(partFileName(path, QCoreApplication::applicationPid()));
        fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    if (fd < 0) {
        if (reason) *reason = qt_error_string(errno);
        return false;
    }
    bool ok = true;
    {
        QFile file;
        ok = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
        if (!ok) why = file.errorString();
        ok = ok && writeAll(file, bytes, &why) && flushToDisk(file, &why);
    }
    if (ok && permissions >= 0 && ::fchmod(fd, mode) != 0) {
        why = qt_error_string(errno);
        ok = false;
    }
    if (ok) {
        // The name comes last, and never replaces a file that took it meanwhile.
        int linked = -1;
        if (part.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(),
                              AT_SYMLINK_FOLLOW);
        } else {
            linked = ::link(part.constData(), target.constData());
            if (linked != 0 && errno != EEXIST && !QFileInfo::exists(path))
                linked = ::rename(part.constData(), target.constData());
        }
        if (linked != 0) {
            why = qt_error_string(errno);
            ok = false;
        }
    }
    ::close(fd);
    if (!part.isEmpty()) ::unlink(part.constData());
    if (ok) {
        flushDirectory(folder);
        return true;
    }
    if (reason) *reason = why;
    return false;
#else
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (reason) *reason = file.errorString();
        return false;
    }
    if (writeAll(file, bytes, &why) && flushToDisk(file, &why)) {
        file.close();
        if (permissions >= 0) file.setPermissions(QFileDevice::Permissions(permissions));
        return true;
    }
    file.close();
    file.remove();
    QFile::remove(path);
    if (reason) *reason = why;
    return false;
#endif
}

}  // namespace wittlet
