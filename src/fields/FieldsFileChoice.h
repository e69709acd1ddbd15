#pragma once

#include <QString>

namespace wittlet {

class ChooserView;
class Dialogs;
struct Fields;
class FileNumbers;
class SettingsStore;
class Trace;

// The OK routines of the two fields-file choosers: frmSelectFieldsFile makes another existing
// fields file the one in use (the reload that follows reads it), frmSaveFieldsFile gives the
// fields in use a new location, where the next SaveFields writes them.
class FieldsFileChoice {
public:
    FieldsFileChoice(Fields& fields, SettingsStore& settings, Trace& trace, Dialogs& dialogs,
                     FileNumbers& fileNumbers);

    // OK of frmSelectFieldsFile. Only a file of 16 or 33 items is accepted; the fields file in
    // use stays in use until then, also when the chosen file is missing or unreadable.
    void loadChosenFile(ChooserView& chooser);
    // OK of frmSaveFieldsFile. No file is read, written or tested here.
    void saveToChosenFile(ChooserView& chooser);

private:
    void saveLocation(const QString& directory, const QString& name);

    Fields& m_fields;
    SettingsStore& m_settings;
    Trace& m_trace;
    Dialogs& m_dialogs;
    FileNumbers& m_fileNumbers;
};

}  // namespace wittlet
