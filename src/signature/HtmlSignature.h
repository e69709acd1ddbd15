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

    // Whether a file's text is HTML (it begins with a tag, a comment or a doctype, and holds an
    // element that a signature is made of): its lines are markup, not the signature's lines.
    static bool isHtml(const QString& text);
    // The text an HTML signature shows, a line each: the markup taken out (with what a style, a
    // script or the head holds), <br> and the ends of blocks (div, p, li, tr, headings) as line
    // ends, runs of white space as one space, references decoded; empty lines at either end left
    // out.
    static QStringList textLines(const QString& html);
};

}  // namespace wittlet
