#include "QuipImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/DiskFiles.h"
#include "quips/QuipFile.h"

namespace wittlet {
namespace {

constexpr qint64 kLength = QuipRecord::kLength;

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

// A file without a byte order mark is text when it holds no NUL byte and few control bytes
// (tabs, line ends, form feeds and the old end-of-file mark do not count).
bool looksBinary(const QByteArray& bytes)
{
    qint64 controls = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) return true;
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A) ++controls;
    }
    return controls * 10 > bytes.size();
}

// Lines without their line ends (LF, CR LF, or CR alone in a file that has no LF), as views into
// the text: a file of a hundred thousand quips is not copied line by line.
std::vector<QStringView> splitLines(const QString& text)
{
    const QChar end = text.contains(QLatin1Char('\n')) ? QLatin1Char('\n') : QLatin1Char('\r');
    std::vector<QStringView> lines;
    const QStringView all(text);
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype to = all.indexOf(end, from);
        if (to < 0) to = all.size();
        QStringView line = all.mid(from, to - from);
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        lines.push_back(line);
        from = to + 1;
    }
    return lines;
}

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

// The record's text as the program shows it, in its bytes: without the spaces at both ends.
QByteArrayView trimmedRecord(const char* record, qint64 length)
{
    qint64 begin = 0;
    qint64 end = length;
    while (begin < end && record[begin] == ' ') ++begin;
    while (end > begin && record[end - 1] == ' ') --end;
    return QByteArrayView(record + begin, end - begin);
}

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

std::optional<QString> QuipImport::decode(const QByteArray& bytes, QString* encoding)
{
    for (const Bom& bom : kBoms) {
        if (!QByteArrayView(bytes).startsWith(bom.bytes)) continue;
        *encoding = QString::fromLatin1(bom.name);
        QStringDecoder decoder(bom.encoding, QStringConverter::Flag::Default);
        // The mark itself is taken off by the decoder; a sequence that is not valid comes out as
        // U+FFFD, which no record can hold, so its entry is skipped and counted.
        return QString(decoder.decode(bytes));
    }
    if (looksBinary(bytes)) return std::nullopt;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *encoding = QStringLiteral("UTF-8");
        return text;
    }
    *encoding = QStringLiteral("Windows-1252");
    return Cp1252::decode(bytes);
}

std::vector<QuipImport::Entry> QuipImport::entries(const QString& text, bool* fortune)
{
    const std::vector<QStringView> lines = splitLines(text);
    *fortune = std::any_of(lines.begin(), lines.end(), isSeparator);
    std::vector<Entry> found;
    if (!*fortune) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (!isBlank(lines[i]))
                found.push_back({trimSpaces(lines[i].toString()), qint64(i) + 1});
        return found;
    }
    // An entry is the lines between two separators, without blank lines at its ends.
    size_t first = 0;
    auto close = [&](size_t end) {
        while (first < end && isBlank(lines[first])) ++first;
        while (end > first && isBlank(lines[end - 1])) --end;
        if (first >= end) return;
        QString joined;
        for (size_t i = first; i < end; ++i) {
            if (i > first) joined += QStringLiteral("\r\n");
            joined += lines[i];
        }
        found.push_back({trimSpaces(joined), qint64(first) + 1});
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!isSeparator(lines[i])) continue;
        close(i);
        first = i + 1;
    }
    close(lines.size());
    return found;
}

ImportReport QuipImport::importFile(const QString& path, const Progress& progress)
{
    ImportReport report;
    report.file = QDir::toNativeSeparators(path);
    QFile file(path);
    const QFileInfo info(path);
    if (info.isDir()) {
        report.outcome = ImportReport::Outcome::Unreadable;
        report.failure = QStringLiteral("it is a folder");
        return report;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        report.outcome = ImportReport::Outcome::Unreadable;
        report.failure = file.errorString();
        return report;
    }
    if (file.size() > kMostBytes) {
        report.outcome = ImportReport::Outcome::Unreadable;
        report.failure = QStringLiteral("it is larger than %1 MB").arg(kMostBytes >> 20);
        return report;
    }
    // Also a file that does not tell its size (a pipe) stops at the limit.
    const QByteArray bytes = file.read(kMostBytes + 1);
    if (bytes.size() > kMostBytes || file.error() != QFileDevice::NoError) {
        report.outcome = ImportReport::Outcome::Unreadable;
        report.failure = bytes.size() > kMostBytes
                             ? QStringLiteral("it is larger than %1 MB").arg(kMostBytes >> 20)
                             : file.errorString();
        return report;
    }
    file.close();  // not held open while the collection is rewritten
    ImportReport result = importBytes(bytes, progress);
    result.file = report.file;
    return result;
}

ImportReport QuipImport::importBytes(const QByteArray& bytes, const Progress& progress)
{
    ImportReport report;
    const std::optional<QString> text = decode(bytes, &report.encoding);
    if (!text) {
        report.outcome = ImportReport::Outcome::NotText;
        return report;
    }
    const std::vector<Entry> found = entries(*text, &report.fortune);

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
    const qint64 readable = std::min(length, kept * kLength);
    qint64 done = 0;
    qint64 total = 2 * kept + 2 * qint64(found.size());
    auto tell = [&](qint64 step) {
        done += step;
        return !progress || progress(done, total);
    };

    // The quips already there, as stored bytes.
    QSet<QByteArray> known;
    known.reserve(kept + qint64(found.size()));
    QByteArray block(int(std::min<qint64>(kProgressStep, std::max<qint64>(kept, 1)) * kLength),
                     Qt::Uninitialized);
    for (qint64 at = 0; at < readable;) {
        const qint64 got =
            m_quips.readBytes(at, block.data(), std::min<qint64>(block.size(), readable - at));
        if (got <= 0) break;  // what cannot be read is copied as spaces, and compares as empty
        for (qint64 r = 0; r + kLength <= got; r += kLength)
            known.insert(trimmedRecord(block.constData() + r, kLength).toByteArray());
        if (got % kLength != 0)
            known.insert(trimmedRecord(block.constData() + got - got % kLength, got % kLength)
                             .toByteArray());
        at += got;
        if (!tell(got / kLength)) {
            report.outcome = ImportReport::Outcome::Cancelled;
            return report;
        }
    }

    std::vector<QByteArray> records;
    records.reserve(found.size());
    qint64 checked = 0;
    for (const Entry& entry : found) {
        const bool tooLong = entry.text.size() > kLength;
        bool encodable = true;
        QByteArray stored = tooLong ? QByteArray() : Cp1252::encode(entry.text, &encodable);
        if (tooLong || !encodable) {
            ++(tooLong ? report.tooLong : report.notCp1252);
            if (report.firstUnfit.size() < ImportReport::kNamedUnfit)
                report.firstUnfit.append({entry.line, tooLong});
        } else if (known.contains(stored)) {
            ++report.duplicates;
        } else {
            known.insert(stored);
            records.push_back(stored.leftJustified(kLength, ' '));
        }
        if (++checked % kProgressStep == 0 && !tell(kProgressStep)) {
            report.outcome = ImportReport::Outcome::Cancelled;
            return report;
        }
    }
    done += checked % kProgressStep;
    total = done + kept + qint64(records.size());

    if (records.empty()) {
        report.outcome = ImportReport::Outcome::NothingNew;
        if (progress) progress(total, total);
        return report;
    }
    if (kept + qint64(records.size()) > QuipFile::kMostRecords) {
        report.outcome = ImportReport::Outcome::Failed;
        report.failure = QStringLiteral(
                             "The collection would hold more than the %1 records "
                             "that the program can number")
                             .arg(QuipFile::kMostRecords);
        return report;
    }
    bool cancelled = false;
    if (!replaceCollection(kept, records, progress, done, total, &report.failure, &cancelled)) {
        report.outcome =
            cancelled ? ImportReport::Outcome::Cancelled : ImportReport::Outcome::Failed;
        return report;
    }
    report.outcome = ImportReport::Outcome::Imported;
    report.imported = qint64(records.size());
    report.firstNewRecord = int32_t(kept + 1);
    m_quips.gLastRecord = int32_t(kept + report.imported);
    return report;
}

bool QuipImport::replaceCollection(qint64 keptRecords, const std::vector<QByteArray>& records,
                                   const Progress& progress, qint64 done, qint64 total,
                                   QString* failure, bool* cancelled)
{
    const QString target = finalTarget(m_quips.path());
    const QString tmp = m_tmpPath();
    const QFileInfo leftover(tmp);
    // A quip.tmp left by an interrupted deletion or import is only ever a partial copy.
    if (leftover.exists() || leftover.isSymLink()) {
        QFile stale(tmp);
        if (!stale.remove()) {
            *failure = QStringLiteral("The leftover %1 cannot be removed: %2")
                           .arg(tmp, stale.errorString());
            return false;
        }
    }
    if (!m_quips.file().writable()) {
        *failure = QStringLiteral("%1 is open for reading only").arg(m_quips.path());
        return false;
    }

    QFile out(tmp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        *failure = QStringLiteral("%1 cannot be created: %2").arg(tmp, out.errorString());
        return false;
    }
    // The new collection keeps the old one's permissions: a private quip.dat stays private.
    out.setPermissions(QFile::permissions(target));
    auto abandon = [&](const QString& why) {
        out.close();
        QFile::remove(tmp);
        *failure = why;
        return false;
    };
    // A write that stops short (the disk is full) is tried on, so that the failure that
    // follows is the system's own, with its reason.
    auto put = [&](const QByteArray& bytes) {
        for (qint64 at = 0; at < bytes.size();) {
            const qint64 wrote = out.write(bytes.constData() + at, bytes.size() - at);
            if (wrote <= 0) return false;
            at += wrote;
        }
        return true;
    };
    auto tell = [&](qint64 step) {
        done += step;
        if (!progress || progress(done, total)) return true;
        *cancelled = true;
        return false;
    };
    const QString unwritable = QStringLiteral("%1 cannot be written: %2");

    // The records kept, as the program reads them: what lies beyond the end of the file, or
    // cannot be read, as spaces.
    const qint64 keptBytes = keptRecords * kLength;
    const qint64 fileLength = m_quips.length();
    QByteArray block(
        int(std::min<qint64>(kProgressStep, std::max<qint64>(keptRecords, 1)) * kLength),
        Qt::Uninitialized);
    for (qint64 at = 0; at < keptBytes;) {
        const qint64 want = std::min<qint64>(block.size(), keptBytes - at);
        qint64 got = at < fileLength
                         ? m_quips.readBytes(at, block.data(), std::min(want, fileLength - at))
                         : 0;
        if (got < 0)
            return abandon(QStringLiteral("%1 cannot be read: %2")
                               .arg(m_quips.path(), m_quips.file().errorString()));
        if (got == 0) {
            got = want;
            std::fill_n(block.data(), got, ' ');
        }
        if (!put(QByteArray::fromRawData(block.constData(), got)))
            return abandon(unwritable.arg(tmp, out.errorString()));
        at += got;
        if (!tell(got / kLength)) return abandon(QString());
    }

    QByteArray batch;
    batch.reserve(kProgressStep * kLength);
    for (size_t i = 0; i < records.size(); ++i) {
        batch += records[i];
        if (batch.size() >= kProgressStep * kLength || i + 1 == records.size()) {
            if (!put(batch)) return abandon(unwritable.arg(tmp, out.errorString()));
            if (!tell(batch.size() / kLength)) return abandon(QString());
            batch.clear();
        }
    }
    if (!flushToDisk(out))
        return abandon(
            QStringLiteral("%1 cannot be flushed to the disk: %2").arg(tmp, out.errorString()));
    out.close();

    // Closed first: some platforms refuse to replace a file that is open.
    m_quips.announceReplace(true);
    m_quips.closeQuip();
    QString reason;
    const bool replaced = replaceFile(tmp, target, &reason);
    m_quips.ReopenQuip();  // the new collection, or the old one when the rename failed
    m_quips.announceReplace(false);
    if (!replaced) {
        QFile::remove(tmp);
        *failure = QStringLiteral("%1 cannot be renamed: %2").arg(tmp, reason);
        return false;
    }
    flushDirectory(QFileInfo(target).absolutePath());
    return true;
}

}  // namespace wittlet
