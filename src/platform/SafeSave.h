#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QFile;
class QSaveFile;

namespace wittlet {

// A whole-file rewrite that never leaves half a file and never calls a failure success.
//
// The new content is written beside the old file, checked at every step (each write, the flush
// and the flush to the disk: QSaveFile::commit() alone reports success when buffered data never
// reached a full disk) and then takes the old file's place in one step. Where the folder does
// not let the program create a file but the file itself is writable (a mail program's locked-down
// folder), the file is rewritten in place, keeping its permissions: the new content's growth is
// written first, so a full disk leaves the old content whole. Only a regular file (or a new one)
// is ever written: a directory, FIFO, device or socket at the path is refused untouched. The new
// content is marked as this program's until it is in place; what a kill left of an earlier
// rewrite beside the file, carrying that mark, is removed when the file is next rewritten.
class SafeSave {
public:
    explicit SafeSave(const QString& path);
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Prepares the rewrite; false when the file cannot be written at all (errorString() says
    // why). Nothing on disk has changed then.
    bool open();
    // Appends to the new content; nothing reaches the file before commit().
    void write(const QByteArray& bytes);
    // Writes the new content. False when it did not reach the disk whole: the old file stays
    // (rewritten in place, the content may be mixed only when the disk failed after the growth
    // was reserved), and errorString() says why.
    bool commit();

    QString errorString() const { return m_error; }
    // The file is rewritten in place (its folder does not allow a new file beside it).
    bool inPlace() const { return m_inPlace != nullptr; }

private:
    bool commitBeside();
    bool commitInPlace();
    bool fail(const QString& reason);

    QString m_path;
    QByteArray m_bytes;
    QString m_error;
    std::unique_ptr<QSaveFile> m_beside;
    std::unique_ptr<QFile> m_inPlace;
};

// The whole of bytes as the new content of path, through SafeSave. On failure *reason says why.
bool saveWholeFile(const QString& path, const QByteArray& bytes, QString* reason);

// bytes as a new file at path, which must not exist yet: an existing file is never touched. The
// file is there whole or not at all: it is written beside under no name (or a name of its own
// that a later save recognises), flushed to the disk, and only then given its name, in a step
// that never replaces a file. permissions (e.g. 0600) are the new file's exact mode; -1 leaves
// the usual mode for a new file.
bool saveNewFile(const QString& path, const QByteArray& bytes, QString* reason,
                 int permissions = -1);

// The name a save of path gives its content while it is being written, where the file system
// cannot write a file without a name: "." + name + ".wittlet-<process id>.part" beside it.
QString partFileName(const QString& path, qint64 processId);
// Removes what a killed save left beside path: files of partFileName's form whose process has
// ended, owned by this user. Returns the names removed.
QStringList removeLeftParts(const QString& path);

}  // namespace wittlet
