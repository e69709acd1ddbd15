#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace wittlet {

class Dialogs;
class FieldRows;
class FileNumbers;
class Trace;
struct Fields;

// The fields file: reading it into memory (GetFields), showing the fields in the window's rows
// (ShowFields, which also converts the content of an old eight-field file), and writing memory
// back to it (SaveFields).
//
// The file is Windows-1252 text with CR LF line ends: sixteen lines of "flag","text" and a
// seventeenth with the quip flag (33 items), or the old format of eight lines (16 items). Any
// other number of items is not a fields file: then the fields-file chooser opens and
// tmrShowFields waits for it to close before the fields are loaded again.
class FieldsFile {
public:
    // The fields file in use until the settings name another one: fields.dat in the program
    // directory.
    static constexpr const char* kDefaultName = "fields.dat";

    FieldsFile(Fields& fields, FieldRows& rows, FileNumbers& fileNumbers, Trace& trace,
               Dialogs& dialogs, QTimer& tmrShowFields, const QString& programDir);

    void GetFields();
    void ShowFields();
    void SaveFields();

    // What is typed into the fields (or a box ticked) reaches the fields file in use this long
    // after the last change, so that a crash or a power cut loses no more than that.
    static constexpr int kTypedSaveDelay = 1000;
    // Runs kTypedSaveDelay after the last change of a field row; also a single shot.
    QTimer& typedSaveTimer() { return m_typedSave; }
    // The save of what was typed: SaveFields' safe write and its care for a file not read as a
    // fields file, without its trace lines, and only when the fields differ from what the file
    // got last. Nothing before the fields were first shown, nor while a reload is coming (it
    // decides what the fields are). A failure is told once, not at every pause in the typing.
    void saveTyped();
    // "Save Fields File As": the fields in memory written at once to path, through the same safe
    // write (a file there is replaced). False, with the reason, when it could not be written.
    bool saveAs(const QString& path, QString* reason);

private:
    // SaveFields' work; `traced` writes its trace lines, and tells every failure.
    void save(bool traced);
    void tell(const QString& text, bool always);
    void startWithEmptyFields();
    bool reloadPending() const;
    // Every flag and text in memory, in the order of the file.
    QStringList memory() const;
    QByteArray fileContent() const;
    void leaveAlone(const QString& path);
    void saveBesideUnread(const QString& path, bool traced);

    Fields& m_fields;
    FieldRows& m_rows;
    FileNumbers& m_fileNumbers;
    Trace& m_trace;
    Dialogs& m_dialogs;
    QTimer& m_tmrShowFields;
    bool m_firstRead = true;
    // Set only when the last GetFields read an old-format file: the conversion that ShowFields
    // runs then must not run after a failed read, nor on a file of eight items that is not a
    // fields file at all (LineNo is 8 in both cases).
    bool m_readOldFormat = false;
    // A file that exists but was not read as a fields file (not one, or unreadable). Until a
    // fields file is read, SaveFields leaves it alone instead of writing other fields over it.
    QString m_notToOverwrite;
    // The fields in memory when that file was left alone: what differs from them was typed since
    // and goes to a file of its own (m_savedInstead) instead of being dropped.
    QStringList m_memoryWhenLeft;
    bool m_leftBeforeShow = false;  // a file was left alone since the last ShowFields
    QString m_savedInstead;
    QString m_programDir;
    QTimer m_typedSave;
    // The fields as the file in use holds them since its last read or save; none before the
    // fields were first shown (memory then holds no file's fields).
    std::optional<QStringList> m_memoryInFile;
    QString m_lastToldQuietly;  // the last failure a typed save told
};

}  // namespace wittlet
