#pragma once

#include <QByteArray>
#include <QString>

namespace wittlet {

// What a path is, told by the file itself rather than by the spelling of the path, and the
// guarded reads and writes of files that the user names (a signature and its copy).

// path absolute and clean, with every symbolic link resolved as far as the path exists: the
// name the file has or would have once created.
QString resolvedPath(const QString& path);
// Whether two paths name one file: the same device and inode where both exist, else the same
// resolved path.
bool isSameFile(const QString& a, const QString& b);
// Whether path is folder or lies anywhere inside it (both resolved).
bool isWithin(const QString& path, const QString& folder);

enum class FileType { Missing, Regular, Directory, Other };
// What stands at path, links followed; a link leading nowhere counts as missing.
FileType fileTypeOf(const QString& path);

// Whether path is a symbolic link that the kernel's protected-links rule would not follow: a link
// in a sticky folder that everyone may write to, owned neither by this process's user nor by
// the folder's owner. Such a link may have been planted by another user to make a write land
// on a file of theirs choosing.
bool isForeignLink(const QString& path);
// What the user reads when such a link is refused.
QString foreignLinkReason();

// The whole of a regular file, at most `most` bytes, with its permission bits in *mode. Anything
// but a regular file is refused without waiting: a FIFO or a device is opened without blocking
// and let go once its type is seen. False with *reason otherwise.
bool readRegularFile(const QString& path, qint64 most, QByteArray* bytes, int* mode,
                     QString* reason);

}  // namespace wittlet
