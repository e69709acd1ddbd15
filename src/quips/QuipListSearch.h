#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "quips/BlockMatcher.h"

namespace wittlet {

// Search as you type for the quip list: the records of quip.dat whose trimmed text holds a
// phrase, case-blind as Find is (the same block matcher), found on a worker thread and handed
// over as they are found. The worker reads quip.dat on a read-only handle of its own, in large
// blocks; it never writes.
//
// A new start cancels the search that runs: the worker looks at its cancel flag between blocks,
// so the wait for it to stop is one block's work, never the rest of the search.
class QuipListSearch : public QObject {
    Q_OBJECT
public:
    explicit QuipListSearch(QObject* parent = nullptr);
    ~QuipListSearch() override;

    // Searches records 1 .. records of the file at path for phrase (as typed; upper-cased here).
    // Returns the search's number, which found() and finished() carry.
    quint64 start(const QString& path, const QString& phrase, qint64 records);
    // Stops the running search and waits for its worker to let go of the file.
    void cancel();
    // Asks the running search to stop at its next block, without waiting for it.
    void requestCancel() { m_state->cancelled = true; }
    bool running() const { return m_worker.joinable() && !m_state->done.load(); }

    // The matches found since the last take, in record order; only the current search's.
    std::vector<int32_t> takeFound();

    using Scan = BlockMatcher::Scan;
    Scan widestScan = Scan::Avx2;

    // Called on the worker after each block it searched (the search's number, the bytes done);
    // tests hold the worker there to see it cancelled.
    std::function<void(quint64 search, qint64 done)> afterBlock;

    // Records per block read.
    static constexpr qint64 kBlockRecords = 4096;

signals:
    // Matches are waiting for takeFound (queued from the worker; one signal until they are
    // taken).
    void found(quint64 search);
    // The search went through the whole range (not sent for a cancelled one). ok is false when
    // the file could not be read; the matches so far stand.
    void finished(quint64 search, bool ok);

private:
    struct State {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> done{false};
        std::atomic<bool> signalled{false};
        std::mutex lock;
        std::vector<int32_t> found;
    };
    void run(const std::shared_ptr<State>& state, quint64 search, QString path, QByteArray needle,
             qint64 records, Scan scan);

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_worker;
    quint64 m_search = 0;
};

}  // namespace wittlet
