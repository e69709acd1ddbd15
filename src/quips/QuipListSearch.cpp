/*
 * Searches quip.dat for a phrase on a worker thread while the caller goes on. Each start cancels
 * and joins the previous worker, gives the new search a fresh shared State and a new number, and
 * launches run with its own copies of the path and the encoded phrase. run reads the file in
 * blocks and appends 1-based record numbers to State::found under its lock. It emits found only
 * once until takeFound swaps the numbers out and clears the flag. finished follows the last block
 * unless the search was cancelled.
 */
#include "QuipListSearch.h"

#include <QFile>
#include <algorithm>

#include "platform/Cp1252.h"
#include "quips/QuipFile.h"

namespace wittlet {

QuipListSearch::QuipListSearch(QObject* parent) : QObject(parent) {}

QuipListSearch::~QuipListSearch()
{
    cancel();
}

void QuipListSearch::cancel()
{
    // Setting the flag before the join is what lets join return: the worker checks the flag
    // between blocks, so the wait is at most one block.
    m_state->cancelled = true;
    if (m_worker.joinable()) m_worker.join();
}

quint64 QuipListSearch::start(const QString& path, const QString& phrase, qint64 records)
{
    cancel();
    // A fresh State clears cancelled, done, signalled and found together, so no number from the
    // previous search can reach takeFound.
    m_state = std::make_shared<State>();
    ++m_search;
    bool encodable = true;
    QByteArray needle = Cp1252::encode(Cp1252::toUpper(phrase), &encodable);
    // A character that Windows-1252 cannot hold stands in no quip; nor does a phrase longer than
    // a record, or an empty one in this list (the list shows every quip then, unsearched).
    if (!encodable || needle.isEmpty() || needle.size() > QuipRecord::kLength) records = 0;
    m_worker = std::thread(&QuipListSearch::run, this, m_state, m_search, path, std::move(needle),
                           records, widestScan);
    return m_search;
}

std::vector<int32_t> QuipListSearch::takeFound()
{
    std::vector<int32_t> taken;
    const std::lock_guard<std::mutex> guard(m_state->lock);
    taken.swap(m_state->found);
    m_state->signalled = false;
    return taken;
}

void QuipListSearch::run(const std::shared_ptr<State>& state, quint64 search, QString path,
                         QByteArray needle, qint64 records, Scan scan)
{
    constexpr qint64 kLength = QuipRecord::kLength;
    bool ok = true;
    if (records > 0) {
        QFile file(path);
        ok = file.open(QIODevice::ReadOnly);
        if (ok) {
            const BlockMatcher matcher(needle, scan);
            const qint64 endByte = std::min(records * kLength, file.size());
            // Sized to the range when it is smaller than a full block, and never zero bytes: with
            // 10 records of 250 bytes the block is 2,500 bytes, not 4096 records' worth.
            QByteArray block(int(std::min(kBlockRecords * kLength, std::max<qint64>(endByte, 1))),
                             Qt::Uninitialized);
            std::vector<int32_t> batch;
            for (qint64 blockStart = 0; blockStart < endByte && !state->cancelled;) {
                const qint64 want = std::min<qint64>(block.size(), endByte - blockStart);
                qint64 count = 0;
                // QFile::read may return fewer bytes than asked, so this loops until the block is
                // full or a read yields nothing.
                while (count < want) {
                    const qint64 got = file.read(block.data() + count, want - count);
                    if (got <= 0) break;
                    count += got;
                }
                if (count <= 0) {
                    // Nothing could be read; the search counts as complete only when the file
                    // ended there, otherwise finished reports a read failure.
                    ok = count == 0 && file.atEnd();
                    break;
                }
                const auto* bytes = reinterpret_cast<const unsigned char*>(block.constData());
                // Every record of the block that holds the phrase: after a hit, the search goes on
                // at the next record.
                for (qint64 at = 0; at < count;) {
                    const qint64 hit = matcher.firstIn(bytes + at, count - at);
                    if (hit < 0) break;
                    // Example with 250-byte records: blockStart 0, at 0, hit 600 gives 0-based
                    // record 2, so number 3 is stored and the scan resumes at byte 750, past the
                    // rest of that record, so each record is listed once.
                    const qint64 record = (blockStart + at + hit) / kLength;  // 0-based
                    batch.push_back(int32_t(record + 1));
                    at = (record + 1) * kLength - blockStart;
                }
                blockStart += count;
                if (afterBlock) afterBlock(search, blockStart);
                if (!batch.empty()) {
                    bool tell = false;
                    {
                        const std::lock_guard<std::mutex> guard(state->lock);
                        state->found.insert(state->found.end(), batch.begin(), batch.end());
                        // exchange returns the old value, so only the first batch after a
                        // takeFound emits found; later batches just add to the waiting list.
                        tell = !state->signalled.exchange(true);
                    }
                    batch.clear();
                    if (tell && !state->cancelled) emit found(search);
                }
            }
        }
    }
    // done is set before finished so that running() already reads false when a receiver handles
    // the signal.
    state->done = true;
    if (!state->cancelled) emit finished(search, ok);
}

}  // namespace wittlet
