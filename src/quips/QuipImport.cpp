#include "QuipImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Cp1252.h"
#include "quips/CollectionRewrite.h"
#include "quips/QuipFile.h"

namespace wittlet {
namespace {

constexpr qint64 kImportRecordLength = QuipRecord::kLength;
// An entry or a line longer than this is only counted as too long, never held whole: a file
// without line ends does not fill the memory.
constexpr qsizetype kMostHeld = 64 * 1024;

struct Bom {
    QByteArrayView bytes;
    QStringConverter::Encoding encoding;
    const char* name;
};

// Longest first: the UTF-32 little-endian mark begins with the UTF-16 one.
const Bom kBoms[] = {
    {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE, "UTF-32LE"},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE, "UTF-32BE"},
    {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8, "UTF-8"},
    {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE, "UTF-16LE"},
    {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE, "UTF-16BE"},
};

// Whether the lines seen so far include a fortune separator ("%" or "%%", spaces and tabs after
// it), for one choice of line end, fed one character at a time.
class SeparatorWatch {
public:
    explicit SeparatorWatch(char16_t end) : m_end(end) {}
    void feed(char16_t c)
    {
        if (m_end == u'\n' && m_pendingCr) {
            m_pendingCr = false;
            if (c != u'\n') m_state = Other;  // a CR inside the line
        }
        if (c == m_end) {
            endLine();
            return;
        }
        if (m_end == u'\n' && c == u'\r') {
            m_pendingCr = true;  // taken off if the line ends right after it
            return;
        }
        switch (m_state) {
        case Start: m_state = c == u'%' ? OnePercent : Other; break;
        case OnePercent:
            m_state = c == u'%' ? TwoPercent : (c == u' ' || c == u'\t') ? Trailing : Other;
            break;
        case TwoPercent:
        case Trailing: m_state = (c == u' ' || c == u'\t') ? Trailing : Other; break;
        case Other: break;
        }
    }
    void finish() { endLine(); }
    bool found() const { return m_found; }

private:
    enum State { Start, OnePercent, TwoPercent, Trailing, Other };
    void endLine()
    {
        if (m_state == OnePercent || m_state == TwoPercent || m_state == Trailing) m_found = true;
        m_state = Start;
        m_pendingCr = false;
    }
    char16_t m_end;
    State m_state = Start;
    bool m_pendingCr = false;
    bool m_found = false;
};

// Checks UTF-8 as it comes, block by block: the rules of the standard (no overlong forms, no
// surrogates, nothing beyond U+10FFFF, no sequence cut off at the end).
class Utf8Check {
public:
    void feed(unsigned char b)
    {
        if (m_need == 0) {
            if (b < 0x80) return;
            if (b >= 0xC2 && b <= 0xDF) {
                m_need = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_need = 2;
                if (b == 0xE0) m_low = 0xA0;
                if (b == 0xED) m_high = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_need = 3;
                if (b == 0xF0) m_low = 0x90;
                if (b == 0xF4) m_high = 0x8F;
            } else {
                m_valid = false;
            }
            return;
        }
        if (b < m_low || b > m_high) m_valid = false;
        m_low = 0x80;
        m_high = 0xBF;
        --m_need;
    }
    bool valid() const { return m_valid && m_need == 0; }

private:
    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    bool m_valid = true;
};

// What the first reading of a file tells: its encoding, its line end, its form, and whether it
// is text at all.
struct Survey {
    const Bom* bom = nullptr;
    bool binary = false;
    bool utf8 = true;
    bool lineFeeds = false;
    bool fortune = false;
};

// The lines of a text that comes in blocks, without their line ends (LF, CR LF, or CR alone in a
// file that has no LF). A line longer than kMostHeld is given as too long (and whether it held
// anything but white space), not whole.
class LineSplitter {
public:
    struct Line {
        QStringView text;
        qint64 number = 0;
        bool tooLong = false;
        bool blankWhenTooLong = true;
    };
    using Sink = std::function<bool(const Line&)>;

    LineSplitter(bool lineFeeds, Sink sink)
        : m_end(lineFeeds ? u'\n' : u'\r'), m_lineFeeds(lineFeeds), m_sink(std::move(sink))
    {
    }
    bool feed(const QString& text)
    {
        qsizetype from = 0;
        while (from < text.size()) {
            const qsizetype to = text.indexOf(QChar(m_end), from);
            const QStringView piece =
                QStringView(text).mid(from, (to < 0 ? text.size() : to) - from);
            hold(piece);
            if (to < 0) break;
            if (!deliver()) return false;
            from = to + 1;
        }
        return true;
    }
    bool finish() { return (m_carry.isEmpty() && !m_tooLong) || deliver(); }

private:
    void hold(QStringView piece)
    {
        if (m_tooLong) {
            m_blank = m_blank &&
                      std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.isSpace(); });
            return;
        }
        m_carry += piece;
        if (m_carry.size() > kMostHeld) {
            m_tooLong = true;
            m_blank =
                std::all_of(m_carry.cbegin(), m_carry.cend(), [](QChar c) { return c.isSpace(); });
            m_carry.clear();
        }
    }
    bool deliver()
    {
        QStringView text(m_carry);
        if (m_lineFeeds && text.endsWith(QLatin1Char('\r'))) text.chop(1);
        const bool go = m_sink({text, ++m_number, m_tooLong, m_blank});
        m_carry.clear();
        m_tooLong = false;
        m_blank = true;
        return go;
    }

    char16_t m_end;
    bool m_lineFeeds;
    Sink m_sink;
    QString m_carry;
    qint64 m_number = 0;
    bool m_tooLong = false;
    bool m_blank = true;
};

bool isSeparator(QStringView v)
{
    while (!v.isEmpty() && (v.back() == QLatin1Char(' ') || v.back() == QLatin1Char('\t')))
        v.chop(1);
    return v == QLatin1String("%") || v == QLatin1String("%%");
}

bool isBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

bool isControl(char16_t c)
{
    return c != u'\t' && (c < 0x20 || (c >= 0x7F && c <= 0x9F));
}

// The line without the overstrike of old fortune files (X backspace X is a bold X, _ backspace X
// an underlined one: both the plain X) and without other control characters; *changed tells
// whether anything but overstrike was taken out.
QString cleaned(QStringView line, bool* changed)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line.at(i).unicode();
        if (c == u'\b' && !out.isEmpty() && i + 1 < line.size() &&
            !isControl(out.back().unicode()) &&
            (out.back() == line.at(i + 1) || out.back() == QLatin1Char('_'))) {
            out.chop(1);  // the character struck over takes its place
            continue;
        }
        if (isControl(c)) {
            *changed = true;
            continue;
        }
        out += QChar(c);
    }
    return out;
}

// The record's text as the program shows it, in its bytes: without the spaces at both ends.
QByteArrayView trimmedRecord(QByteArrayView record)
{
    qsizetype begin = 0;
    qsizetype end = record.size();
    while (begin < end && record[begin] == ' ') ++begin;
    while (end > begin && record[end - 1] == ' ') --end;
    return record.sliced(begin, end - begin);
}

// The quips of the collection and of the import so far, by a hash of their stored text: eight
// bytes a slot in an open table (a 32-bit hash and the record number), so the duplicate check
// does not hold the quips themselves. Where two hashes agree, the record is read back to compare.
class RecordIndex {
public:
    RecordIndex() : m_slots(1024, 0) {}

    static quint32 hashOf(QByteArrayView text)
    {
        const quint64 h = qHash(text, 0x5157u);
        return quint32(h ^ (h >> 32));
    }

    // Whether a record with this hash is one for which same(record) holds.
    bool contains(quint32 hash, const std::function<bool(qint64)>& same) const
    {
        const quint64 mask = m_slots.size() - 1;
        for (quint64 at = hash & mask;; at = (at + 1) & mask) {
            const quint64 slot = m_slots[at];
            if (slot == 0) return false;
            if (quint32(slot >> 32) == hash && same(qint64(quint32(slot)))) return true;
        }
    }
    void insert(quint32 hash, qint64 record)
    {
        if ((m_count + 1) * 4 > qint64(m_slots.size()) * 3) {
            std::vector<quint64> old(m_slots.size() * 2, 0);
            old.swap(m_slots);
            for (const quint64 slot : old)
                if (slot != 0) place(slot);
        }
        place((quint64(hash) << 32) | quint32(record));
        ++m_count;
    }

private:
    void place(quint64 slot)
    {
        const quint64 mask = m_slots.size() - 1;
        quint64 at = (slot >> 32) & mask;
        while (m_slots[at] != 0) at = (at + 1) & mask;
        m_slots[at] = slot;
    }

    std::vector<quint64> m_slots;
    qint64 m_count = 0;
};

}  // namespace

QString ImportReport::text() const
{
    QStringList lines;
    switch (outcome) {
    case Outcome::Unreadable:
        return QStringLiteral("No quips were imported: %1 cannot be read: %2").arg(file, failure);
    case Outcome::NotText:
        return QStringLiteral("No quips were imported: %1 is not a text file.").arg(file);
    case Outcome::Failed:
        return QStringLiteral(
                   "No quips were imported, because the quip file cannot be replaced. "
                   "%1. The collection is unchanged.")
            .arg(failure);
    case Outcome::Cancelled:
        return QStringLiteral("The import was stopped. The collection is unchanged.");
    case Outcome::Imported:
    case Outcome::NothingNew: break;
    }
    const QString form =
        fortune ? QStringLiteral("fortune file") : QStringLiteral("one quip a line");
    lines << QStringLiteral("%1 %2 imported from %3 (%4, %5).")
                 .arg(imported)
                 .arg(imported == 1 ? QStringLiteral("quip") : QStringLiteral("quips"))
                 .arg(file, encoding, form);
    if (duplicates > 0)
        lines << QStringLiteral("%1 %2 skipped.")
                     .arg(duplicates)
                     .arg(duplicates == 1 ? QStringLiteral("duplicate")
                                          : QStringLiteral("duplicates"));
    if (tooLong > 0)
        lines << QStringLiteral("%1 skipped: longer than 250 characters.")
                     .arg(tooLong == 1 ? QStringLiteral("1 entry")
                                       : QStringLiteral("%1 entries").arg(tooLong));
    if (notCp1252 > 0)
        lines << QStringLiteral(
                     "%1 skipped: a character that a quip cannot hold "
                     "(outside Windows-1252).")
                     .arg(notCp1252 == 1 ? QStringLiteral("1 entry")
                                         : QStringLiteral("%1 entries").arg(notCp1252));
    if (cleaned > 0)
        lines << QStringLiteral("%1 changed: control characters taken out.")
                     .arg(cleaned == 1 ? QStringLiteral("1 quip")
                                       : QStringLiteral("%1 quips").arg(cleaned));
    if (!firstUnfit.isEmpty()) {
        QStringList named;
        for (const Unfit& u : firstUnfit)
            named << QStringLiteral("line %1 (%2)")
                         .arg(u.line)
                         .arg(u.tooLong ? QStringLiteral("too long") : QStringLiteral("character"));
        QString list = named.join(QStringLiteral(", "));
        if (unfit() > firstUnfit.size())
            list += QStringLiteral(" and %1 more").arg(unfit() - firstUnfit.size());
        lines << QStringLiteral("Skipped: ") + list + QLatin1Char('.');
    }
    return lines.join(QLatin1Char('\n'));
}

QuipImport::QuipImport(QuipFile& quips, std::function<QString()> tmpPath)
    : m_quips(quips), m_tmpPath(std::move(tmpPath))
{
}

ImportReport QuipImport::importFile(const QString& path, const Progress& progress)
{
    ImportReport report;
    report.file = QDir::toNativeSeparators(path);
    auto unreadable = [&report](const QString& why) {
        report.outcome = ImportReport::Outcome::Unreadable;
        report.failure = why;
        return report;
    };
    // Checked before the file is opened: opening a pipe waits for a writer, and a device such
    // as /dev/zero never ends.
    const QFileInfo info(path);
    if (info.isDir()) return unreadable(QStringLiteral("it is a folder"));
    if (info.exists() && !info.isFile())
        return unreadable(QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return unreadable(file.errorString());
    const qint64 size = file.size();
    if (size > kMostBytes)
        return unreadable(QStringLiteral("it is larger than %1 MB").arg(kMostBytes >> 20));

    // The collection as it stands, also while the fields-file chooser keeps it closed.
    if (!m_quips.isOpen()) m_quips.ReopenQuip();
    if (!m_quips.isOpen()) {
        report.outcome = ImportReport::Outcome::Failed;
        report.failure =
            QStringLiteral("%1 cannot be opened: %2").arg(m_quips.path(), m_quips.openError());
        return report;
    }
    // An empty quip.dat holds no record yet, though the program counts one: the new records
    // begin at the first. Otherwise they follow every record the program counts, the last one
    // filled with spaces where the file ends short of it.
    const qint64 length = m_quips.length();
    const qint64 kept = length == 0 ? 0 : m_quips.gLastRecord;
    const qint64 readable = std::min(length, kept * kImportRecordLength);

    // The work in bytes: the collection read for the index and copied, the file read twice.
    const qint64 total = 2 * kept * kImportRecordLength + 2 * size;
    qint64 done = 0;
    qint64 told = -1;
    bool stopped = false;
    auto tell = [&](qint64 step) {
        done = std::min(total, done + step);
        if (!progress || done == told) return true;
        told = done;
        stopped = !progress(done, total);
        return !stopped;
    };
    auto cancelled = [&report] {
        report.outcome = ImportReport::Outcome::Cancelled;
        return report;
    };
    QByteArray block(int(kBlockBytes), Qt::Uninitialized);
    auto readBlock = [&](qint64* got) {
        *got = file.read(block.data(), block.size());
        return *got >= 0;
    };

    // First reading: what the file is.
    Survey survey;
    {
        qint64 controls = 0;
        Utf8Check utf8;
        SeparatorWatch byLineFeed(u'\n');
        SeparatorWatch byReturn(u'\r');
        QStringDecoder decoder;
        bool first = true;
        for (qint64 got = 0;;) {
            if (!readBlock(&got)) return unreadable(file.errorString());
            if (got == 0) break;
            const QByteArrayView bytes(block.constData(), got);
            if (first) {
                first = false;
                for (const Bom& bom : kBoms) {
                    if (!bytes.startsWith(bom.bytes)) continue;
                    survey.bom = &bom;
                    decoder = QStringDecoder(bom.encoding, QStringConverter::Flag::Default);
                    break;
                }
            }
            auto watch = [&](char16_t c) {
                if (c == u'\n') survey.lineFeeds = true;
                byLineFeed.feed(c);
                byReturn.feed(c);
            };
            if (survey.bom) {
                for (const QChar c : QString(decoder.decode(bytes))) watch(c.unicode());
            } else {
                for (const char ch : bytes) {
                    const auto b = static_cast<unsigned char>(ch);
                    if (b == 0) survey.binary = true;
                    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\b' &&
                        b != 0x1A)
                        ++controls;
                    utf8.feed(b);
                    watch(b);  // line ends and separators are ASCII in both encodings
                }
            }
            if (!tell(got)) return cancelled();
            // A file without a mark is text when it holds no NUL byte and few control bytes
            // (tabs, line ends, form feeds, the backspaces of overstrike and the old end-of-file
            // mark do not count).
            if (survey.binary) break;
        }
        byLineFeed.finish();
        byReturn.finish();
        survey.binary = !survey.bom && (survey.binary || controls * 10 > size);
        survey.utf8 = utf8.valid();
        survey.fortune = survey.lineFeeds ? byLineFeed.found() : byReturn.found();
    }
    if (survey.binary) {
        report.outcome = ImportReport::Outcome::NotText;
        return report;
    }
    report.fortune = survey.fortune;
    report.encoding = survey.bom    ? QString::fromLatin1(survey.bom->name)
                      : survey.utf8 ? QStringLiteral("UTF-8")
                                    : QStringLiteral("Windows-1252");

    // The quips already there, by the hash of their stored bytes.
    RecordIndex index;
    QByteArray records(
        int(std::min<qint64>(CollectionRewrite::kBlockRecords, std::max<qint64>(kept, 1)) *
            kImportRecordLength),
        Qt::Uninitialized);
    for (qint64 at = 0; at < readable;) {
        const qint64 got =
            m_quips.readBytes(at, records.data(), std::min<qint64>(records.size(), readable - at));
        if (got <= 0) break;  // what cannot be read is copied as spaces, and compares as empty
        for (qint64 r = 0; r < got; r += kImportRecordLength)
            index.insert(RecordIndex::hashOf(trimmedRecord(QByteArrayView(records).sliced(
                             r, std::min(kImportRecordLength, got - r)))),
                         (at + r) / kImportRecordLength + 1);
        at += got;
        if (!tell(got)) return cancelled();
    }
    // What lies beyond the file's end, or could not be read, counts as read.
    if (!tell(size + kept * kImportRecordLength - done)) return cancelled();

    // Second reading: the quips, each checked and written as it comes.
    std::optional<CollectionRewrite> rewrite;
    auto recordOf = [&](qint64 record) {
        if (record > kept) return rewrite ? rewrite->writtenRecord(record) : QByteArray();
        QByteArray bytes(kImportRecordLength, ' ');
        const qint64 want =
            std::min(kImportRecordLength, readable - (record - 1) * kImportRecordLength);
        if (want > 0 &&
            m_quips.readBytes((record - 1) * kImportRecordLength, bytes.data(), want) < 0)
            return QByteArray();
        return bytes;
    };
    auto failed = [&report](const QString& why) {
        report.outcome = ImportReport::Outcome::Failed;
        report.failure = why;
        return report;
    };
    QString failure;
    auto take = [&](const QString& text, qint64 line, bool tooLongAlready, bool changed) {
        const bool tooLong = tooLongAlready || text.size() > kImportRecordLength;
        bool encodable = true;
        const QByteArray stored = tooLong ? QByteArray() : Cp1252::encode(text, &encodable);
        if (tooLong || !encodable) {
            ++(tooLong ? report.tooLong : report.notCp1252);
            if (report.firstUnfit.size() < ImportReport::kNamedUnfit)
                report.firstUnfit.append({line, tooLong});
            return true;
        }
        const quint32 hash = RecordIndex::hashOf(stored);
        if (index.contains(hash, [&](qint64 record) {
                return trimmedRecord(recordOf(record)) == QByteArrayView(stored);
            })) {
            ++report.duplicates;
            return true;
        }
        if (kept + report.imported + 1 > QuipFile::kMostRecords) {
            failure = QStringLiteral(
                          "The collection would hold more than the %1 records "
                          "that the program can number")
                          .arg(QuipFile::kMostRecords);
            return false;
        }
        if (!rewrite) {
            // The first new quip: the collection is copied into quip.tmp before it.
            rewrite.emplace(m_quips, m_tmpPath());
            qint64 copied = 0;
            if (!rewrite->begin() || !rewrite->copyRecords(1, kept, [&](qint64 written) {
                    const bool go = tell((written - copied) * kImportRecordLength);
                    copied = written;
                    return go;
                })) {
                failure = rewrite->failure();
                return false;
            }
        }
        if (!rewrite->append(stored.leftJustified(kImportRecordLength, ' '))) {
            failure = rewrite->failure();
            return false;
        }
        ++report.imported;
        if (changed) ++report.cleaned;
        index.insert(hash, kept + report.imported);
        return true;
    };

    // An entry of a fortune file: its lines between two separators, without blank lines at its
    // ends; held up to kMostHeld characters, beyond that only counted as too long.
    QString entry;
    QString blanks;  // blank lines after the entry's text, kept if more text follows
    qint64 entryLine = 0;
    bool entryTooLong = false;
    bool entryChanged = false;
    auto closeEntry = [&] {
        if (entryLine == 0) return true;
        const bool go = take(trimSpaces(entry), entryLine, entryTooLong, entryChanged);
        entry.clear();
        blanks.clear();
        entryLine = 0;
        entryTooLong = entryChanged = false;
        return go;
    };
    LineSplitter lines(survey.lineFeeds, [&](const LineSplitter::Line& raw) {
        if (!survey.fortune || raw.tooLong) {
            // not a separator
        } else if (isSeparator(raw.text)) {
            return closeEntry();
        }
        bool changed = false;
        const QString line = raw.tooLong ? QString() : cleaned(raw.text, &changed);
        const bool blank = raw.tooLong ? raw.blankWhenTooLong : isBlank(line);
        if (!survey.fortune) {
            return blank || take(trimSpaces(line), raw.number, raw.tooLong, changed);
        }
        if (blank) {
            if (entryLine != 0 && blanks.size() <= kMostHeld) {
                blanks += QStringLiteral("\r\n");
                blanks += raw.tooLong ? QString(kMostHeld, QLatin1Char(' ')) : line;
            }
            return true;
        }
        if (entryLine == 0) {
            entryLine = raw.number;
        } else {
            entry += blanks;
            entry += QStringLiteral("\r\n");
            blanks.clear();
        }
        entry += line;
        entryTooLong = entryTooLong || raw.tooLong || entry.size() > kMostHeld;
        if (entry.size() > kMostHeld) entry.truncate(kMostHeld);
        entryChanged = entryChanged || changed;
        return true;
    });

    if (!file.seek(0)) return unreadable(file.errorString());
    QStringDecoder decoder(survey.bom    ? survey.bom->encoding
                           : survey.utf8 ? QStringConverter::Utf8
                                         : QStringConverter::Latin1,
                           QStringConverter::Flag::Default);
    for (qint64 got = 0;;) {
        if (!readBlock(&got)) return unreadable(file.errorString());
        if (got == 0) break;
        const QByteArrayView bytes(block.constData(), got);
        // A sequence that is not valid after a mark comes out as U+FFFD, which no record can
        // hold, so its entry is skipped and counted.
        const QString text =
            survey.bom || survey.utf8 ? QString(decoder.decode(bytes)) : Cp1252::decode(bytes);
        if (!lines.feed(text)) return stopped ? cancelled() : failed(failure);
        if (!tell(got)) return cancelled();
    }
    if (!lines.finish() || !closeEntry()) return stopped ? cancelled() : failed(failure);
    file.close();  // not held open while the collection is replaced

    if (!rewrite) {
        report.outcome = ImportReport::Outcome::NothingNew;
        done = total;
        tell(0);
        return report;
    }
    if (!rewrite->commit()) return failed(rewrite->failure());
    done = total;
    tell(0);
    report.outcome = ImportReport::Outcome::Imported;
    report.firstNewRecord = int32_t(kept + 1);
    m_quips.setLastRecord(int32_t(kept + report.imported));
    return report;
}

}  // namespace wittlet
