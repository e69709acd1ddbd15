#include "SignatureOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringEncoder>

#include "fields/Fields.h"
#include "platform/Clipboard.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/FileNumbers.h"
#include "platform/SafeSave.h"
#include "quips/QuipFile.h"
#include "signature/HtmlSignature.h"
#include "signature/SignatureSettings.h"
#include "trouble/Trace.h"
#include "trouble/TraceScope.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct SignatureOutputText {
    Q_DECLARE_TR_FUNCTIONS(SignatureOutput)
};
}  // namespace

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
#ifdef Q_OS_WIN
constexpr bool kPlatformEndsInCrLf = true;
#else
constexpr bool kPlatformEndsInCrLf = false;
#endif

// A quip may hold a line break, stored as CR LF: in text for this platform that line ends the
// platform's way too.
QString inPlatformLines(QString text)
{
    if (!kPlatformEndsInCrLf) text.replace(kLineEnd, QStringLiteral("\n"));
    return text;
}

// In RTF a backslash and the braces are markup: written as they are, a field such as
// "C:\Users {x}" would reach the reader as control words and groups (and a field could slip any
// control word into the mail program). They are escaped; every other character stays as it is,
// the Windows-1252 bytes raw as the header declares, so a text without them is written unchanged.
QString rtfText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') out += u'\\';
        out += c;
    }
    return out;
}

TraceLevel levelOf(bool rtf)
{
    return rtf ? TraceLevel::WriteSigRTF : TraceLevel::WriteSig;
}

}  // namespace

QString SignaturePart::traceText() const
{
    if (field == 0)
        return enabled ? QStringLiteral("Quip: ") + text : QStringLiteral("Quip field not enabled");
    const QString name = QStringLiteral("Text field ") + QString::number(field);
    return enabled ? name + QStringLiteral(": ") + text : name + QStringLiteral(" not enabled");
}

std::array<SignaturePart, 17> composeSignature(const Fields& fields, const QuipRecord& quip)
{
    std::array<SignaturePart, 17> parts;
    size_t at = 0;
    auto field = [&](int n) {
        parts[at++] = SignaturePart{n, fields.isEnabled(n), fields.text(n)};
    };
    for (int n = 1; n <= 8; ++n) field(n);
    parts[at++] = SignaturePart{0, fields.quipEnabled(),
                                QStringLiteral(">> ") + quip.trimmed() + QStringLiteral(" <<")};
    for (int n = 9; n <= Fields::kCount; ++n) field(n);
    return parts;
}

SignatureOutput::SignatureOutput(QuipFile& quips, const Fields& fields,
                                 const SignatureSettings& sig, Trace& trace, Dialogs& dialogs,
                                 Clipboard& clipboard, FileNumbers& fileNumbers,
                                 const QString& crLf, std::function<void()> endProgram)
    : m_quips(quips),
      m_fields(fields),
      m_sig(sig),
      m_trace(trace),
      m_dialogs(dialogs),
      m_clipboard(clipboard),
      m_fileNumbers(fileNumbers),
      m_crLf(crLf),
      m_endProgram(std::move(endProgram))
{
}

void SignatureOutput::setWriteHandlers(std::function<void()> writeBegun,
                                       std::function<void()> writeFailed)
{
    m_writeBegun = std::move(writeBegun);
    m_writeFailed = std::move(writeFailed);
}

bool SignatureOutput::WriteSig()
{
    return write(Format::Plain);
}

bool SignatureOutput::WriteSigRTF()
{
    return write(Format::Rtf);
}

bool SignatureOutput::writeSignature()
{
    if (!writeFirst()) return false;
    if (m_afterWrite) m_afterWrite();
    return true;
}

bool SignatureOutput::writeFirst()
{
    if (m_sig.htmlFormat) return write(Format::Html);
    return m_sig.gRtfFormat ? WriteSigRTF() : WriteSig();
}

SignatureOutput::Format SignatureOutput::formatOf(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
        fileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return Format::Html;
    return fileName.endsWith(QLatin1String("rtf")) ? Format::Rtf : Format::Plain;
}

QByteArray SignatureOutput::fileBytes(Format format, const std::array<SignaturePart, 17>& parts,
                                      const QString& platformLineEnd)
{
    const QString text = fileText(format, parts, platformLineEnd);
    // The RTF document declares Windows-1252; an HTML signature is UTF-8, whatever the
    // platform's encoding; the plain text is read by other programs of this platform in its own
    // encoding.
    if (format == Format::Rtf) return Cp1252::encode(text);
    if (format == Format::Html) return text.toUtf8();
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

bool SignatureOutput::write(Format format)
{
    const bool rtf = format == Format::Rtf;
    const TraceLevel level = levelOf(rtf);
    const TraceScope traced(m_trace, level);

    // The quip file and the signature file take turns under one file number.
    m_quips.closeQuip();
    m_trace.line(level, 4, QStringLiteral("Closed gFileNum") + Trace::num(m_quips.gFileNum));

    if (!m_sig.defined()) {
        m_dialogs.message(
            SignatureOutputText::tr("Can't write to Signature file; path or name invalid."),
            MsgStyle::Exclamation, SignatureOutputText::tr("Error in registry setting:"));
        // The end routine quits the help before the program ends.
        m_trace.line(
            level, 4,
            QStringLiteral("Bad Sig file path or file name,") + QStringLiteral(" shutting down."));
        m_endProgram();
        return false;
    }

    if (m_writeBegun) m_writeBegun();
    m_quips.gFileNum = m_fileNumbers.take();
    const QString target = m_sig.gSigFilePath + m_sig.gSigFileName;

    // The whole file is written beside the old one and takes its place in one step, so a crash
    // or a full disk leaves the old signature, never half of the new one.
    SafeSave file(QDir::fromNativeSeparators(target));
    if (!file.open()) {
        m_fileNumbers.release(m_quips.gFileNum);
        reportUnwritable(format, target, file.errorString());
        return true;
    }
    m_trace.line(level, 4, QStringLiteral("Opened sigfile."));
    m_trace.line(
        level, 3,
        QStringLiteral("Sigfile path and name: ") + m_sig.gSigFilePath + m_sig.gSigFileName);

    const std::array<SignaturePart, 17> parts = composeSignature(m_fields, m_quips.gQuip);
    for (const SignaturePart& part : parts) {
        if (part.enabled && part.field == 0 && m_trace.BeepOnQuip) m_dialogs.beep();
        m_trace.line(level, 4, part.traceText());
    }
    const QByteArray bytes = fileBytes(format, parts, platformLineEnd());
    file.write(bytes);
    const bool written = file.commit();
    m_fileNumbers.release(m_quips.gFileNum);
    if (written)
        m_trace.line(level, 4, QStringLiteral("Closed sigfile."));
    else
        reportUnwritable(format, target, file.errorString());

    return true;
}

QString SignatureOutput::fileText(Format format, const std::array<SignaturePart, 17>& parts,
                                  const QString& platformEnd)
{
    const bool rtf = format == Format::Rtf;
    const bool html = format == Format::Html;
    const QString lineEnd = rtf ? QStringLiteral("\\par") + kLineEnd : platformEnd;
    QString text;
    QStringList htmlLines;
    if (rtf) text += QLatin1String(kRtfHeader) + kLineEnd + QLatin1String(kRtfOpening) + kLineEnd;
    for (const SignaturePart& part : parts) {
        if (!part.enabled) continue;
        if (html)
            htmlLines << HtmlSignature::line(part.text);
        else
            text += (rtf ? rtfText(part.text) : inPlatformLines(part.text)) + lineEnd;
    }
    if (rtf) text += QLatin1String(kRtfClosing) + kLineEnd + QLatin1String(kRtfEnd) + kLineEnd;
    // An HTML signature is UTF-8, whatever the platform's encoding, and its lines end the
    // platform's way.
    if (html) text = HtmlSignature::fragment(htmlLines, platformEnd);
    return text;
}

QString SignatureOutput::plainText(const QuipRecord& quip) const
{
    return fileText(Format::Plain, composeSignature(m_fields, quip), platformLineEnd());
}

void SignatureOutput::reportUnwritable(Format format, const QString& path, const QString& reason)
{
    // Nothing was written: the old signature stays, the program goes on, and the picture of a
    // write does not linger.
    if (m_writeFailed) m_writeFailed();
    m_trace.line(levelOf(format == Format::Rtf), 2,
                 QStringLiteral("Sigfile not written: ") + reason);
    m_dialogs.message(
        SignatureOutputText::tr("Can't write to the signature file %1: %2").arg(path, reason),
        MsgStyle::Exclamation, QString());
}

QString SignatureOutput::platformLineEnd() const
{
    // Text handed to other programs of this platform (the plain signature, the clipboard) ends
    // its lines the platform's way: text-mode mail programs show a stray ^M at each line of
    // CR LF. The RTF document keeps CR LF, as its readers expect everywhere.
    return kPlatformEndsInCrLf ? m_crLf : QStringLiteral("\n");
}

void SignatureOutput::CopyToClipBd()
{
    const TraceScope traced(m_trace, TraceLevel::CopyToClipBd);
    const QString lineEnd = platformLineEnd();
    QString text = QStringLiteral("--") + lineEnd;
    for (const SignaturePart& part : composeSignature(m_fields, m_quips.gQuip)) {
        if (part.enabled) text += inPlatformLines(part.text) + lineEnd;
        m_trace.line(TraceLevel::CopyToClipBd, 4, part.traceText());
    }
    m_clipboard.setText(text);
}

}  // namespace wittlet
