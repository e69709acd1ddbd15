#pragma once

#include <QString>

#include "quips/QuipExport.h"
#include "quips/QuipImport.h"

namespace wittlet {

class CurrentQuip;
class Dialogs;
class QuipBox;
class QuipEditor;
class QuipFile;

// "Import Quips…" and "Export Quips…" of the File menu, and the same work for the command line:
// the file is picked through the dialog seam, QuipImport or QuipExport does the work, and the
// report is told in a message.
class QuipTransfer {
public:
    QuipTransfer(QuipFile& quips, QuipBox& quipBox, CurrentQuip& current, QuipEditor& editor,
                 Dialogs& dialogs);

    void importQuips();
    void exportQuips();

    // The work alone, without the quip box, the chooser or a message (the command line).
    ImportReport importFile(const QString& path, const QuipImport::Progress& progress = {});
    ExportReport exportFile(const QString& path);

    static QString importCaption() { return QStringLiteral("Import Quips"); }
    static QString exportCaption() { return QStringLiteral("Export Quips"); }
    static QString progressText() { return QStringLiteral("Importing quips\u2026"); }
    // Fortune files seldom have an ending; the common ones first.
    static QString fileFilter()
    {
        return QStringLiteral("All files (*);;Text files (*.txt);;Fortune files (*.fortune *.dat)");
    }

private:
    QuipFile& m_quips;
    QuipBox& m_quipBox;
    CurrentQuip& m_current;
    QuipEditor& m_editor;
    Dialogs& m_dialogs;
};

}  // namespace wittlet
