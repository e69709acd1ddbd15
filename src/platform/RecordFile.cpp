#include "RecordFile.h"

namespace wittlet {

bool RecordFile::open(const QString& path)
{
    close();
    m_file.setFileName(path);
    if (m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return true;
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
    const qint64 offset = (record - 1) * m_recordLength;
    return m_file.seek(offset) && m_file.write(whole) == whole.size();
}

qint64 RecordFile::readAt(qint64 offset, char* data, qint64 maxSize)
{
    if (!m_file.isOpen() || offset < 0 || !m_file.seek(offset)) return -1;
    return m_file.read(data, maxSize);
}

}  // namespace wittlet
