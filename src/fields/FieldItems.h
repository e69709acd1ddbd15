#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wittlet {

// The items of a fields file. An item is either quoted ("text"; a comma inside is part of the
// value) or bare (ending at the next comma or line end). Spaces and line ends before an item are
// skipped; the comma or line end after an item is consumed.
//
// Double quotes inside a text. The earlier program wrote a text between quotes as it was and
// ended a quoted item at the next quote, so a text holding a quote was cut when read back. Here
// a quote inside a text is written doubled (a text "5' 11"" is written "5' 11"""), and a quoted
// item ends at the first quote that is followed by a comma or a line end; a quote followed by
// anything else is part of the text, doubled or not. A file without quotes inside its texts, as
// the earlier program wrote nearly all of them, is read and written byte for byte as before;
// a text the earlier program wrote with a quote inside ("12" ruler") is now read whole; and a
// file written here reads in the earlier program as its own files did, cut at the first quote.
class FieldItemReader {
public:
    explicit FieldItemReader(QString text) : m_text(std::move(text)) {}

    bool atEnd();  // true when only spaces and line ends remain
    QString next();

private:
    void skipBlanks();
    // Whether the quote at `quote` is followed, after spaces and tabs, by a comma, a line end
    // or the end of the text.
    bool closesItem(qsizetype quote) const;
    // The end of the line that holds `pos` (a CR, an LF or the end of the text).
    qsizetype lineEndFrom(qsizetype pos);
    // Two readings of the quotes inside a quoted item: pairs as SaveFields writes them, or
    // every quote as it stands.
    enum class Reading { Doubled, AsItStands };
    // The first position from `from` on that is no double quote.
    qsizetype runEnd(qsizetype from, qsizetype lineEnd) const;
    // Whether the run of quotes [start, end) ends the item under the reading.
    bool runCloses(qsizetype start, qsizetype end, Reading reading) const;
    // The quote that closes the quoted item opened at `open`, on its own line, or -1.
    qsizetype closingQuote(qsizetype open, qsizetype lineEnd, Reading reading);

    // The last search for a closing run on a line, per reading: from `from`, the first run that
    // closes starts at `runStart` and ends with `close` (-1: none up to the line end).
    struct Search {
        qsizetype lineEnd = -1;
        qsizetype from = -1;
        qsizetype runStart = -1;
        qsizetype close = -1;
    };

    QString m_text;
    qsizetype m_pos = 0;
    qsizetype m_lineEnd = -1;
    Search m_search[2];
};

// The largest file read as a fields file. Sixteen lines of a signature come nowhere near it;
// a larger file is refused without being read, so that no file can exhaust the memory.
constexpr qint64 kLargestFieldsFile = qint64(64) * 1024 * 1024;

// The bytes of a fields file, or why it was not read.
struct FieldsFileBytes {
    bool read = false;
    QByteArray bytes;
    QString reason;  // when not read: the system's reason, or what kind of file it is
};

// Reads a fields file whole, when it is a regular file of at most kLargestFieldsFile bytes.
// Anything else (a folder, a FIFO, a device, a socket, a larger file) is refused before it is
// opened: opening a FIFO for reading waits for a writer, and a device never ends. Never more
// than the limit is read, also from a file that grows meanwhile.
FieldsFileBytes readFieldsFileBytes(const QString& path);

// Fields-file formats, by their number of items.
constexpr int kOldFormatItems = 16;      // eight lines of flag and text
constexpr int kCurrentFormatItems = 33;  // sixteen lines of flag and text, then the quip flag

// The most items counted: LineNo, which holds the count, is a 16-bit number.
constexpr int kMostFieldItemsCounted = 32767;

// Counts the items of a fields file's bytes (Windows-1252), stopping once the count reaches
// `stopAfter`. The count is logged for a file that is no fields file, so it runs to the end.
int countFieldItems(const QByteArray& bytes, int stopAfter = kMostFieldItemsCounted);

// All items of a fields file's bytes, in order.
QStringList readFieldItems(const QByteArray& bytes);

// One line of quoted items joined by commas, ended by CR LF, as the fields file holds it; a
// double quote inside a value is doubled.
QString fieldsLine(const QStringList& values);

}  // namespace wittlet
