/*
 * Lists the regular files of a directory. On Unix it reads the entries with readdir, trusts the
 * entry type when the system fills it, and looks up links and entries of unknown type with fstatat
 * through the open directory. Elsewhere it uses QDirIterator. A failed read or a refused look-up
 * makes the whole result nullopt.
 */
#include "DirListing.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#endif

namespace wittlet {

#if defined(Q_OS_UNIX)

std::optional<QStringList> regularFileNames(const QString& directory)
{
    DIR* dir = ::opendir(QFile::encodeName(directory).constData());
    if (!dir) return std::nullopt;
    const int dirFd = ::dirfd(dir);
    QStringList names;
    bool readable = true;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            readable = errno == 0;
            break;
        }
        const char* name = entry->d_name;
        // Only "." and ".." are skipped; other names that begin with a dot are kept.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        bool regular = false;
#if defined(_DIRENT_HAVE_D_TYPE) || defined(DT_REG)
        if (entry->d_type == DT_REG) {
            regular = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
#endif
            struct stat st {};
            // Flags 0 follow links, so a link to a regular file counts. The name is looked up in
            // the directory already opened through dirFd.
            if (::fstatat(dirFd, name, &st, 0) == 0) {
                regular = S_ISREG(st.st_mode);
            } else if (errno == EACCES) {
                // The names can be read but not looked up: the folder is not readable.
                readable = false;
                break;
            }
            // Gone meanwhile, dangling, or a loop of links: no file.
#if defined(_DIRENT_HAVE_D_TYPE) || defined(DT_REG)
        }
#endif
        // decodeName reverses the encodeName used to open the directory.
        if (regular) names << QFile::decodeName(name);
    }
    ::closedir(dir);
    if (!readable) return std::nullopt;
    return names;
}

#else

std::optional<QStringList> regularFileNames(const QString& directory)
{
    const QFileInfo info(directory);
    // The iterator reports no read error, so readability is checked before it starts; Hidden adds
    // names that begin with a dot.
    if (!info.isDir() || !info.isReadable()) return std::nullopt;
    QStringList names;
    QDirIterator it(directory, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    return names;
}

#endif

}  // namespace wittlet
