#pragma once

#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/RecordFile.h"

namespace wittlet {

class Dialogs;
class FileNumbers;
class QuipBox;
class Trace;

// The record buffer: the 250 characters of one quip, space-filled.
struct QuipRecord {
    static constexpr int kLength = 250;
    QString Comments = QString(kLength, QLatin1Char(' '));

    void setFromText(const QString& text);  // left-aligned, cut at 250, filled with spaces
    QString trimmed() const;                // without leading and trailing spaces (spaces only)
};

// Trims the space character only; line breaks, tabs and the rest stay.
QString trimSpaces(const QString& text);

// quip.dat: the collection of quips in fixed 250-byte records of Windows-1252 text, kept open for
// random access while the program runs.
class QuipFile {
    // What gLastRecord and gCurrentRecord read; only QuipFile's own methods write it.
    int32_t m_lastRecord = 0;
    int32_t m_currentRecord = 0;

public:
    QuipFile(const QString& programDir, FileNumbers& fileNumbers, Trace& trace, Dialogs& dialogs,
             QuipBox& quipBox);
    // The references below point into this object: a copy would read another's records.
    QuipFile(const QuipFile&) = delete;
    QuipFile& operator=(const QuipFile&) = delete;

    int16_t gFileNum = 0;
    int32_t gRecordLen = QuipRecord::kLength;
    // The record count and the record on show, read by everyone; whoever changes them goes
    // through the two methods below, so that the writers are found here.
    const int32_t& gLastRecord = m_lastRecord;
    const int32_t& gCurrentRecord = m_currentRecord;
    QuipRecord gQuip;

    // The collection now holds count records (OpenQuip counts them itself).
    void setLastRecord(int32_t count) { m_lastRecord = count; }
    // The record that ShowCurrentRecord shows next and SaveCurrentRecord writes.
    void setCurrentRecord(int32_t record) { m_currentRecord = record; }

    // The most records that 32-bit record numbers can count. A larger collection is not opened:
    // its count and every record number would wrap around.
    static constexpr int32_t kMostRecords = std::numeric_limits<int32_t>::max();

    void OpenQuip();
    void ReopenQuip();
    // False when the record could not be written (the failure has been reported).
    bool SaveCurrentRecord();
    void closeQuip();
    bool isOpen() const { return m_file.isOpen(); }

    // The record count of a file of this many bytes: bytes / 250 to the nearest whole number,
    // halves to the even neighbour, at least 1.
    static qint64 recordCount(qint64 bytes);

    // One record, decoded; what lies beyond the end reads as spaces. Reopens a closed file first.
    QString readRecord(qint64 record);
    bool writeRecord(qint64 record, const QString& comments);
    // Raw bytes from offset, for Find and Delete, which stream the file in large blocks rather
    // than record by record. Reopens a closed file first. The count read, -1 on an error.
    qint64 readBytes(qint64 offset, char* data, qint64 maxSize);
    // The file's length in bytes; 0 when it is not open.
    qint64 length() const;

    QString path() const;
    // Why the quip file could not be opened the last time, in words for the user.
    QString openError() const { return m_openError; }
    QString programDir() const { return m_programDir; }
    RecordFile& file() { return m_file; }

    // A rewrite that replaces quip.dat says so before it closes the file (true) and once the file
    // is open again (false). Whoever reads quip.dat on a handle of its own (the quip list's
    // search) lets go of it first, since some platforms refuse to replace a file that is open,
    // and reads the new collection afterwards.
    using ReplaceListener = std::function<void(bool replacing)>;
    void addReplaceListener(ReplaceListener listener)
    {
        m_replaceListeners.push_back(std::move(listener));
    }
    void announceReplace(bool replacing)
    {
        for (const ReplaceListener& listener : m_replaceListeners) listener(replacing);
    }

private:
    bool openFile();
    void ensureOpen();
    // The quip file's troubles are told once per cause in a run: the same message again at every
    // reopen (after each signature write) or at every command would only nag.
    void warnOnce(const QString& text);
    QString readOnlyWarning() const;

    QString m_programDir;
    FileNumbers& m_fileNumbers;
    Trace& m_trace;
    Dialogs& m_dialogs;
    QuipBox& m_quipBox;
    RecordFile m_file{QuipRecord::kLength};
    bool m_everOpened = false;
    QString m_openError;
    QSet<QString> m_warned;
    std::vector<ReplaceListener> m_replaceListeners;
};

}  // namespace wittlet
