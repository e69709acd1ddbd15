/*
 * Turns signature text into HTML and back. line escapes one text, marking its line ends with <br>
 * and keeping runs of spaces, and fragment joins lines with <br> and a line end. isHtml guesses
 * from a text's opening whether it is markup, and textLines reduces markup to trimmed lines by
 * dropping hidden parts, turning block edges into line ends, removing tags and decoding
 * references.
 */
#include "HtmlSignature.h"

#include <QRegularExpression>

namespace wittlet {
namespace {

const QString kBreak = QStringLiteral("<br>");

// C0 and C1 control characters, but the tab: HTML reads them as errors, XML refuses them.
bool isForbiddenControl(char16_t c)
{
    // 0x7F is DEL and 0x80 to 0x9F the C1 block; the tab (0x09) passes, while 0x1B is dropped.
    return (c < 0x20 && c != u'\t') || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

}  // namespace

QString HtmlSignature::line(const QString& text)
{
    QString html;
    html.reserve(text.size() + text.size() / 4);
    bool afterSpace = true;  // a space at the start of a line would be dropped too
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || c == u'\n') {
            // A CR LF pair gives a single <br>, a lone CR or LF one each, so "a\r\n\nb" gives
            // "a<br><br>b".
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            html += kBreak;
            afterSpace = true;
            continue;
        }
        // Example: "a  b" gives "a &#160;b", the first space plain after a letter and the second a
        // no-break one.
        if (c == u' ') {
            // HTML folds a run of spaces into one: every space after another is a no-break one.
            html += afterSpace ? QStringLiteral("&#160;") : QStringLiteral(" ");
            afterSpace = true;
            continue;
        }
        afterSpace = false;
        switch (c) {
        case u'&': html += QStringLiteral("&amp;"); break;
        case u'<': html += QStringLiteral("&lt;"); break;
        case u'>': html += QStringLiteral("&gt;"); break;
        case u'"': html += QStringLiteral("&quot;"); break;
        case u'\'': html += QStringLiteral("&#39;"); break;
        default:
            // Forbidden controls are dropped, not escaped; every other character, non-ASCII too,
            // goes through as it is.
            if (!isForbiddenControl(c)) html += QChar(c);
        }
    }
    return html;
}

QString HtmlSignature::fragment(const QStringList& lines, const QString& lineEnd)
{
    if (lines.isEmpty()) return QString();
    // With "\r\n", the lines "a" and "b" give "a<br>\r\nb\r\n": the last line has no <br> but
    // still ends in the line end.
    return lines.join(kBreak + lineEnd) + lineEnd;
}

bool HtmlSignature::isHtml(const QString& text)
{
    const QString start = text.left(4096).trimmed().toLower();
    // A byte order mark is skipped by testing again without it; that second test sees only the
    // 4096 characters already taken.
    if (start.startsWith(QChar(0xFEFF))) return isHtml(start.mid(1));
    if (!start.startsWith(QLatin1Char('<'))) return false;
    static const QRegularExpression element(
        QStringLiteral("<(html|body|div|p|br|span|a|table|pre|font|b|i|!doctype)[\\s/>]"),
        QRegularExpression::CaseInsensitiveOption);
    // The name must be followed by white space, "/" or ">", so "<b>" counts and "<bold>" does not;
    // an opening comment counts alone.
    return element.match(text.left(65536)).hasMatch() || start.startsWith(QLatin1String("<!--"));
}

QStringList HtmlSignature::textLines(const QString& html)
{
    static const QRegularExpression hidden(
        QStringLiteral("<(head|style|script|title)\\b.*?</\\1\\s*>|<!--.*?-->"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(
        QStringLiteral("<br\\b[^>]*>|</(div|p|li|tr|h[1-6]|blockquote|pre|table)\\s*>|"
                       "<(p|div|tr|li|blockquote|table|h[1-6])\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("[ \\t\\r\\n\\f]+"));
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]+);"));

    QString text = html;
    // Hidden parts go first, so their text never becomes lines; each match ends at the first
    // closing tag of the same name.
    text.remove(hidden);
    text.replace(space, QStringLiteral(" "));  // HTML's own line ends are spaces
    // After the white space is folded, so these line ends are the only ones left.
    text.replace(breaks, QStringLiteral("\n"));
    text.remove(tag);

    // References last, so that a decoded "<" is text, not a tag.
    QString decoded;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded += QStringView(text).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString name = m.captured(1);
        char32_t code = 0;
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
            code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(QLatin1Char('#')))
            code = name.mid(1).toUInt();
        else if (name == QLatin1String("amp"))
            code = '&';
        else if (name == QLatin1String("lt"))
            code = '<';
        else if (name == QLatin1String("gt"))
            code = '>';
        else if (name == QLatin1String("quot"))
            code = '"';
        else if (name == QLatin1String("apos"))
            code = '\'';
        else if (name == QLatin1String("nbsp"))
            code = ' ';
        // Zero, a code past 0x10FFFF or a surrogate keeps the reference as written, so "&copy;" or
        // "&#55296;" stays unchanged.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            decoded += m.captured(0);  // a name not known here stays as written
        else
            decoded += QString::fromUcs4(&code, 1);
    }
    decoded += QStringView(text).mid(from);

    QStringList lines;
    for (const QString& line : decoded.split(QLatin1Char('\n'))) lines << line.trimmed();
    while (!lines.isEmpty() && lines.first().isEmpty()) lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // A block inside a block ends two at once: one empty line stands for them.
    for (qsizetype i = lines.size() - 1; i > 0; --i)
        if (lines.at(i).isEmpty() && lines.at(i - 1).isEmpty()) lines.removeAt(i);
    // Example: "<p>a</p><p>b</p>" becomes "\na\n\nb\n", splits into "", "a", "", "b", "" and ends
    // as "a", "", "b".
    return lines;
}

}  // namespace wittlet
