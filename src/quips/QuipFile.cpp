#include "QuipFile.h"

#include "platform/Cp1252.h"
#include "platform/DataDir.h"
#include "platform/Dialogs.h"
#include "platform/FileNumbers.h"
#include "quips/QuipBox.h"
#include "trouble/Trace.h"
#include "trouble/TraceScope.h"

namespace wittlet {

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

void QuipRecord::setFromText(const QString& text)
{
    Comments = text.left(kLength).leftJustified(kLength, QLatin1Char(' '));
}

QString QuipRecord::trimmed() const
{
    return trimSpaces(Comments);
}

QuipFile::QuipFile(const QString& programDir, FileNumbers& fileNumbers, Trace& trace,
                   Dialogs& dialogs, QuipBox& quipBox)
    : m_programDir(programDir),
      m_fileNumbers(fileNumbers),
      m_trace(trace),
      m_dialogs(dialogs),
      m_quipBox(quipBox)
{
}

QString QuipFile::path() const
{
    return m_programDir + pathSeparator() + "quip.dat";
}

int32_t QuipFile::recordCount(qint64 bytes)
{
    qint64 whole = bytes / QuipRecord::kLength;
    const qint64 rest2 = (bytes % QuipRecord::kLength) * 2;
    if (rest2 > QuipRecord::kLength || (rest2 == QuipRecord::kLength && whole % 2 == 1)) ++whole;
    return static_cast<int32_t>(whole);
}

bool QuipFile::openFile()
{
    closeQuip();
    gFileNum = m_fileNumbers.take();
    m_writeFailureShown = false;
    const bool opened = m_file.open(path());
    m_everOpened = true;
    if (!opened) {
        m_fileNumbers.release(gFileNum);
        m_dialogs.message(
            QStringLiteral("Can't open the quip file %1: %2").arg(path(), m_file.errorString()),
            MsgStyle::Exclamation, QString());
    } else if (!m_file.writable()) {
        m_writeFailureShown = true;
        m_dialogs.message(QStringLiteral("The quip file %1 can be read but not written, so "
                                         "changes to quips will not be kept: %2")
                              .arg(path(), m_file.errorString()),
                          MsgStyle::Exclamation, QString());
    }
    return opened;
}

void QuipFile::OpenQuip()
{
    const TraceScope traced(m_trace, TraceLevel::OpenQuip);
    closeQuip();
    gFileNum = m_fileNumbers.next();
    m_trace.line(TraceLevel::OpenQuip, 2, "gFileNum = " + Trace::num(gFileNum));
    gRecordLen = QuipRecord::kLength;
    m_trace.line(TraceLevel::OpenQuip, 2, "gRecordLen = " + Trace::num(gRecordLen));
    openFile();
    m_trace.line(TraceLevel::OpenQuip, 2, "quip file = " + path());
    gLastRecord = recordCount(m_file.isOpen() ? m_file.length() : 0);
    m_trace.line(TraceLevel::OpenQuip, 2, "gLastRecord = " + Trace::num(gLastRecord));
    if (gLastRecord == 0) gLastRecord = 1;
}

void QuipFile::ReopenQuip()
{
    openFile();
}

void QuipFile::closeQuip()
{
    if (!m_file.isOpen()) return;
    m_file.close();
    m_fileNumbers.release(gFileNum);
}

void QuipFile::ensureOpen()
{
    // The fields-file chooser keeps the quip file closed while the window stays usable; a record
    // operation in that time opens it again, and the later reload finds it open once.
    if (!m_file.isOpen()) ReopenQuip();
}

qint64 QuipFile::readBytes(qint64 offset, char* data, qint64 maxSize)
{
    ensureOpen();
    return m_file.readAt(offset, data, maxSize);
}

qint64 QuipFile::length() const
{
    return m_file.isOpen() ? m_file.length() : 0;
}

QString QuipFile::readRecord(qint64 record)
{
    ensureOpen();
    return Cp1252::decode(m_file.read(record));
}

bool QuipFile::writeRecord(qint64 record, const QString& comments)
{
    ensureOpen();
    if (m_file.write(record, Cp1252::encode(comments))) return true;
    if (!m_writeFailureShown) {
        m_writeFailureShown = true;
        m_dialogs.message(
            QStringLiteral("Can't write to the quip file %1: %2").arg(path(), m_file.errorString()),
            MsgStyle::Exclamation, QString());
    }
    return false;
}

void QuipFile::SaveCurrentRecord()
{
    // Reached by the shutdown before the file was ever opened (a start-up that ended early):
    // there is no record to write.
    if (!m_everOpened) return;
    gQuip.setFromText(m_quipBox.text());
    writeRecord(gCurrentRecord, gQuip.Comments);
}

}  // namespace wittlet
