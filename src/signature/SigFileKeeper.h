#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace wittlet {

class Dialogs;
class FieldRows;
class Trace;
struct Fields;

// What a newly chosen signature file held before the program first rewrites it. The chosen file
// is the e-mail client's own signature, often written by hand: before anything replaces it, a
// copy is kept beside it, and when the fields are all empty its lines are offered as the fields.
//
// A copy is not made of a signature this program wrote itself: the file is recognised by
// comparing it with what the writers would compose from the fields in memory, with any quip in
// the quip line (plain text with LF or CR LF line ends, or RTF). Fields edited since the last
// write make the file look foreign; then one more copy is kept, which costs a little disk and
// loses nothing.
class SigFileKeeper {
public:
    // Lines longer than a mail line may be (998 characters) are cut when taken as fields.
    static constexpr int kLongestField = 998;

    SigFileKeeper(const Fields& fields, FieldRows& rows, Trace& trace, Dialogs& dialogs);

    // Before a chosen file becomes the signature file: keeps a copy of what it holds. False when
    // no copy could be made and the user would rather not use the file (nothing is stored then).
    bool keep(const QString& file);
    // After the choice is stored: offers the file's lines as the fields, at once once the fields
    // are shown, else when they are (the first start chooses before it reads the fields).
    void chosen(const QString& file);
    // The fields are read and shown: a choice made before that is offered now.
    void fieldsShown();

    // The name of the n-th copy of file (from 1): "<name>.before-wittlet", then "-2", "-3" ...
    static QString copyName(const QString& file, int n);
    // The copies of file kept so far.
    static QStringList copiesOf(const QString& file);
    // Whether bytes are a signature the writers would compose from the fields in memory.
    bool isOwnSignature(const QByteArray& bytes) const;
    // A line as a field can hold it: cut to kLongestField, a double quote made a single one, a
    // line break or other control character (but the tab) a space, and a character that
    // Windows-1252 cannot hold a question mark. *change says what was done, empty when nothing.
    static QString asField(const QString& line, QString* change);

private:
    bool allFieldsEmpty() const;
    bool holdsOwnSignature(const QString& file) const;
    void offerLines(const QString& file);
    std::optional<QString> makeCopy(const QString& file, QString* reason);

    const Fields& m_fields;
    FieldRows& m_rows;
    Trace& m_trace;
    Dialogs& m_dialogs;
    bool m_fieldsShown = false;
    QString m_pending;
};

}  // namespace wittlet
