#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "quips/QuipListSearch.h"

namespace wittlet {

class CurrentQuip;
class Dialogs;
class QuipBox;
class QuipEditor;
class QuipFile;
class WindowModel;

// The quip list: every record of quip.dat as a row (its number and its trimmed text on one
// line), or, while a phrase is searched, the records that hold it. Rows are read through the
// quip file's own handle when they are shown, a page of records at a time, and a few pages are
// kept; the collection itself is never copied, and no row has an object of its own. A search
// keeps only the numbers of the records found.
//
// The record on show in the main window is shown as the quip box holds it, so an edit there is
// in the list at once. Any change of the collection (the main window's commands, the change
// timer, an import) reaches the list through the caption that every such change sets, and a
// rewrite of quip.dat through the quip file's announcement.
class QuipListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NumberColumn, TextColumn, ColumnCount };
    // The text column's matches of the phrase in the shown line: a QList<int> of start and
    // length pairs, found case-blind as the search finds them; empty without a phrase.
    static constexpr int MatchRole = Qt::UserRole + 1;

    QuipListModel(QuipFile& quips, QuipBox& quipBox, CurrentQuip& current, QuipEditor& editor,
                  Dialogs& dialogs, WindowModel& window, QObject* parent = nullptr);
    ~QuipListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit of a quip's text (the stored form, line breaks as CR LF) saved as the quip box
    // saves it: at most 250 stored characters, each one that Windows-1252 holds; a refused text
    // is said with the beep and nothing is written.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The phrase the rows are narrowed to; empty shows every quip. A new phrase cancels the
    // search that runs.
    void setPhrase(const QString& phrase);
    QString phrase() const { return m_phrase; }
    bool searching() const { return m_search.running(); }
    // Rows shown and records in the collection: "3 of 1,000,000".
    qint64 totalCount() const { return m_total; }
    QString countText() const;

    int32_t recordAt(int row) const;
    // The row of the quip on show; -1 when it is not in the list.
    int currentRow() const;
    // The row of a record; -1 when it is not in the list.
    int rowOf(int32_t record) const;
    // The record's text as the next read would give it: the quip box's for the record on show,
    // else the file's, trimmed, line breaks as CR LF.
    QString storedText(int32_t record) const;
    static QString oneLine(const QString& stored);
    // Where phrase stands in line, case-blind as the search matches (start and length pairs).
    static QList<int> matchesIn(const QString& line, const QString& phrase);

    // Enter or a double-click: the record becomes the one on show, as "Record #" makes it (the
    // quip box is saved first).
    void makeCurrent(int row);
    // Deletes the rows' records after one confirmation that names how many and shows the first;
    // one rewrite of quip.dat. False when nothing was deleted.
    bool deleteRows(const std::vector<int>& rows);
    // "Add": a new empty quip at the end, as Add New makes it; its row. The new quip is shown
    // whatever the search, until the phrase changes.
    int addQuip();

    // An edit open in a cell: the record it edits, taken when it opens, and what the user typed
    // there so far (stored form). It outlives a change of the quip on show (the cell keeps what
    // was typed), and every end of the program saves it as the quip box's edit is saved.
    void editOpened(int row);
    void editTyped(const QString& stored);
    void editClosed();
    bool editHasTyping() const { return m_openEdit.typed; }
    QString editText() const { return m_openEdit.text; }
    // The record of the open edit; 0 for none. It follows its quip when earlier records go.
    int32_t editRecord() const { return m_openEdit.record; }
    // Saves what was typed in the open edit into its record, as setData saves; true when there
    // was nothing to save. The edit stays open.
    bool saveOpenEdit();

    // Undo of the list's own edits and deletions, the last first; at least the last ten are
    // kept. The records go back through the same whole replacement of quip.dat as a deletion
    // (CollectionRewrite), where they stood, with the bytes they held. The steps follow their
    // quips when other records are deleted (a step whose edited quip went is dropped: undoing
    // the deletion brings that quip back as it was then).
    static constexpr size_t kUndoSteps = 20;
    bool canUndo() const { return !m_undo.empty(); }
    // The first record put back; 0 when there was nothing to undo or it failed (told).
    int32_t undo();

    QuipListSearch& search() { return m_search; }

signals:
    // The count text or the searching state changed.
    void countChanged();
    // The rows were rebuilt while a cell was open: the view closed it, and the edit, with what
    // was typed, waits to be opened again on this row.
    void editKept(int row);
    // There is a step to undo, or no more.
    void undoChanged();

private:
    static constexpr qint64 kPageRecords = 64;
    const QStringList* page(qint64 index) const;
    void takeFound(quint64 search);
    void refresh();
    void restart();
    void currentTextChanged();
    void recordsRemoved(const QList<int32_t>& gone);
    // Puts the records shown whatever the search into the rows (filtered only).
    void showPinned(int32_t record);
    // The text saved in the record as the quip box saves it; false when refused or not written.
    bool saveText(int32_t record, const QString& text);

    QuipFile& m_quips;
    QuipBox& m_quipBox;
    CurrentQuip& m_current;
    QuipEditor& m_editor;
    Dialogs& m_dialogs;

    QString m_phrase;
    bool m_filtered = false;
    std::vector<int32_t> m_matches;  // in record order
    qint64 m_total = 0;
    quint64 m_searchNumber = 0;
    bool m_replaced = false;
    QuipListSearch m_search;
    mutable QCache<qint64, QStringList> m_pages{16};
    struct OpenEdit {
        int32_t record = 0;  // 0: no edit is open
        bool typed = false;
        QString text;
    };
    OpenEdit m_openEdit;
    // The open edit of a cell that a rebuild of the rows closed, until its cell opens again.
    OpenEdit m_keptEdit;
    // Records shown whatever the search: a quip added during it.
    std::vector<int32_t> m_pinned;
    // The records a deletion took, by their old numbers, until the rows follow.
    QList<int32_t> m_gone;
    // A step of undo: the records as they were before it, by their numbers then (sorted), the
    // 250 bytes each held. An edit puts its record's bytes back; a deletion puts its records
    // back in between the others.
    struct UndoStep {
        bool deletion = false;
        std::vector<std::pair<int32_t, QByteArray>> records;
    };
    std::deque<UndoStep> m_undo;
    void pushUndo(UndoStep step);
    // The bytes a record holds as the next read gives them: the quip box's for the record on
    // show.
    QByteArray recordBytes(int32_t record) const;
    bool m_editMoved = false;  // the open edit's quip went; it was saved as a new quip
};

}  // namespace wittlet
