#include "HtmlSignature.h"

namespace wittlet {
namespace {

const QString kBreak = QStringLiteral("<br>");

// C0 and C1 control characters, but the tab: HTML reads them as errors, XML refuses them.
bool isForbiddenControl(char16_t c)
{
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
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            html += kBreak;
            afterSpace = true;
            continue;
        }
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
            if (!isForbiddenControl(c)) html += QChar(c);
        }
    }
    return html;
}

QString HtmlSignature::fragment(const QStringList& lines, const QString& lineEnd)
{
    if (lines.isEmpty()) return QString();
    return lines.join(kBreak + lineEnd) + lineEnd;
}

}  // namespace wittlet
