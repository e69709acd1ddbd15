#pragma once

#include <QString>
#include <QStringList>

namespace wittlet {

class SignatureOutput;
struct AddedSignature;
struct Fields;
struct QuipRecord;
struct SignatureSettings;

// What the quip list shows of the signature for a quip: the text that the next write would put
// into the signature file (the plain-text form for an RTF or HTML signature, marked as such),
// and the hints of the long-standing convention for signatures: at most 4 lines, none wider than
// 80 columns.
struct SignaturePreview {
    static constexpr int kMostLines = 4;
    static constexpr int kMostColumns = 80;

    QString text;        // as the plain-text writer forms it, line ends the platform's
    QString formatNote;  // empty for a plain-text signature
    QString fileNote;    // which signature file the preview is of
    int lines = 0;
    int widestLine = 0;  // 1-based; 0 for no line
    int widestColumns = 0;
    QStringList hints;

    static SignaturePreview of(const SignatureOutput& output, const SignatureSettings& sig,
                               const QuipRecord& quip);
    // An added signature: what its next write would put into it, with its own fields file (read
    // anew) or the fields in use. A fields file that does not read leaves the text empty and
    // says why, as the write would skip the file.
    static SignaturePreview ofAdded(const SignatureOutput& output, const AddedSignature& entry,
                                    const Fields& fieldsInUse, const QuipRecord& quip);

    // The columns a line takes in a mail reader's fixed-pitch view: a tab runs to the next
    // multiple of 8, a character beyond the Basic Multilingual Plane is one, a combining mark
    // and a zero-width character none, and a wide East Asian character two.
    static int columns(const QString& line);
    // The lines of a signature text, without its last line end.
    static QStringList linesOf(const QString& text);

private:
    // Counts the lines and columns of the text and gives the hints.
    void measure();
};

}  // namespace wittlet
