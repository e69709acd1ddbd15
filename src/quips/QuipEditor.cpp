#include "QuipEditor.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/FileNumbers.h"
#include "quips/CollectionRewrite.h"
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

QString QuipEditor::tmpPath() const
{
    return tmpPathFor(m_quips);
}

QString QuipEditor::tmpPathFor(const QuipFile& quips)
{
    return CollectionRewrite::tmpPathFor(quips);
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
    m_quips.setLastRecord(m_quips.gLastRecord + 1);
    m_quips.setCurrentRecord(m_quips.gLastRecord);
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
    removeRecords({std::clamp<int32_t>(m_quips.gCurrentRecord, 1, m_quips.gLastRecord)});
}

bool QuipEditor::deleteRecords(const std::vector<int32_t>& records)
{
    m_quips.SaveCurrentRecord();
    QList<int32_t> gone;
    for (const int32_t record : records)
        if (record >= 1 && record <= m_quips.gLastRecord) gone.push_back(record);
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    if (gone.empty()) return false;
    return removeRecords(gone);
}

bool QuipEditor::removeRecords(const QList<int32_t>& gone)
{
    const int16_t tmpNumber = m_fileNumbers.take();
    QString failure;
    const bool ok = CollectionRewrite::removeRecords(m_quips, tmpPath(), gone, &failure);
    m_fileNumbers.release(tmpNumber);
    if (!ok) {
        reportFailure(failure, gone.size());
        return false;
    }
    // The record on show keeps its place among the records that stay; when it went, the one
    // that followed it takes its number.
    const auto before = std::lower_bound(gone.begin(), gone.end(), m_quips.gCurrentRecord);
    const int32_t count = int32_t(gone.size());
    m_quips.setLastRecord(std::max<int32_t>(1, m_quips.gLastRecord - count));
    m_quips.setCurrentRecord(std::clamp<int32_t>(
        m_quips.gCurrentRecord - int32_t(before - gone.begin()), 1, m_quips.gLastRecord));
    for (const RemovedListener& listener : m_removedListeners) listener(gone);
    m_current.ShowCurrentRecord();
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
