/*
 * Reads the collection in blocks of 4096 records, turns each record that is not empty into a
 * fortune entry (UTF-8, LF line ends, then a "%" line), and writes the text whole through
 * saveWholeFile; ExportReport counts what was written and left out, and phrases it for the user.
 */
#include "QuipExport.h"

#include <QDir>

#include "platform/Cp1252.h"
#include "platform/SafeSave.h"
#include "quips/QuipFile.h"

namespace wittlet {

QString ExportReport::text() const
{
    // A failed open, read or save leaves written false, with failure saying why.
    if (!written) return QStringLiteral("No quips were exported to %1: %2").arg(file, failure);
    QString text = QStringLiteral("%1 %2 exported to %3.")
                       .arg(exported)
                       .arg(exported == 1 ? QStringLiteral("quip") : QStringLiteral("quips"))
                       .arg(file);
    if (empty > 0)
        text += QStringLiteral("\n%1 empty %2 left out.")
                    .arg(empty)
                    .arg(empty == 1 ? QStringLiteral("record") : QStringLiteral("records"));
    return text;
}

QuipExport::QuipExport(QuipFile& quips) : m_quips(quips) {}

bool QuipExport::fortuneText(QByteArray* text, qint64* exported, qint64* empty, QString* failure)
{
    constexpr qint64 kLength = QuipRecord::kLength;
    constexpr qint64 kBlockRecords = 4096;
    // The fields-file chooser may keep quip.dat closed; one reopen is tried.
    if (!m_quips.isOpen()) m_quips.ReopenQuip();
    if (!m_quips.isOpen()) {
        *failure =
            QStringLiteral("%1 cannot be opened: %2").arg(m_quips.path(), m_quips.openError());
        return false;
    }
    // Every record the program counts; an empty quip.dat holds none.
    const qint64 length = m_quips.length();
    // An empty quip.dat exports nothing, though the program counts one record for it.
    const qint64 records = length == 0 ? 0 : m_quips.gLastRecord;
    // Bytes past gLastRecord's records are not read: a 700-byte file counts 3 records, so 700
    // bytes are read; a 600-byte one counts 2, so 500.
    const qint64 readable = std::min(length, records * kLength);
    *exported = 0;
    *empty = 0;
    text->clear();
    text->reserve(readable / 2);
    QByteArray block(int(kBlockRecords * kLength), Qt::Uninitialized);
    qint64 record = 0;
    auto take = [&](QByteArrayView bytes) {
        QString quip = trimSpaces(Cp1252::decode(bytes));
        if (quip.isEmpty()) {
            ++*empty;
            return;
        }
        quip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        *text += quip.toUtf8();
        *text += "\n%\n";
        ++*exported;
    };
    // In the 700-byte case the last piece is 200 bytes, taken as one short record.
    for (qint64 at = 0; at < readable;) {
        const qint64 got =
            m_quips.readBytes(at, block.data(), std::min<qint64>(block.size(), readable - at));
        if (got < 0) {
            *failure = QStringLiteral("%1 cannot be read: %2")
                           .arg(m_quips.path(), m_quips.file().errorString());
            return false;
        }
        // The file ended earlier than its length said; the records not reached count as empty
        // below.
        if (got == 0) break;
        for (qint64 r = 0; r < got; r += kLength, ++record)
            take(QByteArrayView(block.constData() + r, std::min(kLength, got - r)));
        at += got;
    }
    // Records counted beyond the end of the file read as spaces: empty.
    *empty += std::max<qint64>(0, records - record);
    return true;
}

ExportReport QuipExport::exportFile(const QString& path)
{
    ExportReport report;
    report.file = QDir::toNativeSeparators(path);
    QByteArray text;
    // The file at path is not touched when the collection cannot be read.
    if (!fortuneText(&text, &report.exported, &report.empty, &report.failure)) return report;
    report.written = saveWholeFile(path, text, &report.failure);
    return report;
}

}  // namespace wittlet
