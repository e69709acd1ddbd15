#include "QuipFile.h"

#include <QCoreApplication>

#include "platform/Cp1252.h"
#include "platform/DataDir.h"
#include "platform/Dialogs.h"
#include "platform/FileNumbers.h"
#include "quips/CollectionRewrite.h"
#include "quips/QuipBox.h"
#include "trouble/Trace.h"
#include "trouble/TraceScope.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct QuipFileText {
    Q_DECLARE_TR_FUNCTIONS(QuipFile)
};
}  // namespace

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

qint64 QuipFile::recordCount(qint64 bytes)
{
    qint64 whole = bytes / QuipRecord::kLength;
    const qint64 rest2 = (bytes % QuipRecord::kLength) * 2;
    if (rest2 > QuipRecord::kLength || (rest2 == QuipRecord::kLength && whole % 2 == 1)) ++whole;
    return whole;
}

void QuipFile::warnOnce(const QString& text)
{
    if (m_warned.contains(text)) return;
    m_warned.insert(text);
    m_dialogs.message(text, MsgStyle::Exclamation, QString());
}

QString QuipFile::readOnlyWarning() const
{
    return QStringLiteral(
               "The quip file %1 can be read but not written, so changes to quips will "
               "not be kept: %2")
        .arg(path(), m_file.openError());
}

bool QuipFile::openFile()
{
    closeQuip();
    gFileNum = m_fileNumbers.take();
    bool opened = m_file.open(path());
    m_everOpened = true;
    m_openError = opened ? QString() : m_file.errorString();
    if (const qint64 records = opened ? recordCount(m_file.length()) : 0; records > kMostRecords) {
        // Never touched: a save or a deletion through wrapped-around numbers would destroy it.
        m_file.close();
        opened = false;
        m_openError = QStringLiteral(
                          "it holds %1 records, more than the %2 that the program can "
                          "number, so it is left as it is")
                          .arg(records)
                          .arg(kMostRecords);
    }
    if (!opened) {
        m_fileNumbers.release(gFileNum);
        warnOnce(QuipFileText::tr("Can't open the quip file %1: %2").arg(path(), m_openError));
    } else if (!m_file.writable()) {
        warnOnce(readOnlyWarning());
    }
    return opened;
}

void QuipFile::OpenQuip()
{
    const TraceScope traced(m_trace, TraceLevel::OpenQuip);
    closeQuip();
    // A quip.tmp here was left by a rewrite that was killed: only a partial copy, as large as the
    // collection. The collection is opened under the data directory's lock, so no rewrite of
    // another process can be under way: it goes now rather than at the next Delete or Import.
    QFile::remove(CollectionRewrite::tmpPathFor(*this));
    gFileNum = m_fileNumbers.next();
    m_trace.line(TraceLevel::OpenQuip, 2, "gFileNum = " + Trace::num(gFileNum));
    gRecordLen = QuipRecord::kLength;
    m_trace.line(TraceLevel::OpenQuip, 2, "gRecordLen = " + Trace::num(gRecordLen));
    openFile();
    m_trace.line(TraceLevel::OpenQuip, 2, "quip file = " + path());
    // An open file holds at most kMostRecords records (openFile refuses more).
    m_lastRecord = static_cast<int32_t>(recordCount(m_file.isOpen() ? m_file.length() : 0));
    m_trace.line(TraceLevel::OpenQuip, 2, "gLastRecord = " + Trace::num(gLastRecord));
    if (gLastRecord == 0) m_lastRecord = 1;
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
    if (!m_file.isOpen()) return false;  // why it cannot be opened has been told
    if (!m_file.writable()) {
        warnOnce(readOnlyWarning());
        return false;
    }
    if (record < 1 || record > kMostRecords) return false;
    if (m_file.write(record, Cp1252::encode(comments))) return true;
    warnOnce(
        QuipFileText::tr("Can't write to the quip file %1: %2").arg(path(), m_file.errorString()));
    return false;
}

bool QuipFile::SaveCurrentRecord()
{
    // Reached by the shutdown before the file was ever opened (a start-up that ended early):
    // there is no record to write.
    if (!m_everOpened) return true;
    gQuip.setFromText(m_quipBox.text());
    if (!writeRecord(gCurrentRecord, gQuip.Comments)) return false;
    m_quipBox.markStored();
    return true;
}

}  // namespace wittlet
