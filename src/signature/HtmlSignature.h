#pragma once

#include <QString>
#include <QStringList>

namespace wittlet {

// The signature as an HTML fragment, for mail programs that take an HTML signature file as it
// stands: one line of text per signature line, joined by <br>. Every character that HTML gives a
// meaning is written as a reference, so a field can never add markup (a script, a style, a
// link) to the mails it signs.
struct HtmlSignature {
    // One line of text as HTML: & < > " ' as references, its line breaks (CR LF, CR or LF) as
    // <br>, runs of spaces kept with no-break spaces, the control characters that neither HTML
    // nor XML allow in a document left out. The references are numeric, so an XML reader
    // takes the fragment too.
    static QString line(const QString& text);

    // The lines joined by <br> and lineEnd, the last one ended by lineEnd alone; empty for none.
    static QString fragment(const QStringList& lines, const QString& lineEnd);
};

}  // namespace wittlet
