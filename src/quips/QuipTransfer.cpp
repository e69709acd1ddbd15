#include "QuipTransfer.h"

#include "platform/Dialogs.h"
#include "quips/CurrentQuip.h"
#include "quips/QuipBox.h"
#include "quips/QuipEditor.h"
#include "quips/QuipFile.h"

namespace wittlet {

QuipTransfer::QuipTransfer(QuipFile& quips, QuipBox& quipBox, CurrentQuip& current,
                           QuipEditor& editor, Dialogs& dialogs)
    : m_quips(quips), m_quipBox(quipBox), m_current(current), m_editor(editor), m_dialogs(dialogs)
{
}

ImportReport QuipTransfer::importFile(const QString& path, const QuipImport::Progress& progress)
{
    QuipImport import(m_quips, [this] { return m_editor.tmpPath(); });
    return import.importFile(path, progress);
}

ExportReport QuipTransfer::exportFile(const QString& path)
{
    return QuipExport(m_quips).exportFile(path);
}

void QuipTransfer::importQuips()
{
    const std::optional<QString> path =
        m_dialogs.chooseFile(importCaption(), fileFilter(), /*forSaving=*/false);
    if (!path) return;
    // What the box holds is kept first, as before every rewrite of the collection; but in a
    // collection with nothing stored yet, an empty box would only put an empty record before
    // the imported ones.
    const bool nothingStored = m_quips.isOpen() && m_quips.length() == 0;
    if (!(nothingStored && m_quipBox.text().isEmpty())) m_quips.SaveCurrentRecord();

    const ImportReport report = importFile(*path, [this](qint64 done, qint64 total) {
        return m_dialogs.progress(progressText(), done, total);
    });
    m_dialogs.progress(progressText(), 1, 1);  // gone, however the import ended
    if (report.changed()) {
        // The first new quip shows, and the caption counts the new records.
        m_quips.setCurrentRecord(report.firstNewRecord);
        m_current.ShowCurrentRecord();
    }
    const bool fine = report.outcome == ImportReport::Outcome::Imported ||
                      report.outcome == ImportReport::Outcome::NothingNew ||
                      report.outcome == ImportReport::Outcome::Cancelled;
    m_dialogs.message(report.text(), fine ? MsgStyle::Information : MsgStyle::Exclamation,
                      importCaption());
}

void QuipTransfer::exportQuips()
{
    const std::optional<QString> path =
        m_dialogs.chooseFile(exportCaption(), fileFilter(), /*forSaving=*/true);
    if (!path) return;
    m_quips.SaveCurrentRecord();  // the quip as the box shows it
    const ExportReport report = exportFile(*path);
    m_dialogs.message(report.text(), report.written ? MsgStyle::Information : MsgStyle::Exclamation,
                      exportCaption());
}

}  // namespace wittlet
