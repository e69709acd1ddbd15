/*
 * Builds a plain-text preview of a signature, for the first signature or for an added one, and
 * measures it. Both builders make the text through SignatureOutput's own plain-text path, so the
 * preview is what the plain writer would produce. They then add a note on the file's real format
 * and on where the text goes, and call measure. measure counts the lines and finds the widest in
 * fixed-pitch columns, adding a hint for the user past kMostLines or kMostColumns.
 */
#include "SignaturePreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "quips/QuipFile.h"
#include "signature/AddedSignatures.h"
#include "signature/SignatureList.h"
#include "signature/SignatureOutput.h"
#include "signature/SignatureSettings.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct SignaturePreviewText {
    Q_DECLARE_TR_FUNCTIONS(SignaturePreview)
};

// The wide and full-width ranges of East Asian text, where a fixed-pitch view gives a character
// two columns.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

int SignaturePreview::columns(const QString& line)
{
    int width = 0;
    for (const char32_t c : line.toUcs4()) {
        if (c == U'\t') {
            // A tab moves to the next stop of eight columns: a width of 3 becomes 8, and a width
            // of 8 becomes 16.
            width = (width / 8 + 1) * 8;
            continue;
        }
        // Combining marks, format and control characters take no column of their own, so a letter
        // with a combining accent counts as one.
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
            category == QChar::Other_Format || category == QChar::Other_Control)
            continue;
        // Each other character counts two columns in the wide ranges above, else one.
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

QStringList SignaturePreview::linesOf(const QString& text)
{
    QString body = text;
    // CR LF is folded to LF so text with either line end splits the same way.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A final line end closes the last line rather than starting an empty one: "a\nb\n" gives two
    // lines.
    if (body.endsWith(QLatin1Char('\n'))) body.chop(1);
    // Empty text has no lines; splitting it would yield one empty line.
    if (body.isEmpty()) return {};
    return body.split(QLatin1Char('\n'));
}

namespace {
QString formatNoteOf(SignatureOutput::Format format)
{
    switch (format) {
    case SignatureOutput::Format::Html:
        return SignaturePreviewText::tr(
            "An HTML signature: shown here as plain text; the file holds it as HTML.");
    case SignatureOutput::Format::Rtf:
        return SignaturePreviewText::tr(
            "An RTF signature: shown here as plain text; the file holds it as RTF.");
    // Plain text needs no note, since the preview shows it as the file holds it.
    case SignatureOutput::Format::Plain: break;
    }
    return QString();
}
}  // namespace

SignaturePreview SignaturePreview::of(const SignatureOutput& output, const SignatureSettings& sig,
                                      const QuipRecord& quip)
{
    SignaturePreview preview;
    // The text is always the plain rendering, even when the file is RTF or HTML; formatNote tells
    // the user so.
    preview.text = output.plainText(quip);
    // Same precedence as the writer: htmlFormat wins over gRtfFormat.
    preview.formatNote = formatNoteOf(sig.htmlFormat   ? SignatureOutput::Format::Html
                                      : sig.gRtfFormat ? SignatureOutput::Format::Rtf
                                                       : SignatureOutput::Format::Plain);
    preview.fileNote =
        sig.defined()
            ? SignaturePreviewText::tr("The signature file %1 would hold:").arg(sig.filePath())
            : SignaturePreviewText::tr("No signature file is chosen yet. The signature would be:");
    preview.measure();
    return preview;
}

SignaturePreview SignaturePreview::ofAdded(const SignatureOutput& output,
                                           const AddedSignature& entry, const Fields& fieldsInUse,
                                           const QuipRecord& quip)
{
    SignaturePreview preview;
    const QString shown = QDir::toNativeSeparators(entry.file);
    std::optional<Fields> own;
    // An empty fieldsFile means the entry uses the fields in use.
    if (!entry.fieldsFile.isEmpty()) {
        QString reason;
        own = AddedSignatures::readFields(entry.fieldsFile, &reason);
        if (!own) {
            preview.fileNote =
                SignaturePreviewText::tr("The signature %1 is not written: %2.").arg(shown, reason);
            // The preview keeps empty text and is not measured, so it carries no line count and no
            // hints.
            return preview;
        }
    }
    preview.text = SignatureOutput::fileText(SignatureOutput::Format::Plain,
                                             composeSignature(own ? *own : fieldsInUse, quip),
                                             output.platformLineEnd());
    // The format comes from the entry's file name, so only a lower-case "rtf" ending gets the RTF
    // note.
    preview.formatNote = formatNoteOf(SignatureOutput::formatOf(QFileInfo(entry.file).fileName()));
    preview.fileNote = SignaturePreviewText::tr("The signature file %1 would hold:").arg(shown);
    preview.measure();
    return preview;
}

void SignaturePreview::measure()
{
    SignaturePreview& preview = *this;

    const QStringList textLines = linesOf(preview.text);
    preview.lines = int(textLines.size());
    // widestLine is 1-based for the user. Only a strictly wider line replaces it, so of equally
    // wide lines the first is named.
    for (int i = 0; i < textLines.size(); ++i) {
        const int width = columns(textLines.at(i));
        if (width > preview.widestColumns) {
            preview.widestColumns = width;
            preview.widestLine = i + 1;
        }
    }
    // Hints are added only past the limits; a signature of exactly kMostLines lines or
    // kMostColumns columns gets none.
    if (preview.lines > kMostLines)
        preview.hints << SignaturePreviewText::tr(
                             "The signature has %1 lines; signatures are best kept to %2.")
                             .arg(preview.lines)
                             .arg(kMostLines);
    if (preview.widestColumns > kMostColumns)
        preview.hints << SignaturePreviewText::tr(
                             "Line %1 is %2 columns wide; mail readers wrap lines wider than %3.")
                             .arg(preview.widestLine)
                             .arg(preview.widestColumns)
                             .arg(kMostColumns);
}

}  // namespace wittlet
