#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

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
// the record, through CollectionRewrite: quip.dat is either the old collection or the new one.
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

    // Told after a deletion replaced quip.dat (the count and the record on show already
    // follow it) and before the quip on show is shown anew: the records that went, sorted, by
    // their numbers before the deletion. Who holds a record number moves it with its quip.
    using RemovedListener = std::function<void(const QList<int32_t>& gone)>;
    void addRemovedListener(RemovedListener listener)
    {
        m_removedListeners.push_back(std::move(listener));
    }

    // Where a rewrite of the collection is written before it replaces quip.dat.
    QString tmpPath() const;
    static QString tmpPathFor(const QuipFile& quips);

private:
    // Replaces quip.dat by the collection without the given records (sorted, unique, each in
    // 1 .. gLastRecord) and moves the record on show to match; false when it could not (told).
    bool removeRecords(const QList<int32_t>& gone);
    void reportFailure(const QString& failure, qsizetype count);

    QuipFile& m_quips;
    QuipBox& m_quipBox;
    CurrentQuip& m_current;
    Dialogs& m_dialogs;
    FileNumbers& m_fileNumbers;
    std::vector<RemovedListener> m_removedListeners;
};

}  // namespace wittlet
