#include "QuipListModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "quips/CollectionRewrite.h"
#include "quips/CurrentQuip.h"
#include "quips/QuipBox.h"
#include "quips/QuipEditor.h"
#include "quips/QuipFile.h"
#include "window/WindowModel.h"

namespace wittlet {

QuipListModel::QuipListModel(QuipFile& quips, QuipBox& quipBox, CurrentQuip& current,
                             QuipEditor& editor, Dialogs& dialogs, WindowModel& window,
                             QObject* parent)
    : QAbstractTableModel(parent),
      m_quips(quips),
      m_quipBox(quipBox),
      m_current(current),
      m_editor(editor),
      m_dialogs(dialogs)
{
    m_total = m_quips.gLastRecord;
    connect(&window, &WindowModel::captionChanged, this, &QuipListModel::refresh);
    connect(&m_quipBox, &QuipBox::textChanged, this, &QuipListModel::currentTextChanged);
    connect(&m_search, &QuipListSearch::found, this, &QuipListModel::takeFound);
    connect(&m_search, &QuipListSearch::finished, this, [this](quint64 search, bool) {
        if (search != m_searchNumber) return;
        takeFound(search);
        emit countChanged();
    });
    m_editor.addRemovedListener([this](const QList<int32_t>& gone) { recordsRemoved(gone); });
    m_quips.addReplaceListener([this](bool replacing) {
        if (replacing) {
            // The worker lets go of quip.dat before the rewrite replaces it.
            m_search.cancel();
            return;
        }
        // What the rows showed is gone; the numbers that follow the rewrite are set after the
        // announcement, by the command that rewrote the file.
        m_pages.clear();
        m_replaced = true;
        QMetaObject::invokeMethod(this, &QuipListModel::refresh, Qt::QueuedConnection);
    });
}

QuipListModel::~QuipListModel() = default;

int QuipListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return int(m_filtered ? qint64(m_matches.size()) : m_total);
}

int QuipListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int32_t QuipListModel::recordAt(int row) const
{
    if (row < 0 || row >= rowCount()) return 0;
    return m_filtered ? m_matches[size_t(row)] : int32_t(row + 1);
}

int QuipListModel::rowOf(int32_t record) const
{
    if (!m_filtered) return record >= 1 && record <= m_total ? int(record - 1) : -1;
    const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), record);
    return at != m_matches.end() && *at == record ? int(at - m_matches.begin()) : -1;
}

int QuipListModel::currentRow() const
{
    return rowOf(m_quips.gCurrentRecord);
}

const QStringList* QuipListModel::page(qint64 index) const
{
    if (const QStringList* cached = m_pages.object(index)) return cached;
    constexpr qint64 kLength = QuipRecord::kLength;
    QByteArray bytes(int(kPageRecords * kLength), ' ');
    const qint64 offset = index * kPageRecords * kLength;
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 got =
            m_quips.readBytes(offset + done, bytes.data() + done, bytes.size() - done);
        if (got <= 0) break;  // beyond the end: spaces, as a record read there gives
        done += got;
    }
    auto* texts = new QStringList;
    texts->reserve(kPageRecords);
    for (qint64 i = 0; i < kPageRecords; ++i)
        texts->append(trimSpaces(Cp1252::decode(bytes.mid(int(i * kLength), int(kLength)))));
    m_pages.insert(index, texts);
    return texts;
}

QString QuipListModel::storedText(int32_t record) const
{
    if (record < 1) return QString();
    if (record == m_quips.gCurrentRecord) return m_quipBox.text();
    const QStringList* texts = page((record - 1) / kPageRecords);
    return texts->at(int((record - 1) % kPageRecords));
}

QString QuipListModel::oneLine(const QString& stored)
{
    QString line = stored;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return line;
}

QList<int> QuipListModel::matchesIn(const QString& line, const QString& phrase)
{
    QList<int> spans;
    if (phrase.isEmpty()) return spans;
    const QString text = Cp1252::toUpper(line);
    const QString needle = Cp1252::toUpper(phrase);
    // Upper-casing keeps every position where it keeps the length; else Qt's own case-blind
    // search finds them.
    const bool same = text.size() == line.size();
    for (qsizetype at = 0;;) {
        at = same ? text.indexOf(needle, at) : line.indexOf(phrase, at, Qt::CaseInsensitive);
        if (at < 0) break;
        spans << int(at) << int(phrase.size());
        at += std::max<qsizetype>(1, phrase.size());
    }
    return spans;
}

QVariant QuipListModel::data(const QModelIndex& index, int role) const
{
    const int32_t record = recordAt(index.row());
    if (!index.isValid() || record == 0) return {};
    if (index.column() == NumberColumn) {
        switch (role) {
        case Qt::DisplayRole: return record;
        case Qt::AccessibleTextRole: return tr("Record %1").arg(record);
        case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return oneLine(storedText(record));
    case Qt::EditRole: return storedText(record);
    case Qt::ToolTipRole: return QuipBox::toShown(storedText(record));
    case MatchRole:
        if (m_phrase.isEmpty()) return {};
        return QVariant::fromValue(matchesIn(oneLine(storedText(record)), m_phrase));
    default: return {};
    }
}

QVariant QuipListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == NumberColumn ? tr("Record") : tr("Quip");
}

Qt::ItemFlags QuipListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == TextColumn) f |= Qt::ItemIsEditable;
    return f;
}

bool QuipListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int32_t record = recordAt(index.row());
    if (role != Qt::EditRole || index.column() != TextColumn || record == 0) return false;
    return saveText(record, value.toString());
}

bool QuipListModel::saveText(int32_t record, const QString& text)
{
    if (record < 1 || record > m_quips.gLastRecord) return false;
    const QString stored = trimSpaces(text);
    if (stored == storedText(record)) return true;
    if (!QuipBox::accepts(stored)) {
        m_dialogs.beep();
        return false;
    }
    UndoStep step{false, {{record, recordBytes(record)}}};
    bool saved = false;
    if (record == m_quips.gCurrentRecord) {
        // The record on show is the quip box's: the box takes the text, and saves it as it
        // saves its own edits.
        m_quipBox.setText(stored);
        saved = m_quips.SaveCurrentRecord();
    } else {
        QuipRecord quip;
        quip.setFromText(stored);
        saved = m_quips.writeRecord(record, quip.Comments);
    }
    m_pages.remove((record - 1) / kPageRecords);
    if (saved) pushUndo(std::move(step));
    if (const int row = rowOf(record); row >= 0)
        emit dataChanged(index(row, NumberColumn), index(row, TextColumn));
    return saved;
}

void QuipListModel::editOpened(int row)
{
    const int32_t record = recordAt(row);
    // The cell that a rebuild of the rows closed opens again with what was typed in it.
    if (m_keptEdit.record != 0 && m_keptEdit.record == record) {
        m_openEdit = std::exchange(m_keptEdit, {});
        return;
    }
    m_openEdit = {record, false, QString()};
}

void QuipListModel::editTyped(const QString& stored)
{
    if (m_openEdit.record == 0) return;
    m_openEdit.typed = true;
    m_openEdit.text = stored;
}

void QuipListModel::editClosed()
{
    m_openEdit = {};
}

bool QuipListModel::saveOpenEdit()
{
    const OpenEdit& edit = m_openEdit.record != 0 ? m_openEdit : m_keptEdit;
    if (edit.record == 0 || !edit.typed) return true;
    return saveText(edit.record, edit.text);
}

void QuipListModel::recordsRemoved(const QList<int32_t>& gone)
{
    // A record number names the quip that followed a deleted one afterwards: every number kept
    // here moves down with its quip. 0 for a record that went.
    const auto moved = [&gone](int32_t record) -> int32_t {
        const auto at = std::lower_bound(gone.begin(), gone.end(), record);
        if (at != gone.end() && *at == record) return 0;
        return record - int32_t(at - gone.begin());
    };
    for (OpenEdit* edit : {&m_openEdit, &m_keptEdit}) {
        if (edit->record == 0) continue;
        const int32_t now = moved(edit->record);
        if (now == 0 && edit->typed && m_quips.gLastRecord < QuipFile::kMostRecords) {
            // The quip of the open cell went, what was typed in it stays: it is saved as a new
            // quip at the end, and the cell opens again on it.
            QuipRecord quip;
            quip.setFromText(trimSpaces(edit->text));
            if (m_quips.writeRecord(qint64(m_quips.gLastRecord) + 1, quip.Comments)) {
                m_quips.setLastRecord(m_quips.gLastRecord + 1);
                edit->record = m_quips.gLastRecord;
                m_editMoved = true;
                continue;
            }
        }
        if (now == 0)
            *edit = {};
        else
            edit->record = now;
    }
    for (auto step = m_undo.begin(); step != m_undo.end();) {
        if (step->deletion) {
            // Each record goes back before the quip that followed it: that quip moves.
            for (size_t i = 0; i < step->records.size(); ++i) {
                const int32_t next = step->records[i].first - int32_t(i);
                const auto below = std::lower_bound(gone.begin(), gone.end(), next);
                step->records[i].first = next - int32_t(below - gone.begin()) + int32_t(i);
            }
        } else if (const int32_t now = moved(step->records.front().first)) {
            step->records.front().first = now;
        } else {
            step = m_undo.erase(step);
            continue;
        }
        ++step;
    }
    std::vector<int32_t> pinned;
    for (const int32_t record : m_pinned)
        if (const int32_t now = moved(record)) pinned.push_back(now);
    m_pinned = std::move(pinned);
    m_gone = gone;
}

void QuipListModel::showPinned(int32_t record)
{
    if (!m_filtered || record < 1 || record > m_total) return;
    const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), record);
    if (at != m_matches.end() && *at == record) return;
    const int row = int(at - m_matches.begin());
    beginInsertRows({}, row, row);
    m_matches.insert(m_matches.begin() + row, record);
    endInsertRows();
}

void QuipListModel::setPhrase(const QString& phrase)
{
    if (phrase == m_phrase && (m_filtered || phrase.isEmpty())) return;
    m_phrase = phrase;
    m_pinned.clear();
    restart();
}

void QuipListModel::restart()
{
    // The view closes an open cell at the reset; its edit, with what was typed, is kept and the
    // cell opens again on the same quip.
    OpenEdit kept = m_openEdit.record != 0 ? m_openEdit : m_keptEdit;
    beginResetModel();
    m_search.cancel();
    m_matches.clear();
    m_total = m_quips.gLastRecord;
    m_filtered = !m_phrase.isEmpty();
    if (kept.record > m_total) kept = {};
    if (m_filtered) {
        // A quip added during the search, and the one being edited, are shown while the search
        // runs and whether or not they hold the phrase.
        for (const int32_t record : m_pinned)
            if (record >= 1 && record <= m_total) m_matches.push_back(record);
        if (kept.record != 0) m_matches.push_back(kept.record);
        std::sort(m_matches.begin(), m_matches.end());
        m_matches.erase(std::unique(m_matches.begin(), m_matches.end()), m_matches.end());
        m_searchNumber = m_search.start(m_quips.path(), m_phrase, m_total);
    }
    endResetModel();
    emit countChanged();
    if (kept.record != 0) {
        m_keptEdit = kept;
        if (const int row = rowOf(kept.record); row >= 0) emit editKept(row);
    }
}

void QuipListModel::takeFound(quint64 search)
{
    if (search != m_searchNumber || !m_filtered) return;
    std::vector<int32_t> found = m_search.takeFound();
    if (found.empty()) return;
    // Found in record order; the rows shown whatever the search may stand among them. Each run
    // of found records that falls between the same two rows goes in at once.
    for (size_t next = 0; next < found.size();) {
        const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), found[next]);
        if (at != m_matches.end() && *at == found[next]) {
            ++next;
            continue;
        }
        const int32_t bound = at == m_matches.end() ? INT32_MAX : *at;
        size_t end = next;
        while (end < found.size() && found[end] < bound) ++end;
        const int row = int(at - m_matches.begin());
        beginInsertRows({}, row, row + int(end - next) - 1);
        m_matches.insert(at, found.begin() + qsizetype(next), found.begin() + qsizetype(end));
        endInsertRows();
        next = end;
    }
    emit countChanged();
}

void QuipListModel::currentTextChanged()
{
    const int row = rowOf(m_quips.gCurrentRecord);
    if (row >= 0) emit dataChanged(index(row, 0), index(row, TextColumn));
}

void QuipListModel::refresh()
{
    // Every change of the collection sets the caption: what was read may be stale.
    m_pages.clear();
    const QList<int32_t> gone = std::exchange(m_gone, {});
    // The whole list reads the rewritten file anew; a search runs again over it.
    const bool replaced = std::exchange(m_replaced, false);
    if (m_filtered && (replaced || m_total != m_quips.gLastRecord)) {
        m_editMoved = false;
        restart();
        return;
    }
    // An open cell whose quip went moves to the new quip that holds what was typed in it.
    const OpenEdit moved = std::exchange(m_editMoved, false) ? m_openEdit : OpenEdit{};
    // The rows of deleted records go, each run at once and the last first, so that an open
    // cell and the selection stay with their quips.
    for (qsizetype end = gone.size(); end > 0;) {
        qsizetype begin = end - 1;
        while (begin > 0 && gone[begin - 1] == gone[begin] - 1) --begin;
        const int first = gone[begin] - 1;
        const int last = int(std::min<qint64>(gone[end - 1], m_total)) - 1;
        if (first <= last) {
            beginRemoveRows({}, first, last);
            m_total -= last - first + 1;
            endRemoveRows();
        }
        end = begin;
    }
    const bool countChangedSince = m_total != m_quips.gLastRecord || !gone.empty();
    if (countChangedSince) {
        const qint64 now = m_quips.gLastRecord;
        if (now > m_total) {
            beginInsertRows({}, int(m_total), int(now - 1));
            m_total = now;
            endInsertRows();
        } else {
            beginRemoveRows({}, int(now), int(m_total - 1));
            m_total = now;
            endRemoveRows();
        }
        emit countChanged();
    }
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, TextColumn));
    if (moved.record != 0) {
        m_keptEdit = moved;
        if (const int row = rowOf(moved.record); row >= 0) emit editKept(row);
    }
}

QString QuipListModel::countText() const
{
    QLocale locale;
    // The C locale groups no digits; a count of a million reads better as 1,000,000.
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return tr("%1 of %2").arg(locale.toString(qint64(rowCount())), locale.toString(m_total));
}

void QuipListModel::makeCurrent(int row)
{
    const int32_t record = recordAt(row);
    if (record == 0) return;
    m_quips.SaveCurrentRecord();
    m_quips.setCurrentRecord(record);
    m_current.ShowCurrentRecord();
}

bool QuipListModel::deleteRows(const std::vector<int>& rows)
{
    std::vector<int32_t> records;
    for (const int row : rows)
        if (const int32_t record = recordAt(row)) records.push_back(record);
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    if (records.empty()) return false;
    const QString first = oneLine(storedText(records.front()));
    const QString question =
        records.size() == 1
            ? tr("Delete this quip?\n\nRecord %1: %2").arg(records.front()).arg(first)
            : tr("Delete these %1 quips?\n\nThe first, record %2: %3")
                  .arg(records.size())
                  .arg(records.front())
                  .arg(first);
    if (m_dialogs.message(question, MsgStyle::YesNo | MsgStyle::Question, QString()) !=
        MsgResult::Yes)
        return false;
    UndoStep step{true, {}};
    for (const int32_t record : records)
        if (record <= m_quips.gLastRecord) step.records.emplace_back(record, recordBytes(record));
    if (!m_editor.deleteRecords(records)) return false;
    pushUndo(std::move(step));
    return true;
}

QByteArray QuipListModel::recordBytes(int32_t record) const
{
    if (record == m_quips.gCurrentRecord) {
        QuipRecord quip;
        quip.setFromText(m_quipBox.text());
        return Cp1252::encode(quip.Comments);
    }
    QByteArray bytes(int(QuipRecord::kLength), ' ');
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 got = m_quips.readBytes((record - 1) * qint64(QuipRecord::kLength) + done,
                                             bytes.data() + done, bytes.size() - done);
        if (got <= 0) break;
        done += got;
    }
    return bytes;
}

void QuipListModel::pushUndo(UndoStep step)
{
    m_undo.push_back(std::move(step));
    while (m_undo.size() > kUndoSteps) m_undo.pop_front();
    emit undoChanged();
}

int32_t QuipListModel::undo()
{
    if (m_undo.empty()) return 0;
    UndoStep step = std::move(m_undo.back());
    m_undo.pop_back();
    // What the quip box holds is stored first, as before a deletion.
    m_quips.SaveCurrentRecord();
    const qint64 last = m_quips.gLastRecord;
    CollectionRewrite rewrite(m_quips, CollectionRewrite::tmpPathFor(m_quips));
    bool ok = rewrite.begin();
    qint64 from = 1;  // the next record of quip.dat to copy
    std::vector<int32_t> placed;
    for (const auto& [record, bytes] : step.records) {
        if (!ok) break;
        if (step.deletion) {
            // Back where it stood: after the records that stand before it.
            const qint64 copied =
                std::clamp<qint64>(record - 1 - rewrite.written(), 0, last - from + 1);
            ok = rewrite.copyRecords(from, from + copied - 1);
            from += copied;
        } else {
            ok = record >= from && record <= last && rewrite.copyRecords(from, record - 1);
            from = record + 1;
        }
        ok = ok && rewrite.append(bytes);
        placed.push_back(int32_t(rewrite.written()));
    }
    ok = ok && rewrite.copyRecords(from, last) && rewrite.commit();
    if (!ok) {
        m_dialogs.message(tr("The quip was not put back, because the quip file %1 cannot be "
                             "replaced. %2. The collection is unchanged.")
                              .arg(m_quips.path(), rewrite.failure()),
                          MsgStyle::Exclamation, QString());
        m_undo.push_back(std::move(step));
        return 0;
    }
    m_pages.clear();
    if (step.deletion) {
        // Every record number kept here moves up past the records put back before it.
        const auto movedUp = [&placed](int32_t record) {
            for (const int32_t at : placed)
                if (at <= record) ++record;
            return record;
        };
        for (OpenEdit* edit : {&m_openEdit, &m_keptEdit})
            if (edit->record != 0) edit->record = movedUp(edit->record);
        for (int32_t& record : m_pinned) record = movedUp(record);
        for (UndoStep& older : m_undo) {
            if (older.deletion) {
                for (size_t i = 0; i < older.records.size(); ++i) {
                    const int32_t next = older.records[i].first - int32_t(i);
                    older.records[i].first = movedUp(next) + int32_t(i);
                }
            } else {
                older.records.front().first = movedUp(older.records.front().first);
            }
        }
        // Shown whatever the search, as a quip added during it is.
        if (m_filtered) m_pinned.insert(m_pinned.end(), placed.begin(), placed.end());
        m_quips.setLastRecord(int32_t(last + qint64(placed.size())));
        m_quips.setCurrentRecord(movedUp(m_quips.gCurrentRecord));
        if (!m_filtered) {
            // Each row goes back where it stood, so the rows around keep their selection.
            for (const int32_t at : placed) {
                beginInsertRows({}, at - 1, at - 1);
                ++m_total;
                endInsertRows();
            }
            emit countChanged();
        }
    }
    m_current.ShowCurrentRecord();
    emit undoChanged();
    return placed.empty() ? 0 : placed.front();
}

int QuipListModel::addQuip()
{
    const int32_t before = m_quips.gLastRecord;
    m_editor.addNew();
    refresh();
    if (m_quips.gLastRecord > before) {
        // The new quip is empty, so no search finds it: it is shown whatever the phrase, until
        // the phrase changes.
        m_pinned.push_back(m_quips.gLastRecord);
        showPinned(m_quips.gLastRecord);
        emit countChanged();
    }
    return rowOf(m_quips.gCurrentRecord);
}

}  // namespace wittlet
