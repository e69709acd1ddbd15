#include "FieldsFileChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "chooser/ChooserView.h"
#include "fields/FieldItems.h"
#include "fields/Fields.h"
#include "fields/FieldsFile.h"
#include "platform/Dialogs.h"
#include "platform/FileNumbers.h"
#include "platform/SettingsStore.h"
#include "trouble/Trace.h"
#include "trouble/TraceScope.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct FieldsFileChoiceText {
    Q_DECLARE_TR_FUNCTIONS(FieldsFileChoice)
};
}  // namespace

namespace {

// LineNo is a 16-bit count.
constexpr int kMostItemsCounted = 32767;

}  // namespace

FieldsFileChoice::FieldsFileChoice(Fields& fields, FieldsFile& fieldsFile, SettingsStore& settings,
                                   Trace& trace, Dialogs& dialogs, FileNumbers& fileNumbers)
    : m_fields(fields),
      m_fieldsFile(fieldsFile),
      m_settings(settings),
      m_trace(trace),
      m_dialogs(dialogs),
      m_fileNumbers(fileNumbers)
{
}

void FieldsFileChoice::saveLocation(const QString& directory, const QString& name)
{
    m_fields.gFieldsFilePath = directory;
    m_settings.write(Setting::FieldsFilePath, m_fields.gFieldsFilePath);
    m_fields.gFieldsFileName = name;
    m_settings.write(Setting::FieldsFileName, m_fields.gFieldsFileName);
    m_settings.sync();  // the next start uses the new file, also after a crash of this run
}

void FieldsFileChoice::loadChosenFile(ChooserView& chooser)
{
    const TraceLevel level = TraceLevel::SelectFieldsForm;
    const TraceScope traced(m_trace, level);
    const auto chosen = takeChosenFile(chooser, m_dialogs);
    if (!chosen) return;

    // The file is counted under a file number of its own: the quip file may be open again
    // while this chooser is, so gFileNum is left to it. What GetFields would refuse to read (no
    // regular file, larger than any fields file) is refused here alike, without reading it.
    const FieldsFileBytes file = readFieldsFileBytes(chosen->path());
    if (!file.read) {
        const QString reason = QFileInfo::exists(chosen->path())
                                   ? file.reason
                                   : QStringLiteral("there is no such file");
        m_dialogs.message(FieldsFileChoiceText::tr("The file %1 cannot be read: %2.")
                              .arg(QDir::toNativeSeparators(chosen->path()), reason),
                          MsgStyle::Exclamation, QString());
        return;
    }
    const int16_t number = m_fileNumbers.take();
    m_trace.line(level, 2, QStringLiteral("New fields file = ") + chosen->path());
    m_fileNumbers.release(number);
    m_fields.LineNo = int16_t(countFieldItems(file.bytes, kMostItemsCounted));
    m_trace.line(level, 4, QStringLiteral("LineNo = ") + Trace::num(m_fields.LineNo));

    const bool valid = m_fields.LineNo == kOldFormatItems || m_fields.LineNo == kCurrentFormatItems;
    if (valid) {
        saveLocation(chosen->directory, chosen->name);
        m_trace.line(level, 3, QStringLiteral("Saved path and filename to registry."));
        m_trace.line(
            level, 4,
            QStringLiteral("Saved: ") + m_fields.gFieldsFilePath + m_fields.gFieldsFileName);
        chooser.hideChooser();
    } else {
        m_dialogs.message(FieldsFileChoiceText::tr("File selected is not a valid fields file!"),
                          MsgStyle::OkOnly, QString());
    }
}

void FieldsFileChoice::saveToChosenFile(ChooserView& chooser)
{
    const TraceLevel level = TraceLevel::SaveFieldsFileAsForm;
    const TraceScope traced(m_trace, level);
    if (const auto chosen = takeChosenFile(chooser, m_dialogs)) {
        // The file is replaced at once, so a file that holds something else the user keeps (the
        // quip collection, the settings, a signature, the sent mail) is refused before any write.
        if (const auto refused = m_refusal ? m_refusal(chosen->path()) : std::nullopt) {
            m_trace.line(level, 2, QStringLiteral("Fields file refused: ") + *refused);
            m_dialogs.message(*refused, MsgStyle::Exclamation, QString());
            return;
        }
        // Written now, not at the next save: a second Save As or a crash before the program ends
        // would otherwise leave no file under this name.
        QString reason;
        if (!m_fieldsFile.saveAs(chosen->path(), &reason)) {
            m_dialogs.message(FieldsFileChoiceText::tr("Can't write the fields file %1: %2")
                                  .arg(QDir::toNativeSeparators(chosen->path()), reason),
                              MsgStyle::Exclamation, QString());
            return;
        }
        saveLocation(chosen->directory, chosen->name);
        m_trace.line(
            level, 4,
            QStringLiteral("Saved as: ") + m_fields.gFieldsFilePath + m_fields.gFieldsFileName);
        chooser.hideChooser();
    }
}

}  // namespace wittlet
