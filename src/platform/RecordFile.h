#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace wittlet {

// A file of fixed-length records, opened for random access. Record n (1-based) occupies bytes
// (n - 1) * length .. n * length - 1. Only the record asked for is read or written, so the cost of
// an access does not depend on the size of the file.
class RecordFile {
public:
    explicit RecordFile(qint64 recordLength) : m_recordLength(recordLength) {}

    // Opens for reading and writing, creating a missing file. When the file exists but cannot be
    // written, it is opened for reading only; writable() then says so and openError() says why.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    bool writable() const { return m_file.isOpen() && m_file.isWritable(); }

    qint64 length() const { return m_file.size(); }
    qint64 recordLength() const { return m_recordLength; }

    // The record's bytes; what lies beyond the end of the file reads as spaces.
    QByteArray read(qint64 record);
    // Writes one whole record (padded with spaces, cut to length); writing beyond the end
    // extends the file to record * length bytes, whatever lies between the old end and the record
    // filled with spaces (never the zero bytes of a hole). A record is written whole or not at all:
    // when a write that lengthens the file fails part-way (a full disk), the file is cut back to
    // its old length and the old bytes are put back, so no fragment of a record is left.
    bool write(qint64 record, const QByteArray& bytes);
    // Up to maxSize bytes from offset into data, for the operations that stream the whole file in
    // large blocks; the count read, 0 at the end, -1 on an error.
    qint64 readAt(qint64 offset, char* data, qint64 maxSize);

    // Why the last open, read or write failed, in the system's words.
    QString errorString() const { return m_error; }
    // Why the file could not be opened for writing; empty when it could.
    QString openError() const { return m_openError; }
    QString path() const { return m_file.fileName(); }

private:
    bool writeAll(qint64 offset, const QByteArray& bytes);

    QFile m_file;
    QString m_error;
    QString m_openError;
    qint64 m_recordLength;
};

}  // namespace wittlet
