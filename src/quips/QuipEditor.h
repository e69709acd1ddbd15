#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class QFile;

namespace wittlet {

class CurrentQuip;
class Dialogs;
class FileNumbers;
class QuipBox;
class QuipFile;

// "&Add New" and "&Delete": the collection grows by an empty record at its end and shrinks by
// the record on show.
//
// Records have no identity beyond their position, so a deletion rewrites the collection without
// the record. The new collection is written whole into quip.tmp, flushed to the disk, and then
// renamed over quip.dat in one step: whenever the process or the machine stops, quip.dat is either
// the old collection or the new one, never a half-written file and never missing.
class QuipEditor {
public:
    QuipEditor(QuipFile& quips, QuipBox& quipBox, CurrentQuip& current, Dialogs& dialogs,
               FileNumbers& fileNumbers);

    void addNew();
    void deleteRecord();
    // Deletes the given records (any order, repeats and numbers outside the collection are
    // ignored) in one rewrite of quip.dat, with the same care as deleteRecord; the caller has
    // asked the user. The quip box is saved first; afterwards the record on show is the one that
    // was on show, or, when it went, the record that followed it. False when nothing changed.
    bool deleteRecords(const std::vector<int32_t>& records);

    QString tmpPath() const { return tmpPathFor(m_quips); }
    // Where a rewrite of the collection is written before it replaces quip.dat.
    static QString tmpPathFor(const QuipFile& quips);

    // The size of the blocks in which a deletion copies the collection: whole records, about a
    // megabyte.
    static constexpr qint64 kBlockBytes = qint64(4096) * 250;

private:
    // Replaces quip.dat by the collection without the given records (sorted, unique, each in
    // 1 .. gLastRecord) and moves the record on show to match; false when it could not (told).
    bool removeRecords(const std::vector<qint64>& gone);
    // Writes the collection without the records gone (sorted, unique) into quip.tmp; false with
    // *failure set when a step fails.
    bool writeTmp(QFile& tmp, const std::vector<qint64>& gone, QString* failure);
    // Copies bytes [from, to) of quip.dat to the end of out through block; what lies beyond the
    // end of quip.dat is written as spaces, as a record read there would be.
    bool copyBytes(QFile& out, qint64 from, qint64 to, qint64 fileLength, QByteArray& block,
                   QString* failure);
    void reportFailure(const QString& failure, qsizetype count);

    QuipFile& m_quips;
    QuipBox& m_quipBox;
    CurrentQuip& m_current;
    Dialogs& m_dialogs;
    FileNumbers& m_fileNumbers;
};

}  // namespace wittlet
