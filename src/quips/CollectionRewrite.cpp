#include "CollectionRewrite.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/DataDir.h"
#include "platform/DiskFiles.h"
#include "quips/QuipFile.h"

namespace wittlet {
namespace {
constexpr qint64 kRewriteRecordLength = QuipRecord::kLength;
}  // namespace

CollectionRewrite::CollectionRewrite(QuipFile& quips, const QString& tmpPath)
    : m_quips(quips), m_tmp(tmpPath), m_target(finalTarget(quips.path())), m_out(tmpPath)
{
}

CollectionRewrite::~CollectionRewrite()
{
    if (!m_committed) abandon();
}

QString CollectionRewrite::tmpPathFor(const QuipFile& quips)
{
    const QString target = finalTarget(quips.path());
    if (target == quips.path())
        return quips.programDir() + pathSeparator() + QStringLiteral("quip.tmp");
    return QDir::toNativeSeparators(QFileInfo(target).absolutePath()) + pathSeparator() +
           QStringLiteral("quip.tmp");
}

bool CollectionRewrite::fail(const QString& failure)
{
    m_failure = failure;
    abandon();
    return false;
}

void CollectionRewrite::abandon()
{
    if (!m_out.isOpen()) return;
    m_out.close();
    QFile::remove(m_tmp);
}

bool CollectionRewrite::begin()
{
    const QFileInfo leftover(m_tmp);
    if (leftover.exists() || leftover.isSymLink()) {
        QFile stale(m_tmp);
        if (!stale.remove()) {
            m_failure = QStringLiteral("The leftover %1 cannot be removed: %2")
                            .arg(m_tmp, stale.errorString());
            return false;
        }
    }
    if (!m_quips.isOpen()) m_quips.ReopenQuip();
    if (!m_quips.isOpen()) {
        m_failure =
            QStringLiteral("%1 cannot be opened: %2").arg(m_quips.path(), m_quips.openError());
        return false;
    }
    if (!m_quips.file().writable()) {
        m_failure = QStringLiteral("%1 is open for reading only").arg(m_quips.path());
        return false;
    }
    // Read back for the duplicate checks of an import; unbuffered, so that a write that stops
    // short (the disk is full) leaves nothing queued and the failure is the system's own.
    if (!m_out.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_failure = QStringLiteral("%1 cannot be created: %2").arg(m_tmp, m_out.errorString());
        return false;
    }
    // The new collection keeps the old one's permissions, as a safe save does: a private
    // quip.dat stays private.
    m_out.setPermissions(QFile::permissions(m_target));
    return true;
}

bool CollectionRewrite::flushPending()
{
    // A write that stops short (the disk is full) is tried on, so that the failure that follows
    // is the system's own, with its reason.
    for (qint64 at = 0; at < m_pending.size();) {
        const qint64 wrote = m_out.write(m_pending.constData() + at, m_pending.size() - at);
        if (wrote <= 0)
            return fail(QStringLiteral("%1 cannot be written: %2").arg(m_tmp, m_out.errorString()));
        at += wrote;
    }
    m_flushedBytes += m_pending.size();
    m_pending.clear();
    return true;
}

bool CollectionRewrite::append(QByteArrayView records)
{
    if (!m_out.isOpen()) return false;
    m_pending.append(records);
    return m_pending.size() < kBlockRecords * kRewriteRecordLength || flushPending();
}

bool CollectionRewrite::copyRecords(qint64 first, qint64 last, const Step& step)
{
    if (!m_out.isOpen()) return false;
    if (!flushPending()) return false;
    qint64 fileLength = m_quips.length();
    QByteArray block(
        int(std::min(kBlockRecords, std::max<qint64>(last - first + 1, 1)) * kRewriteRecordLength),
        Qt::Uninitialized);
    const qint64 to = std::max(first - 1, last) * kRewriteRecordLength;
    for (qint64 at = (first - 1) * kRewriteRecordLength; at < to;) {
        const qint64 want = std::min<qint64>(block.size(), to - at);
        qint64 got = 0;
        if (at < fileLength) {
            got = m_quips.readBytes(at, block.data(), std::min(want, fileLength - at));
            if (got < 0)
                return fail(QStringLiteral("%1 cannot be read: %2")
                                .arg(m_quips.path(), m_quips.file().errorString()));
            if (got == 0) fileLength = at;  // shorter than it was: the rest reads as spaces
        }
        if (got == 0) {
            got = want;
            std::fill_n(block.data(), got, ' ');
        }
        m_pending = QByteArray::fromRawData(block.constData(), int(got));
        if (!flushPending()) return false;
        at += got;
        if (step && !step(written())) {
            m_cancelled = true;
            return fail(QString());
        }
    }
    // The records end on a whole record: a short read is filled out by the next pass.
    return true;
}

QByteArray CollectionRewrite::writtenRecord(qint64 record)
{
    if (record < 1 || record > written()) return QByteArray();
    const qint64 at = (record - 1) * kRewriteRecordLength;
    if (at >= m_flushedBytes) return m_pending.mid(at - m_flushedBytes, kRewriteRecordLength);
    QByteArray bytes(kRewriteRecordLength, Qt::Uninitialized);
    const qint64 end = m_out.pos();
    qint64 got = -1;
    if (m_out.seek(at)) got = m_out.read(bytes.data(), kRewriteRecordLength);
    m_out.seek(end);
    return got == kRewriteRecordLength ? bytes : QByteArray();
}

bool CollectionRewrite::commit(const Step& step)
{
    if (!m_out.isOpen()) return false;
    if (!flushPending()) return false;
    if (step && !step(written())) {
        m_cancelled = true;
        return fail(QString());
    }
    QString reason;
    if (!flushToDisk(m_out, &reason))
        return fail(QStringLiteral("%1 cannot be flushed to the disk: %2").arg(m_tmp, reason));
    m_out.close();

    // Closed first: some platforms refuse to replace a file that is open. Whoever reads the
    // collection on a handle of its own (the quip list's search) lets go of it meanwhile.
    m_quips.announceReplace(true);
    m_quips.closeQuip();
    const bool replaced = replaceFile(m_tmp, m_target, &reason);
    m_quips.ReopenQuip();  // the new collection, or the old one when the rename failed
    m_quips.announceReplace(false);
    if (!replaced) {
        QFile::remove(m_tmp);
        m_failure = QStringLiteral("%1 cannot be renamed: %2").arg(m_tmp, reason);
        return false;
    }
    m_committed = true;
    flushDirectory(QFileInfo(m_target).absolutePath());
    return true;
}

bool CollectionRewrite::removeRecords(QuipFile& quips, const QString& tmpPath,
                                      QList<int32_t> records, QString* failure)
{
    const qint64 last = quips.gLastRecord;
    std::sort(records.begin(), records.end());
    CollectionRewrite rewrite(quips, tmpPath);
    bool ok = rewrite.begin();
    // Every record but those removed, in order, each run between two of them in large blocks.
    qint64 from = 1;
    for (const int32_t gone : records) {
        if (!ok) break;
        if (gone < from || gone > last) continue;
        ok = rewrite.copyRecords(from, gone - 1);
        from = gone + 1;
    }
    ok = ok && rewrite.copyRecords(from, last) && rewrite.commit();
    if (!ok && failure) *failure = rewrite.failure();
    return ok;
}

}  // namespace wittlet
