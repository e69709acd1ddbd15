#include "FieldsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "fields/FieldItems.h"
#include "fields/FieldRows.h"
#include "fields/Fields.h"
#include "platform/Cp1252.h"
#include "platform/DataDir.h"
#include "platform/Dialogs.h"
#include "platform/FileNumbers.h"
#include "platform/SafeSave.h"
#include "trouble/Trace.h"
#include "trouble/TraceScope.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct FieldsFileText {
    Q_DECLARE_TR_FUNCTIONS(FieldsFile)
};
}  // namespace

namespace {

const QString kEnabled = QStringLiteral("1");
const QString kDisabled = QStringLiteral("0");

}  // namespace

FieldsFile::FieldsFile(Fields& fields, FieldRows& rows, FileNumbers& fileNumbers, Trace& trace,
                       Dialogs& dialogs, QTimer& tmrShowFields, const QString& programDir)
    : m_fields(fields),
      m_rows(rows),
      m_fileNumbers(fileNumbers),
      m_trace(trace),
      m_dialogs(dialogs),
      m_tmrShowFields(tmrShowFields),
      m_programDir(programDir)
{
    m_typedSave.setObjectName(QStringLiteral("tmrSaveTypedFields"));
    m_typedSave.setSingleShot(true);
    m_typedSave.setInterval(kTypedSaveDelay);
    QObject::connect(&m_typedSave, &QTimer::timeout, &m_typedSave, [this] { saveTyped(); });
    // Each change of a row (typing, a box ticked) starts the wait again; the changes that
    // ShowFields makes are no edit, and the comparison with the file's fields finds that.
    QObject::connect(&m_rows, &FieldRows::rowChanged, &m_typedSave, [this] {
        if (m_memoryInFile) m_typedSave.start();
    });
    if (m_fields.gFieldsFilePath.isEmpty() && m_fields.gFieldsFileName.isEmpty()) {
        m_fields.gFieldsFilePath = withTrailingSeparator(programDir);
        m_fields.gFieldsFileName = QString::fromLatin1(kDefaultName);
    }
}

void FieldsFile::startWithEmptyFields()
{
    for (int n = 1; n <= Fields::kCount; ++n) {
        m_fields.text(n).clear();
        m_fields.enabled(n) = kDisabled;
    }
    m_fields.gQuipEnabled = kEnabled;
}

void FieldsFile::GetFields()
{
    const TraceScope traced(m_trace, TraceLevel::GetFields);
    const bool startUp = m_firstRead;
    m_firstRead = false;
    m_readOldFormat = false;
    const QString path = m_fields.filePath();

    const QFileInfo info(path);
    m_fields.IfFileExists = info.exists() ? info.fileName() : QString();
    m_trace.line(TraceLevel::GetFields, 4,
                 QStringLiteral("IfFileExists = ") + m_fields.IfFileExists);

    if (m_fields.IfFileExists.isEmpty()) {
        // Without a fields file the program goes on. At start-up it begins with empty fields and
        // the quip on, and the next SaveFields creates the file; at a reload the fields shown
        // stay, so nothing the user typed is lost.
        if (startUp) {
            startWithEmptyFields();
            m_trace.line(TraceLevel::GetFields, 2,
                         QStringLiteral("No fields file, starting with empty fields: ") + path);
        } else {
            m_trace.line(TraceLevel::GetFields, 2,
                         QStringLiteral("No fields file, keeping the fields shown: ") + path);
            m_dialogs.message(
                FieldsFileText::tr("The fields file %1 does not exist. The fields shown are kept.")
                    .arg(path),
                MsgStyle::Exclamation, QString());
        }
        return;
    }

    // Only a regular file of a fields file's size is read, so that a FIFO, a device or a huge
    // file cannot hold up or end the program; anything else is refused like an unreadable file.
    const int16_t fileNum = m_fileNumbers.take();
    const FieldsFileBytes file = readFieldsFileBytes(path);
    if (file.read) m_trace.line(TraceLevel::GetFields, 4, QStringLiteral("GetFields ") + path);
    const QByteArray& bytes = file.bytes;
    const QString& reason = file.reason;
    m_fileNumbers.release(fileNum);
    if (!file.read) {
        if (startUp) startWithEmptyFields();
        m_trace.line(TraceLevel::GetFields, 2,
                     QStringLiteral("Can't read the fields file: ") + path);
        m_dialogs.message(FieldsFileText::tr("Can't read the fields file %1: %2").arg(path, reason),
                          MsgStyle::Exclamation, QString());
        leaveAlone(path);
        return;
    }

    const int count = countFieldItems(bytes);
    m_fields.LineNo = int16_t(count);
    if (count == kOldFormatItems || count == kCurrentFormatItems) {
        m_notToOverwrite.clear();
        const QStringList items = readFieldItems(bytes);
        const int fieldsInFile = count == kOldFormatItems ? 8 : Fields::kCount;
        for (int n = 1; n <= fieldsInFile; ++n) {
            m_fields.enabled(n) = items.at(qsizetype(2) * (n - 1));
            m_fields.text(n) = items.at(qsizetype(2) * (n - 1) + 1);
        }
        if (count == kOldFormatItems) {
            // Eight fields and no quip flag; fields 9 to 16 are ShowFields' to replace.
            m_fields.LineNo = 8;
            m_fields.gQuipEnabled = kEnabled;
            m_readOldFormat = true;
        } else {
            m_fields.LineNo = 17;
            m_fields.gQuipEnabled = items.at(kCurrentFormatItems - 1);
        }
    } else {
        // Not a fields file: the fields in memory stay; the user picks another file, and the
        // timer loads it once the chooser is gone.
        leaveAlone(path);
        m_dialogs.showChooserModeless(ChooserId::SelectFieldsFile);
        m_tmrShowFields.start();
    }
}

bool FieldsFile::reloadPending() const
{
    // The chooser is gone and tmrShowFields has not yet read the file in use.
    return m_tmrShowFields.isActive() && !m_dialogs.isChooserVisible(ChooserId::SelectFieldsFile);
}

void FieldsFile::ShowFields()
{
    const TraceScope traced(m_trace, TraceLevel::ShowFields);
    m_trace.line(TraceLevel::ShowFields, 4,
                 QStringLiteral("LineNo =") + Trace::num(m_fields.LineNo));

    if (m_readOldFormat) {
        m_readOldFormat = false;
        m_trace.line(TraceLevel::ShowFields, 4,
                     QStringLiteral("Old format fields file, adjusting content."));
        // Old fields 5 to 8 become fields 9 to 12, below the quip; 5 to 8 and 13 to 16 are new.
        for (int n = 5; n <= 8; ++n) {
            m_fields.text(n + 4) = m_fields.text(n);
            m_fields.enabled(n + 4) = m_fields.enabled(n);
        }
        for (int n : {5, 6, 7, 8, 13, 14, 15, 16}) {
            m_fields.text(n).clear();
            m_fields.enabled(n) = kDisabled;
        }
    }

    // A box that changes state runs its click handling, which stores "1" or "0" as the flag; a
    // box that keeps its state leaves the flag as it was read.
    auto show = [this](int row, bool enabled) {
        if (enabled) {
            m_rows.setColour(row, TextColour::Black);
            m_rows.setChecked(row, true);
            m_rows.setMenuMark(row, true);
        } else {
            m_rows.setColour(row, TextColour::Grey);
            m_rows.setChecked(row, false);
        }
    };
    for (int n = 1; n <= Fields::kCount; ++n) show(n, m_fields.isEnabled(n));
    show(FieldRows::kQuipRow, m_fields.quipEnabled());
    for (int n = 1; n <= Fields::kCount; ++n) m_rows.setText(n, m_fields.text(n));
    if (m_leftBeforeShow) {
        m_leftBeforeShow = false;
        m_memoryWhenLeft = memory();
    }
    // What is shown now is the file's (or, when it could not be read, what the user had): only
    // what changes from here is typed.
    m_memoryInFile = memory();
}

QStringList FieldsFile::memory() const
{
    QStringList all;
    for (int n = 1; n <= Fields::kCount; ++n) all << m_fields.enabled(n) << m_fields.text(n);
    all << m_fields.gQuipEnabled;
    return all;
}

QByteArray FieldsFile::fileContent() const
{
    QString text;
    for (int n = 1; n <= Fields::kCount; ++n)
        text += fieldsLine({m_fields.enabled(n), m_fields.text(n)});
    text += fieldsLine({m_fields.gQuipEnabled});
    return Cp1252::encode(text);
}

void FieldsFile::leaveAlone(const QString& path)
{
    m_notToOverwrite = path;
    m_memoryWhenLeft = memory();
    // ShowFields, which follows, unticks the boxes that start ticked and so changes the flags:
    // that is not the user's typing, so the fields to compare with are taken again after it.
    m_leftBeforeShow = true;
    m_savedInstead.clear();
}

void FieldsFile::SaveFields()
{
    const TraceScope traced(m_trace, TraceLevel::SaveFields);
    save(true);
}

void FieldsFile::saveTyped()
{
    m_typedSave.stop();
    if (!m_memoryInFile || m_tmrShowFields.isActive()) return;
    if (memory() == *m_memoryInFile) return;
    save(false);
}

bool FieldsFile::saveAs(const QString& path, QString* reason)
{
    const int16_t fileNum = m_fileNumbers.take();
    const bool saved = saveWholeFile(path, fileContent(), reason);
    m_fileNumbers.release(fileNum);
    if (!saved) return false;
    // The fields shown are that file's now; a typed save still waiting has nothing left to do.
    m_typedSave.stop();
    m_memoryInFile = memory();
    if (path == m_notToOverwrite) m_notToOverwrite.clear();  // the user chose to replace it
    return true;
}

void FieldsFile::tell(const QString& text, bool always)
{
    // A save of typed fields that keeps failing for the same reason tells it once, not at each
    // pause in the typing.
    if (!always && text == m_lastToldQuietly) return;
    if (!always) m_lastToldQuietly = text;
    m_dialogs.message(text, MsgStyle::Exclamation, QString());
}

void FieldsFile::save(bool traced)
{
    const QString path = m_fields.filePath();
    auto trace = [&](int detail, const QString& text) {
        if (traced) m_trace.line(TraceLevel::SaveFields, detail, text);
    };
    // Fields that are not the content of the file named are never written over it: a file that
    // was not read as a fields file would be destroyed, and a file chosen a moment ago would
    // get the fields of the file left (or edits that the coming reload discards).
    if (path == m_notToOverwrite) {
        trace(2, QStringLiteral("Not a fields file, left as it is: ") + path);
        saveBesideUnread(path, traced);
        return;
    }
    if (reloadPending()) {
        trace(2, QStringLiteral("Not saved: the fields file is about to be read: ") + path);
        return;
    }
    const int16_t fileNum = m_fileNumbers.take();

    // The file is replaced whole or not at all: the old one stays until the new one is complete.
    SafeSave file(path);
    bool saved = file.open();
    const QStringList now = memory();
    if (saved) {
        trace(4, QStringLiteral("Saving fields to: ") + path);
        file.write(fileContent());
        saved = file.commit();
    }
    m_fileNumbers.release(fileNum);
    if (!saved) {
        trace(2, QStringLiteral("Can't write the fields file: ") + path);
        tell(FieldsFileText::tr("Can't write the fields file %1: %2").arg(path, file.errorString()),
             traced);
        return;
    }
    m_memoryInFile = now;
    m_lastToldQuietly.clear();
}

void FieldsFile::saveBesideUnread(const QString& path, bool traced)
{
    auto trace = [&](int detail, const QString& text) {
        if (traced) m_trace.line(TraceLevel::SaveFields, detail, text);
    };
    const QStringList now = memory();
    if (now == m_memoryWhenLeft) return;  // nothing typed since: nothing to lose

    const QByteArray bytes = fileContent();
    QString reason;
    if (!m_savedInstead.isEmpty()) {
        // Our own file from earlier in this run: it takes the latest fields.
        if (saveWholeFile(m_savedInstead, bytes, &reason)) {
            m_memoryWhenLeft = now;
            trace(2, QStringLiteral("Fields saved to: ") + m_savedInstead);
            return;
        }
    } else {
        // A name of its own beside the file left alone, else in the data directory; an existing
        // file is never written over.
        const QFileInfo info(path);
        const QString suffix =
            info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        const QString stem = info.completeBaseName() + QStringLiteral("-unsaved");
        for (const QString& dir : {info.absolutePath(), QDir(m_programDir).absolutePath()}) {
            for (int n = 1; n <= 100; ++n) {
                const QString candidate = QDir(dir).filePath(
                    stem + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n)) + suffix);
                if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) continue;
                if (saveNewFile(candidate, bytes, &reason)) {
                    m_savedInstead = QDir::toNativeSeparators(candidate);
                    break;
                }
                if (!QFileInfo::exists(candidate)) break;  // not a name taken meanwhile
            }
            if (!m_savedInstead.isEmpty()) break;
        }
        if (!m_savedInstead.isEmpty()) {
            m_memoryWhenLeft = now;
            trace(2, QStringLiteral("Fields saved to: ") + m_savedInstead);
            m_dialogs.message(
                FieldsFileText::tr("The file %1 was not read as a fields file, so it is "
                                   "left as it is. The fields shown are saved in %2.")
                    .arg(path, m_savedInstead),
                MsgStyle::Exclamation, QString());
            return;
        }
        if (reason.isEmpty()) reason = FieldsFileText::tr("No free file name");
    }
    trace(2, QStringLiteral("Can't save the fields shown."));
    tell(FieldsFileText::tr("The file %1 was not read as a fields file, so it is left as "
                            "it is, and the fields shown could not be saved: %2")
             .arg(path, reason),
         traced);
}

}  // namespace wittlet
