/*
 * Fills a PathStamp from one stat call, or from QFileInfo where POSIX stat is not used; a path
 * that cannot be stat'ed gives the default stamp with exists false.
 */
#include "PathStamp.h"

#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace wittlet {

PathStamp statPath(const QString& path)
{
    PathStamp stamp;
#if defined(Q_OS_UNIX)
    struct stat st {};
    // A failed stat, as for a missing path or a dangling link, returns the default stamp, so two
    // such paths compare equal.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.isDir = S_ISDIR(st.st_mode);
#if defined(Q_OS_MACOS)
    stamp.modifiedNs = int64_t(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
    stamp.changedNs = int64_t(st.st_ctimespec.tv_sec) * 1000000000 + st.st_ctimespec.tv_nsec;
#else
    // Seconds and nanoseconds become one count: 2 s and 500 ns give 2000000500.
    stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
#endif
    stamp.links = uint64_t(st.st_nlink);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
#else
    // Elsewhere Qt's own stat: times to the millisecond, no link count or inode.
    const QFileInfo info(path);
    if (!info.exists()) return stamp;
    stamp.exists = true;
    stamp.isDir = info.isDir();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    stamp.size = info.size();
#endif
    return stamp;
}

}  // namespace wittlet
