#include "QuipEditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/DataDir.h"
#include "platform/Dialogs.h"
#include "platform/DiskFiles.h"
#include "platform/FileNumbers.h"
#include "quips/CurrentQuip.h"
#include "quips/QuipBox.h"
#include "quips/QuipFile.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct QuipEditorText {
    Q_DECLARE_TR_FUNCTIONS(QuipEditor)
};
}  // namespace

QuipEditor::QuipEditor(QuipFile& quips, QuipBox& quipBox, CurrentQuip& current, Dialogs& dialogs,
                       FileNumbers& fileNumbers)
    : m_quips(quips),
      m_quipBox(quipBox),
      m_current(current),
      m_dialogs(dialogs),
      m_fileNumbers(fileNumbers)
{
}

QString QuipEditor::tmpPathFor(const QuipFile& quips)
{
    // Beside the file that quip.dat names, so that the rename stays on its file system and a
    // symbolic link quip.dat stays a link to the changed file.
    const QString target = finalTarget(quips.path());
    if (target == quips.path())
        return quips.programDir() + pathSeparator() + QStringLiteral("quip.tmp");
    return QDir::toNativeSeparators(QFileInfo(target).absolutePath()) + pathSeparator() +
           QStringLiteral("quip.tmp");
}

void QuipEditor::addNew()
{
    if (!m_quips.SaveCurrentRecord()) {
        // The box holds text that is not stored (the failure has been told): nothing moves, and
        // the text stays in the box rather than making way for a new record.
        m_dialogs.beep();
        return;
    }
    if (m_quips.gLastRecord >= QuipFile::kMostRecords) {
        m_dialogs.message(QuipEditorText::tr("The quip file %1 holds %2 records, the most that the "
                                             "program can number, so no quip can be added.")
                              .arg(m_quips.path())
                              .arg(QuipFile::kMostRecords),
                          MsgStyle::Exclamation, QString());
        return;
    }
    m_quips.gQuip.setFromText(QString());
    if (!m_quips.writeRecord(qint64(m_quips.gLastRecord) + 1, m_quips.gQuip.Comments)) {
        // The file could not grow (the failure has been told) and is as it was: the count and the
        // record on show stay, and the box shows that record as it is stored.
        m_dialogs.beep();
        m_current.ShowCurrentRecord();
        return;
    }
    m_quips.gLastRecord += 1;
    m_quips.gCurrentRecord = m_quips.gLastRecord;
    m_current.ShowCurrentRecord();
}

void QuipEditor::deleteRecord()
{
    if (m_dialogs.message(QuipEditorText::tr("Delete this record?"), MsgStyle::YesNo, QString()) !=
        MsgResult::Yes) {
        m_quipBox.requestFocus();
        return;
    }
    m_quips.SaveCurrentRecord();
    const qint64 last = m_quips.gLastRecord;
    removeRecords({std::clamp<qint64>(m_quips.gCurrentRecord, 1, last)});
}

bool QuipEditor::deleteRecords(const std::vector<int32_t>& records)
{
    m_quips.SaveCurrentRecord();
    std::vector<qint64> gone;
    for (const int32_t record : records)
        if (record >= 1 && record <= m_quips.gLastRecord) gone.push_back(record);
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    if (gone.empty()) return false;
    return removeRecords(gone);
}

bool QuipEditor::removeRecords(const std::vector<qint64>& gone)
{
    const qsizetype count = qsizetype(gone.size());
    const QString target = finalTarget(m_quips.path());
    const QString tmp = tmpPath();
    const QFileInfo leftover(tmp);
    // A quip.tmp left by an interrupted deletion is only ever a partial copy: quip.dat is whole.
    if (leftover.exists() || leftover.isSymLink()) {
        QFile stale(tmp);
        if (!stale.remove()) {
            reportFailure(QuipEditorText::tr("The leftover %1 cannot be removed: %2")
                              .arg(tmp, stale.errorString()),
                          count);
            return false;
        }
    }
    if (!m_quips.isOpen()) {
        reportFailure(
            QStringLiteral("%1 cannot be opened: %2").arg(m_quips.path(), m_quips.openError()),
            count);
        return false;
    }
    if (!m_quips.file().writable()) {
        reportFailure(QStringLiteral("%1 is open for reading only").arg(m_quips.path()), count);
        return false;
    }

    const int16_t tmpNumber = m_fileNumbers.take();
    QFile out(tmp);
    QString failure;
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    if (!ok) {
        failure = QStringLiteral("%1 cannot be created: %2").arg(tmp, out.errorString());
    } else {
        // The new collection keeps the old one's permissions, as a safe save does: a private
        // quip.dat stays private.
        out.setPermissions(QFile::permissions(target));
        ok = writeTmp(out, gone, &failure);
        if (ok && !flushToDisk(out)) {
            ok = false;
            failure =
                QStringLiteral("%1 cannot be flushed to the disk: %2").arg(tmp, out.errorString());
        }
        out.close();
    }
    if (ok) {
        // Closed first: some platforms refuse to replace a file that is open.
        m_quips.announceReplace(true);
        m_quips.closeQuip();
        QString reason;
        ok = replaceFile(tmp, target, &reason);
        if (!ok) failure = QStringLiteral("%1 cannot be renamed: %2").arg(tmp, reason);
        m_quips.ReopenQuip();  // the new collection, or the old one when the rename failed
        m_quips.announceReplace(false);
    }
    m_fileNumbers.release(tmpNumber);
    if (!ok) {
        QFile::remove(tmp);
        reportFailure(failure, count);
        return false;
    }
    flushDirectory(QFileInfo(target).absolutePath());

    // The record on show keeps its place among the records that stay; when it went, the one
    // that followed it takes its number.
    const auto before = std::lower_bound(gone.begin(), gone.end(), qint64(m_quips.gCurrentRecord));
    m_quips.gLastRecord = std::max<int32_t>(1, m_quips.gLastRecord - int32_t(count));
    m_quips.gCurrentRecord = std::clamp<int32_t>(
        m_quips.gCurrentRecord - int32_t(before - gone.begin()), 1, m_quips.gLastRecord);
    m_current.ShowCurrentRecord();
    return true;
}

bool QuipEditor::writeTmp(QFile& tmp, const std::vector<qint64>& gone, QString* failure)
{
    const qint64 length = QuipRecord::kLength;
    const qint64 last = m_quips.gLastRecord;
    const qint64 fileLength = m_quips.length();
    // Every record but the ones that go, in order: the runs between them, each copied in large
    // blocks.
    QByteArray block(int(std::min(kBlockBytes, std::max(last - 1, qint64(1)) * length)),
                     Qt::Uninitialized);
    qint64 from = 1;
    for (const qint64 record : gone) {
        if (!copyBytes(tmp, (from - 1) * length, (record - 1) * length, fileLength, block, failure))
            return false;
        from = record + 1;
    }
    return copyBytes(tmp, (from - 1) * length, last * length, fileLength, block, failure);
}

bool QuipEditor::copyBytes(QFile& out, qint64 from, qint64 to, qint64 fileLength, QByteArray& block,
                           QString* failure)
{
    for (qint64 at = from; at < to;) {
        const qint64 want = std::min<qint64>(block.size(), to - at);
        qint64 got = 0;
        if (at < fileLength) {
            got = m_quips.readBytes(at, block.data(), std::min(want, fileLength - at));
            if (got < 0) {
                *failure = QStringLiteral("%1 cannot be read: %2")
                               .arg(m_quips.path(), m_quips.file().errorString());
                return false;
            }
            if (got == 0) fileLength = at;  // shorter than it was: the rest reads as spaces
        }
        if (got == 0) {
            got = want;
            std::fill_n(block.data(), got, ' ');
        }
        if (out.write(block.constData(), got) != got) {
            *failure =
                QStringLiteral("%1 cannot be written: %2").arg(out.fileName(), out.errorString());
            return false;
        }
        at += got;
    }
    return true;
}

void QuipEditor::reportFailure(const QString& failure, qsizetype count)
{
    const QString text =
        count == 1 ? QuipEditorText::tr(
                         "The record was not deleted, because the quip file %1 "
                         "cannot be replaced. %2. The collection is unchanged.")
                   : QuipEditorText::tr(
                         "The %3 records were not deleted, because the quip file "
                         "%1 cannot be replaced. %2. The collection is unchanged.")
                         .arg(QStringLiteral("%1"), QStringLiteral("%2"), QString::number(count));
    m_dialogs.message(text.arg(m_quips.path(), failure), MsgStyle::Exclamation, QString());
}

}  // namespace wittlet
