#include "QuipListModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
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
    if (const int row = rowOf(record); row >= 0)
        emit dataChanged(index(row, NumberColumn), index(row, TextColumn));
    return saved;
}

void QuipListModel::editOpened(int row)
{
    m_openEdit = {recordAt(row), false, QString()};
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
    if (m_openEdit.record == 0 || !m_openEdit.typed) return true;
    return saveText(m_openEdit.record, m_openEdit.text);
}

void QuipListModel::setPhrase(const QString& phrase)
{
    if (phrase == m_phrase && (m_filtered || phrase.isEmpty())) return;
    m_phrase = phrase;
    restart();
}

void QuipListModel::restart()
{
    beginResetModel();
    m_search.cancel();
    m_matches.clear();
    m_total = m_quips.gLastRecord;
    m_filtered = !m_phrase.isEmpty();
    if (m_filtered) {
        m_searchNumber = m_search.start(m_quips.path(), m_phrase, m_total);
    }
    endResetModel();
    emit countChanged();
}

void QuipListModel::takeFound(quint64 search)
{
    if (search != m_searchNumber || !m_filtered) return;
    std::vector<int32_t> found = m_search.takeFound();
    if (found.empty()) return;
    const int first = int(m_matches.size());
    beginInsertRows({}, first, first + int(found.size()) - 1);
    m_matches.insert(m_matches.end(), found.begin(), found.end());
    endInsertRows();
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
    const bool countChangedSince = m_total != m_quips.gLastRecord;
    // The whole list reads the rewritten file anew; a search runs again over it.
    const bool replaced = std::exchange(m_replaced, false);
    if (m_filtered && (replaced || countChangedSince)) {
        restart();
        return;
    }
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
    return m_editor.deleteRecords(records);
}

int QuipListModel::addQuip()
{
    m_editor.addNew();
    refresh();
    return rowOf(m_quips.gCurrentRecord);
}

}  // namespace wittlet
