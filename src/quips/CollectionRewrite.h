#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace wittlet {

class QuipFile;

// The one way the collection is replaced as a whole (a deletion, an import): the new collection is
// written into quip.tmp, flushed to the disk, and renamed over quip.dat in one step. Whenever the
// process or the machine stops, quip.dat is the old collection or the new one, never a mix, never
// half a file and never missing. An unfinished rewrite removes quip.tmp again.
//
//   CollectionRewrite rewrite(quips, CollectionRewrite::tmpPathFor(quips));
//   ok = rewrite.begin() && rewrite.copyRecords(1, 4) && rewrite.append(more) && rewrite.commit();
//   if (!ok) tell(rewrite.failure());
class CollectionRewrite {
public:
    // Called after each block copied or appended with the records written so far; false stops
    // the rewrite (cancelled() then says so).
    using Step = std::function<bool(qint64 written)>;

    CollectionRewrite(QuipFile& quips, const QString& tmpPath);
    ~CollectionRewrite();
    CollectionRewrite(const CollectionRewrite&) = delete;
    CollectionRewrite& operator=(const CollectionRewrite&) = delete;

    // Where a rewrite of the collection is written before it replaces quip.dat: beside the file
    // that quip.dat names, so that the rename stays on its file system and a symbolic link
    // quip.dat stays a link to the changed file.
    static QString tmpPathFor(const QuipFile& quips);

    // Removes a quip.tmp left by an interrupted rewrite (it is only ever a partial copy: quip.dat
    // is whole) and creates quip.tmp anew. quip.dat must be open for writing.
    bool begin();
    // Copies records first .. last (1-based, inclusive) of quip.dat as the program reads them:
    // what lies beyond the end of the file as spaces. Nothing for last < first.
    bool copyRecords(qint64 first, qint64 last, const Step& step = {});
    // Whole records (a multiple of 250 bytes) after those written so far.
    bool append(QByteArrayView records);
    // The records in quip.tmp so far.
    qint64 written() const { return (m_flushedBytes + m_pending.size()) / 250; }
    // Record n (1-based) of quip.tmp as written so far, for a check against what is there.
    QByteArray writtenRecord(qint64 record);
    // Sets the failure of a step of the caller's own; the rewrite is abandoned.
    bool fail(const QString& failure);
    // Flushes quip.tmp to the disk and renames it over quip.dat, which is open again afterwards
    // (the new collection, or the old one when the rename failed).
    bool commit(const Step& step = {});

    // Why the rewrite failed, in words for a message ("quip.tmp cannot be written: ...").
    QString failure() const { return m_failure; }
    bool cancelled() const { return m_cancelled; }

    // The collection without the given records (1-based; out of range or repeated ones are
    // ignored), in one rewrite; the records count is the caller's to update. False with *failure
    // set when a step failed: quip.dat is then as it was.
    static bool removeRecords(QuipFile& quips, const QString& tmpPath, QList<int32_t> records,
                              QString* failure);

    // The size of the blocks in which a rewrite copies and writes: whole records, about a
    // megabyte.
    static constexpr qint64 kBlockRecords = 4096;

private:
    bool flushPending();
    void abandon();

    QuipFile& m_quips;
    QString m_tmp;
    QString m_target;
    QFile m_out;
    QByteArray m_pending;       // appended records not yet written
    qint64 m_flushedBytes = 0;  // bytes in the file itself
    QString m_failure;
    bool m_cancelled = false;
    bool m_committed = false;
};

}  // namespace wittlet
