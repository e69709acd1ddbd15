#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace wittlet {

class ChooserView;
class Dialogs;
struct Fields;
class FieldsFile;
class FileNumbers;
class SettingsStore;
class Trace;

// The OK routines of the two fields-file choosers: frmSelectFieldsFile makes another existing
// fields file the one in use (the reload that follows reads it), frmSaveFieldsFile gives the
// fields in use a new location: they are written there at once, and saved there from then on.
class FieldsFileChoice {
public:
    FieldsFileChoice(Fields& fields, FieldsFile& fieldsFile, SettingsStore& settings, Trace& trace,
                     Dialogs& dialogs, FileNumbers& fileNumbers);

    // Why the fields may not be written to a file (one the program keeps or reads itself, a
    // signature, the sent mail), or nothing. Without it Save As refuses no file.
    using Refusal = std::function<std::optional<QString>(const QString& file)>;
    void setRefusal(Refusal refusal) { m_refusal = std::move(refusal); }

    // OK of frmSelectFieldsFile. Only a file of 16 or 33 items is accepted; the fields file in
    // use stays in use until then, also when the chosen file is missing or unreadable.
    void loadChosenFile(ChooserView& chooser);
    // OK of frmSaveFieldsFile. The fields in memory are written to the chosen file at once
    // (replacing a file there); only then does it become the file in use. When it may not or
    // cannot be written, a message says why, the chooser stays open and the file in use stays
    // in use.
    void saveToChosenFile(ChooserView& chooser);

private:
    void saveLocation(const QString& directory, const QString& name);

    Fields& m_fields;
    FieldsFile& m_fieldsFile;
    SettingsStore& m_settings;
    Trace& m_trace;
    Dialogs& m_dialogs;
    FileNumbers& m_fileNumbers;
    Refusal m_refusal;
};

}  // namespace wittlet
