/*
 * Compares paths and reads small files with care. resolvedPath makes a path absolute and resolves
 * links as far as the path exists, and isSameFile and isWithin compare through it; on Unix,
 * isSameFile first tries device and inode. fileTypeOf sorts a path into missing, directory,
 * regular or other. readRegularFile refuses links that other users own in shared folders and
 * anything not regular, reads at most most bytes, and gives the permission bits.
 */
#include "FileGuard.h"

#include "platform/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace wittlet {

QString resolvedPath(const QString& path)
{
    // An empty path has nothing to resolve and stays empty.
    if (path.isEmpty()) return QString();
    // The final link is followed even where its target does not exist yet: the write would
    // create that target.
    const QString absolute = QDir::cleanPath(QDir::fromNativeSeparators(finalTarget(
        QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath()))));
    // The deepest folder that exists is resolved, the names below it are kept as they are.
    QString rest;
    QString head = absolute;
    // When only /home/u exists in /home/u/new/sub/f.txt, the loop strips f.txt, sub and new into
    // rest, which becomes /new/sub/f.txt. It then resolves /home/u (say to /data/u) and returns
    // /data/u/new/sub/f.txt.
    while (!head.isEmpty()) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        if (!canonical.isEmpty()) return QDir::cleanPath(canonical + rest);
        const qsizetype cut = head.lastIndexOf(QLatin1Char('/'));
        if (cut < 0) break;
        rest.prepend(head.mid(cut));
        head.truncate(cut);
        // Cutting at the leading slash empties head: no part exists, and the whole path was moved
        // into rest.
        if (head.isEmpty()) return QDir::cleanPath(rest);
    }
    // Reached only for a path with no slash left to cut at.
    return absolute;
}

bool isSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
#ifdef Q_OS_UNIX
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so two links to one file, or two hard links, match. If either stat
    // fails, as for a file not yet created, the resolved names are compared instead.
    if (::stat(QFile::encodeName(QDir::fromNativeSeparators(a)).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(QDir::fromNativeSeparators(b)).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
    return resolvedPath(a) == resolvedPath(b);
}

bool isWithin(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty()) return false;
    const QString p = resolvedPath(path);
    QString f = resolvedPath(folder);
    // The folder itself counts as within itself.
    if (p == f) return true;
    // The slash keeps /a/bc from counting as within /a/b; a root such as "/" already ends in one.
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return p.startsWith(f);
}

FileType fileTypeOf(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (!info.exists()) return FileType::Missing;
    if (info.isDir()) return FileType::Directory;
    // QFileInfo follows links: a dangling link is Missing and a link to a folder is Directory. A
    // device, pipe or socket is Other.
    return info.isFile() ? FileType::Regular : FileType::Other;
}

bool isForeignLink(const QString& path)
{
#ifdef Q_OS_UNIX
    const QString clean =
        QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    struct stat link {};
    // lstat looks at the link itself, not at what it leads to.
    if (::lstat(QFile::encodeName(clean).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return false;
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(clean).path()).constData(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    // In a sticky, world-writable folder such as /tmp, a link that belongs neither to this user
    // nor to the folder's owner counts as foreign.
    return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
#else
    Q_UNUSED(path);
    return false;
#endif
}

QString foreignLinkReason()
{
    return QStringLiteral("It is a link that another user owns in a shared folder");
}

bool readRegularFile(const QString& path, qint64 most, QByteArray* bytes, int* mode,
                     QString* reason)
{
#ifdef Q_OS_UNIX
    if (isForeignLink(path)) {
        *reason = foreignLinkReason();
        return false;
    }
    const QByteArray name = QFile::encodeName(QDir::fromNativeSeparators(path));
    // A device is not even opened (opening some has effects); what the name leads to may still
    // change before the open, so the open file's own type decides.
    struct stat before {};
    // If stat fails, as for a missing file, the check is passed over and the open below reports
    // the system's reason.
    if (::stat(name.constData(), &before) == 0 && !S_ISREG(before.st_mode)) {
        *reason = QStringLiteral("It is not a regular file");
        return false;
    }
    // Without blocking: the open of a FIFO without a writer would wait for one for ever.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = qt_error_string(errno);
        return false;
    }
    struct stat st {};
    // Checks the type of the file actually opened, whatever the name led to at the stat before.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *reason = QStringLiteral("It is not a regular file");
        ::close(fd);
        return false;
    }
    // The size from fstat refuses a large file before anything is read.
    if (st.st_size > most) {
        *reason = QStringLiteral("It is too large for a signature file");
        ::close(fd);
        return false;
    }
    QFile file;
    // With AutoCloseHandle, fd now closes together with file.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *reason = file.errorString();
        ::close(fd);
        return false;
    }
    *bytes = file.read(most + 1);
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    // One byte beyond most is read, so a file that grew after the fstat still shows: with most
    // 100, a read of 101 bytes is refused.
    if (bytes->size() > most) {
        *reason = QStringLiteral("It is too large for a signature file");
        return false;
    }
    *mode = int(st.st_mode & 07777);
    return true;
#else
    const QFileInfo info(path);
    if (!info.isFile()) {
        *reason = QStringLiteral("It is not a regular file");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    *bytes = file.read(most + 1);
    if (bytes->size() > most) {
        *reason = QStringLiteral("It is too large for a signature file");
        return false;
    }
    *mode = -1;
    return true;
#endif
}

}  // namespace wittlet
