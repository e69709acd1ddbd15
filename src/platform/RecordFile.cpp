#include "RecordFile.h"

namespace wittlet {

bool RecordFile::open(const QString& path)
{
    close();
    m_error.clear();
    m_openError.clear();
    m_file.setFileName(path);
    if (m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return true;
    // The first refusal is the one that tells the user why (a successful open for reading would
    // clear it, and a directory refused for reading gives Qt's words rather than the system's).
    m_openError = m_error = m_file.errorString();
    return m_file.exists() && m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void RecordFile::close()
{
    if (m_file.isOpen()) m_file.close();
}

QByteArray RecordFile::read(qint64 record)
{
    QByteArray bytes;
    if (m_file.isOpen() && record >= 1 && m_file.seek((record - 1) * m_recordLength))
        bytes = m_file.read(m_recordLength);
    if (bytes.size() < m_recordLength) bytes.append(m_recordLength - bytes.size(), ' ');
    return bytes;
}

bool RecordFile::write(qint64 record, const QByteArray& bytes)
{
    if (!writable() || record < 1) return false;
    QByteArray whole = bytes.left(m_recordLength);
    if (whole.size() < m_recordLength) whole.append(m_recordLength - whole.size(), ' ');
    qint64 offset = (record - 1) * m_recordLength;
    const qint64 oldLength = m_file.size();
    const bool lengthens = offset + m_recordLength > oldLength;
    // A record that straddles the old end: the part inside is kept to be put back on failure.
    QByteArray inside;
    if (lengthens && offset < oldLength && m_file.seek(offset))
        inside = m_file.read(oldLength - offset);
    if (offset > oldLength) {
        // A short last record (a file that is not a whole number of records, as older tools and
        // editors leave it) is filled with spaces up to the new record: the file system would
        // fill the gap with zero bytes, which the record would then show.
        whole.prepend(QByteArray(offset - oldLength, ' '));
        offset = oldLength;
    }
    if (writeAll(offset, whole)) return true;
    if (lengthens) {
        const QString reason = m_error;  // a successful resize clears QFile's error
        if (!inside.isEmpty()) writeAll(offset, inside);
        m_file.resize(oldLength);
        m_error = reason;
    }
    return false;
}

bool RecordFile::writeAll(qint64 offset, const QByteArray& bytes)
{
    if (!m_file.seek(offset)) {
        m_error = m_file.errorString();
        return false;
    }
    // A write that stops short (the disk filled up) returns what it wrote without an error; the
    // next one fails and carries the system's reason.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 wrote = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (wrote <= 0) {
            m_error = m_file.errorString();
            return false;
        }
        done += wrote;
    }
    return true;
}

qint64 RecordFile::readAt(qint64 offset, char* data, qint64 maxSize)
{
    if (!m_file.isOpen() || offset < 0) return -1;
    if (!m_file.seek(offset)) {
        m_error = m_file.errorString();
        return -1;
    }
    const qint64 got = m_file.read(data, maxSize);
    if (got < 0) m_error = m_file.errorString();
    return got;
}

}  // namespace wittlet
