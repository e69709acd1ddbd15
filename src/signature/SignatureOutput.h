#pragma once

#include <QString>
#include <array>
#include <functional>

namespace wittlet {

class Clipboard;
class Dialogs;
class FileNumbers;
class QuipFile;
class Trace;
struct Fields;
struct QuipRecord;
struct SignatureSettings;

// One place of the signature: field 1 to 16, or the quip line (field 0).
struct SignaturePart {
    int field = 0;
    bool enabled = false;  // the flag is exactly "1"
    QString text;          // the field's text as held, or ">> " trimmed quip " <<"

    // What the trace says of the place: written with its text, or not enabled.
    QString traceText() const;
};

// The seventeen places in the order every output writes them: fields 1 to 8, the quip, fields 9
// to 16. The cost depends only on the fields and the one quip, never on the collection.
std::array<SignaturePart, 17> composeSignature(const Fields& fields, const QuipRecord& quip);

// The three signature outputs: the plain-text file (WriteSig), the RTF file (WriteSigRTF) and
// the clipboard (CopyToClipBd).
class SignatureOutput {
public:
    static constexpr const char* kRtfHeader =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang4105{\\fonttbl {\\f0\\fnil\\fcharset0 Tahoma;}}";
    static constexpr const char* kRtfOpening = "\\uc1\\pard\\b\\f0\\fs17 --\\par";
    static constexpr const char* kRtfClosing = "\\b0\\par";
    static constexpr const char* kRtfEnd = "}";

    // endProgram is the end without ShutDown, for a signature file that is not defined.
    SignatureOutput(QuipFile& quips, const Fields& fields, const SignatureSettings& sig,
                    Trace& trace, Dialogs& dialogs, Clipboard& clipboard, FileNumbers& fileNumbers,
                    const QString& crLf, std::function<void()> endProgram);

    // Who shows a write (the tray icon's picture) hears when one begins, once the signature file
    // is known to be defined, and when one failed, before the failure is traced and told.
    void setWriteHandlers(std::function<void()> writeBegun, std::function<void()> writeFailed);

    // Each writer closes the quip file and leaves it closed; the caller opens it again. They
    // return false when the program has ended on the way (no signature file defined); then the
    // caller does nothing more.
    bool WriteSig();
    bool WriteSigRTF();
    // The signature write every caller uses: htmlFormat, then gRtfFormat, choose the writer.
    bool writeSignature();

    void CopyToClipBd();

    enum class Format { Plain, Rtf, Html };
    // The text that a write in this format puts into the signature file for these parts, before
    // it is encoded; lineEnd is the platform's. The writers and the quip list's preview both
    // use it, so the preview cannot drift from what is written.
    static QString fileText(Format format, const std::array<SignaturePart, 17>& parts,
                            const QString& lineEnd);
    // What the plain-text writer would put into the file for this quip with the fields as they
    // are now.
    QString plainText(const QuipRecord& quip) const;
    // A signature file's format by its name: RTF for a lower-case "rtf" ending, HTML for ".htm"
    // or ".html" in any case, else plain text.
    static Format formatOf(const QString& fileName);
    // The bytes of a signature file of that format with the enabled parts: fileText, encoded.
    static QByteArray fileBytes(Format format, const std::array<SignaturePart, 17>& parts,
                                const QString& platformLineEnd);
    QString platformLineEnd() const;

    // Runs after every signature write that did not end the program, with the quip just
    // written: the signatures beside the first are written with it.
    void setAfterWrite(std::function<void()> afterWrite) { m_afterWrite = std::move(afterWrite); }

private:
    bool writeFirst();
    bool write(Format format);
    void reportUnwritable(Format format, const QString& path, const QString& reason);

    QuipFile& m_quips;
    const Fields& m_fields;
    const SignatureSettings& m_sig;
    Trace& m_trace;
    Dialogs& m_dialogs;
    Clipboard& m_clipboard;
    FileNumbers& m_fileNumbers;
    const QString& m_crLf;
    std::function<void()> m_endProgram;
    std::function<void()> m_afterWrite;
    std::function<void()> m_writeBegun;
    std::function<void()> m_writeFailed;
};

}  // namespace wittlet
