#pragma once

#include <QFile>
#include <QString>

namespace wittlet {

// What a crash-safe replacement of a file needs beyond QFile: data that has reached the disk, and
// one atomic rename over an existing file.

// Flushes Qt's buffer and waits until everything written to the open file is on the disk (fsync,
// FlushFileBuffers): the one place where a save makes sure of that. False when the disk refuses,
// with the system's reason in *reason.
bool flushToDisk(QFileDevice& file, QString* reason = nullptr);

// Makes a rename inside the directory durable (POSIX; a no-op where directories cannot be
// flushed). Failure is not an error for the caller: the rename itself already happened.
void flushDirectory(const QString& dir);

// Renames from to to in one step, replacing an existing to (QFile::rename refuses to replace).
// At every instant to names either the old file or the new one. A to that is a symbolic link
// stays one: the file it leads to is replaced (from must lie on that file's file system, best
// beside it; see finalTarget). On failure *reason says why.
bool replaceFile(const QString& from, const QString& to, QString* reason);

// The file that path leads to through any symbolic links (absolute), or path itself when it is
// not a link. Unlike a canonical path, it exists also for a link to a file not yet created.
QString finalTarget(const QString& path);

}  // namespace wittlet
