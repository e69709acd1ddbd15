#pragma once

#include <QSet>
#include <QString>
#include <optional>

#include "fields/Fields.h"

namespace wittlet {

class Dialogs;
class QuipFile;
class SignatureList;
class SignatureOutput;
class Trace;

// Writes the signatures beside the first one, each with the quip the first was just written
// with and with its own fields. Each file is written as the first is (whole or not at all,
// through SafeSave), and before the first rewrite of a file that has no copy yet, a copy of
// what it held is kept beside it (<name>.before-wittlet). A file that cannot be written, or
// whose fields file is missing or no fields file, is skipped and the others are still written;
// the user hears of it once per file and cause, not at every write.
class AddedSignatures {
public:
    AddedSignatures(SignatureList& list, const Fields& fieldsInUse, const QuipFile& quips,
                    Trace& trace, Dialogs& dialogs, const SignatureOutput& output);

    // Every added signature with gQuip; the number of files written.
    int writeAll();

    // The fields of a fields file, or nothing with *reason saying why.
    static std::optional<Fields> readFields(const QString& fieldsFile, QString* reason);

private:
    // True when the signature may be rewritten: it has a copy of its old content, or none is
    // needed (the file is new or a copy exists already).
    bool keepCopy(const QString& file, QString* reason);
    void report(const QString& file, const QString& text);

    SignatureList& m_list;
    const Fields& m_fieldsInUse;
    const QuipFile& m_quips;
    Trace& m_trace;
    Dialogs& m_dialogs;
    const SignatureOutput& m_output;
    QSet<QString> m_reported;  // "file\ntext" of each failure the user was told of
};

}  // namespace wittlet
