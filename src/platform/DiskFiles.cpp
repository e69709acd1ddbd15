/*
 * Helpers for a durable file replacement. flushToDisk pushes Qt's buffer and then has the system
 * write the file out. replaceFile renames over whatever file the target's links lead to, and
 * flushDirectory syncs the directory so the rename itself lasts. A caller that wants the new
 * contents to survive a crash flushes the file before replaceFile and the directory after it.
 */
#include "DiskFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace wittlet {
namespace {

std::filesystem::path nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    // On Windows the path goes over as wide characters; elsewhere it goes as the bytes of Qt's own
    // file name encoding, so std::filesystem sees the same name that QFile does.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace

bool flushToDisk(QFileDevice& file, QString* reason)
{
    // Cleared so that a flush that fails without a system error falls back to the file's own error
    // string.
    errno = 0;
    if (!file.isOpen() || !file.flush()) {
        // The system's reason: a QSaveFile's flush reports only "Unknown error".
        if (reason) *reason = errno != 0 ? qt_error_string(errno) : file.errorString();
        return false;
    }
#ifdef Q_OS_WIN
    const bool synced = ::_commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    if (!synced && reason) *reason = qt_error_string(errno);
    return synced;
}

void flushDirectory(const QString& dir)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    // A directory that cannot be opened is passed over, and the result of fsync is not looked at.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(dir);
#endif
}

QString finalTarget(const QString& path)
{
    // A bounded walk, as the system's own lookup is: a loop of links ends at the last one.
    QString current = path;
    // The walk stops after 40 hops. For a loop a→b→a it alternates and, after an even number of
    // steps, stops on a.
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymbolicLink()) return current;
        const QString next = info.symLinkTarget();
        // An empty target means the link could not be read, so the path reached so far stands.
        if (next.isEmpty()) return current;
        current = QDir::toNativeSeparators(next);
    }
    return current;
}

bool replaceFile(const QString& from, const QString& to, QString* reason)
{
    std::error_code error;
    // The rename goes to the file the links lead to, so a link at to stays a link. The error_code
    // form reports failure without throwing.
    std::filesystem::rename(nativePath(from), nativePath(finalTarget(to)), error);
    if (!error) return true;
    if (reason) *reason = QString::fromStdString(error.message());
    return false;
}

}  // namespace wittlet
