#include "QuipDraft.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/DataDir.h"
#include "platform/Dialogs.h"
#include "platform/SafeSave.h"
#include "quips/CurrentQuip.h"
#include "quips/QuipBox.h"
#include "quips/QuipFile.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct QuipDraftText {
    Q_DECLARE_TR_FUNCTIONS(QuipDraft)
};

// A draft holds one quip and the text of its record: a few kilobytes at most. Anything larger
// (or not a regular file) is not ours and is not read.
constexpr qint64 kMostDraftBytes = 64 * 1024;

const QString kRecordKey = QStringLiteral("record");
const QString kStoredKey = QStringLiteral("stored");
const QString kTextKey = QStringLiteral("text");
}  // namespace

QuipDraft::QuipDraft(QuipBox& quipBox, QuipFile& quips, CurrentQuip& current, Dialogs& dialogs)
    : m_quipBox(quipBox), m_quips(quips), m_current(current), m_dialogs(dialogs)
{
    m_timer.setObjectName(QStringLiteral("tmrQuipDraft"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelay);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { write(); });
    QObject::connect(&m_quipBox, &QuipBox::textChanged, &m_timer, [this] { boxChanged(); });
    // Stored, or shown anew (the edit dropped): the draft has nothing left to keep.
    QObject::connect(&m_quipBox, &QuipBox::stored, &m_timer, [this] {
        m_timer.stop();
        remove();
    });
}

QString QuipDraft::path() const
{
    return m_quips.programDir() + pathSeparator() + QString::fromLatin1(kFileName);
}

void QuipDraft::boxChanged()
{
    if (m_quipBox.edited()) {
        m_timer.start();
        return;
    }
    m_timer.stop();  // typed back to what is stored
    remove();
}

void QuipDraft::flush()
{
    m_timer.stop();
    if (m_quipBox.edited())
        write();
    else
        remove();
}

void QuipDraft::write()
{
    if (!m_quipBox.edited()) {
        remove();
        return;
    }
    const QJsonObject draft{{kRecordKey, qint64(m_quips.gCurrentRecord)},
                            {kStoredKey, m_quipBox.storedText()},
                            {kTextKey, m_quipBox.text()}};
    QString reason;
    m_onDisk = true;  // a failed write may leave nothing, or the draft before: either may go
    if (saveWholeFile(path(), QJsonDocument(draft).toJson(QJsonDocument::Compact), &reason)) {
        m_failureTold.clear();
        return;
    }
    // Told once for each reason: the box keeps its text, and the next store keeps it for good.
    if (reason == m_failureTold) return;
    m_failureTold = reason;
    m_dialogs.message(QuipDraftText::tr("The quip being edited cannot be kept in %1 until it is "
                                        "saved: %2")
                          .arg(path(), reason),
                      MsgStyle::Exclamation, QString());
}

void QuipDraft::remove()
{
    if (!m_onDisk) return;
    m_onDisk = false;
    QFile::remove(path());
}

bool QuipDraft::restore()
{
    const QFileInfo info(path());
    if (!info.exists()) return false;
    QJsonObject draft;
    if (info.isFile() && info.size() <= kMostDraftBytes) {
        QFile file(path());
        if (file.open(QIODevice::ReadOnly))
            draft = QJsonDocument::fromJson(file.read(kMostDraftBytes)).object();
    }
    const qint64 record = draft.value(kRecordKey).toInteger(0);
    if (record < 1 || !draft.value(kTextKey).isString() || !draft.value(kStoredKey).isString()) {
        m_onDisk = true;  // no draft of ours: it goes when the box's edit is stored or dropped
        return false;
    }
    const QString text = draft.value(kTextKey).toString();
    const QString stored = trimSpaces(draft.value(kStoredKey).toString());

    QString told;
    if (record <= m_quips.gLastRecord && trimSpaces(m_quips.readRecord(record)) == stored) {
        m_quips.setCurrentRecord(int32_t(record));
        m_current.ShowCurrentRecord();
        told = QuipDraftText::tr(
                   "Wittlet ended last time before it could save the quip you were "
                   "editing. Your text is back in the quip box, not yet saved, "
                   "in record %1.")
                   .arg(record);
    } else {
        // The record is not the one the edit began on: a new, empty record at the end takes the
        // text, and the collection's other records stay as they are.
        const qint64 added = qint64(m_quips.gLastRecord) + 1;
        if (added > QuipFile::kMostRecords || !m_quips.writeRecord(added, QuipRecord().Comments)) {
            m_dialogs.message(QuipDraftText::tr("Wittlet ended last time before it could save "
                                                "the quip you were editing. Its text is kept "
                                                "in %1.")
                                  .arg(path()),
                              MsgStyle::Exclamation, QString());
            m_onDisk = false;  // nothing took the text: the draft stays
            return false;
        }
        m_quips.setLastRecord(int32_t(added));
        m_quips.setCurrentRecord(int32_t(added));
        m_current.ShowCurrentRecord();
        told = QuipDraftText::tr(
                   "Wittlet ended last time before it could save the quip you were "
                   "editing. Record %1 has changed since, so your text is back in "
                   "the quip box as a new record, %2, not yet saved.")
                   .arg(record)
                   .arg(added);
    }
    m_quipBox.setText(text);
    if (!m_quipBox.edited()) {  // the record holds the text already
        m_onDisk = true;
        remove();
        return false;
    }
    // The draft now names the record the text is an edit of; it is written before the message
    // waits for the user.
    flush();
    m_dialogs.message(told, MsgStyle::Information, QString());
    return true;
}

}  // namespace wittlet
