#include "SigFileKeeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

#include "fields/FieldItems.h"
#include "fields/FieldRows.h"
#include "fields/Fields.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/FileGuard.h"
#include "platform/SafeSave.h"
#include "signature/HtmlSignature.h"
#include "signature/SignatureOutput.h"
#include "trouble/Trace.h"

namespace wittlet {
namespace {

struct KeeperText {
    Q_DECLARE_TR_FUNCTIONS(SigFileKeeper)
};

const QString kCopySuffix = QStringLiteral(".before-wittlet");
// Enough bytes for the longest field in UTF-8, its CR and the one character that shows the line
// was longer.
constexpr qint64 kLineBytes = qint64(SigFileKeeper::kLongestField + 1) * 4 + 1;
// The part of an HTML signature whose text is offered as fields: far more than sixteen lines of
// markup need.
constexpr qint64 kHtmlBytes = 256 * 1024;

// The first lines of a file, each without its line end. A line longer than a field may be is
// read only as far as a field can use it; *more tells whether lines follow the last one read.
QList<QByteArray> firstLines(const QString& path, int count, bool* more)
{
    QList<QByteArray> lines;
    *more = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return lines;
    while (!file.atEnd()) {
        if (lines.size() == count) {
            *more = true;
            break;
        }
        QByteArray line = file.readLine(kLineBytes + 1);
        if (!line.endsWith('\n')) {
            // The rest of a long line is of no use; a field holds its beginning.
            for (QByteArray rest = line; !rest.endsWith('\n') && !file.atEnd();)
                rest = file.readLine(64 * 1024);
        }
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        lines << line;
    }
    return lines;
}

// Texts from the file's bytes: UTF-8 where they are (a plain signature of this platform), else
// Windows-1252, which decodes every byte.
QStringList decodeLines(QList<QByteArray> lines)
{
    if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF")) lines.first().remove(0, 3);
    bool utf8 = true;
    for (const QByteArray& line : lines) {
        QStringDecoder decoder(QStringConverter::Utf8);
        // A line read only in part may end inside a character: that end is cut anyway.
        QByteArray whole = line;
        if (whole.size() >= kLineBytes - 1) {
            while (!whole.isEmpty() && (uchar(whole.back()) & 0xC0) == 0x80) whole.chop(1);
            if (!whole.isEmpty() && uchar(whole.back()) >= 0xC0) whole.chop(1);
        }
        const QString decoded = decoder.decode(whole);  // the decoder works when read
        if (decoder.hasError()) {
            utf8 = false;
            break;
        }
    }
    QStringList texts;
    for (const QByteArray& line : lines)
        texts << (utf8 ? QString::fromUtf8(line) : Cp1252::decode(line));
    return texts;
}

bool sameContent(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    if (fa.size() != fb.size()) return false;
    while (!fa.atEnd()) {
        const QByteArray chunk = fa.read(64 * 1024);
        if (chunk.isEmpty() || chunk != fb.read(chunk.size())) return false;
    }
    return fb.atEnd();
}

}  // namespace

SigFileKeeper::SigFileKeeper(const Fields& fields, FieldRows& rows, Trace& trace, Dialogs& dialogs)
    : m_fields(fields), m_rows(rows), m_trace(trace), m_dialogs(dialogs)
{
}

QString SigFileKeeper::copyName(const QString& file, int n)
{
    return n <= 1 ? file + kCopySuffix : file + kCopySuffix + QLatin1Char('-') + QString::number(n);
}

QStringList SigFileKeeper::copiesOf(const QString& file)
{
    const QFileInfo info(file);
    const QString base = info.fileName() + kCopySuffix;
    static const QRegularExpression number(QStringLiteral("\\A-[0-9]+\\z"));
    QStringList copies;
    const QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == base ||
            (name.startsWith(base) && number.match(name.mid(base.size())).hasMatch()))
            copies << dir.filePath(name);
    }
    return copies;
}

bool SigFileKeeper::isOwnSignature(const QByteArray& bytes) const
{
    // No signature the writers compose is larger than its fields and the longest quip allow.
    qsizetype largest = 1024 + 250 * 4;
    QStringList lines;  // patterns, in the writers' order; the quip line takes any quip
    auto field = [&](int n) {
        if (!m_fields.isEnabled(n)) return;
        largest += m_fields.text(n).size() * 4 + 8;
        lines << QRegularExpression::escape(m_fields.text(n));
    };
    for (int n = 1; n <= 8; ++n) field(n);
    if (m_fields.quipEnabled()) lines << QStringLiteral(">> [\\s\\S]* <<");
    for (int n = 9; n <= Fields::kCount; ++n) field(n);
    if (bytes.size() > largest) return false;

    const QString lineEnd = QStringLiteral("\\r?\\n");
    QString plain = QStringLiteral("\\A");
    QString rtf = QStringLiteral("\\A") +
                  QRegularExpression::escape(QLatin1String(SignatureOutput::kRtfHeader)) + lineEnd +
                  QRegularExpression::escape(QLatin1String(SignatureOutput::kRtfOpening)) + lineEnd;
    for (const QString& line : std::as_const(lines)) {
        plain += line + lineEnd;
        rtf += line + QStringLiteral("\\\\par") + lineEnd;
    }
    plain += QStringLiteral("\\z");
    rtf += QRegularExpression::escape(QLatin1String(SignatureOutput::kRtfClosing)) + lineEnd +
           QRegularExpression::escape(QLatin1String(SignatureOutput::kRtfEnd)) + lineEnd +
           QStringLiteral("\\z");

    QStringList texts{Cp1252::decode(bytes)};
    QStringDecoder system(QStringConverter::System);
    const QString decoded = system.decode(bytes);
    if (!system.hasError()) texts << decoded;
    for (const QString& pattern : {plain, rtf}) {
        const QRegularExpression re(pattern);
        for (const QString& text : std::as_const(texts))
            if (re.match(text).hasMatch()) return true;
    }
    return false;
}

bool SigFileKeeper::holdsOwnSignature(const QString& file) const
{
    // A larger file is no signature of ours; it is not read whole for the comparison.
    if (QFileInfo(file).size() > 1024 * 1024) return false;
    QFile in(file);
    return in.open(QIODevice::ReadOnly) && isOwnSignature(in.readAll());
}

QString SigFileKeeper::asField(const QString& line, QString* change)
{
    QStringList changes;
    QString text = line;
    if (text.size() > kLongestField) {
        qsizetype at = kLongestField;
        if (text.at(at - 1).isHighSurrogate()) --at;  // never half a character
        text.truncate(at);
        changes << KeeperText::tr("cut to %1 characters").arg(kLongestField);
    }
    QString out;
    out.reserve(text.size());
    bool quote = false;
    bool control = false;
    bool foreign = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            out += QLatin1Char('\'');
            quote = true;
        } else if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
            out += QLatin1Char(' ');
            control = true;
        } else if (!Cp1252::canEncode(c)) {
            out += QLatin1Char('?');
            foreign = true;
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;  // one character, one question mark
        } else {
            out += c;
        }
    }
    if (quote) changes << KeeperText::tr("a double quote made a single one");
    if (control) changes << KeeperText::tr("a control character made a space");
    if (foreign)
        changes << KeeperText::tr("a character that Windows-1252 cannot hold made a question mark");
    if (change) *change = changes.join(QStringLiteral("; "));
    return out;
}

bool SigFileKeeper::keep(const QString& file)
{
    const QFileInfo info(file);
    // Nothing to keep in a file that is not there or empty; a folder, a device or a pipe is no
    // signature to copy (and a copy of a device would never end).
    if (!info.isFile() || info.size() == 0) return true;

    const qint64 size = info.size();
    if (holdsOwnSignature(file)) {
        m_trace.line(TraceLevel::SigFileForm, 2,
                     QStringLiteral("Signature file written by Wittlet: no copy kept."));
        return true;
    }
    for (const QString& copy : copiesOf(file)) {
        if (QFileInfo(copy).size() == size && sameContent(copy, file)) {
            m_trace.line(TraceLevel::SigFileForm, 2,
                         QStringLiteral("Signature file already kept as ") + copy);
            return true;
        }
    }

    QString reason;
    if (const auto copy = makeCopy(file, &reason)) {
        m_trace.line(TraceLevel::SigFileForm, 2,
                     QStringLiteral("Kept a copy of the signature file: ") + *copy);
        return true;
    }
    m_trace.line(TraceLevel::SigFileForm, 2,
                 QStringLiteral("No copy of the signature file kept: ") + reason);
    const MsgResult answer = m_dialogs.message(
        KeeperText::tr("Wittlet cannot keep a copy of the signature file %1: %2\n\nThe next "
                       "signature write replaces what it holds. Use it all the same?")
            .arg(QDir::toNativeSeparators(file), reason),
        MsgStyle::YesNo | MsgStyle::Exclamation, QString());
    return answer == MsgResult::Yes;
}

std::optional<QString> SigFileKeeper::makeCopy(const QString& file, QString* reason)
{
    // Read without waiting, and only a regular file: the name may lead elsewhere by now.
    QByteArray bytes;
    int mode = -1;
    if (!readRegularFile(file, kLargestFieldsFile, &bytes, &mode, reason)) return std::nullopt;
    // A copy is whole or absent, keeps the original's mode, and never replaces a file: a copy
    // kept earlier, or one that appears meanwhile, stays, and the next free number is tried.
    for (int n = 1; n < 10000; ++n) {
        const QString name = copyName(file, n);
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) continue;
        if (saveNewFile(name, bytes, reason, mode)) return name;
        if (!QFileInfo::exists(name)) return std::nullopt;
    }
    *reason = KeeperText::tr("no free name for a copy");
    return std::nullopt;
}

void SigFileKeeper::chosen(const QString& file)
{
    if (m_fieldsShown)
        offerLines(file);
    else
        m_pending = file;
}

void SigFileKeeper::fieldsShown()
{
    m_fieldsShown = true;
    if (!m_pending.isEmpty()) offerLines(std::exchange(m_pending, QString()));
}

bool SigFileKeeper::allFieldsEmpty() const
{
    for (int n = 1; n <= Fields::kCount; ++n)
        if (!m_fields.text(n).isEmpty()) return false;
    return true;
}

void SigFileKeeper::offerLines(const QString& file)
{
    const QFileInfo info(file);
    if (!allFieldsEmpty() || !info.isFile() || info.size() == 0) return;
    if (holdsOwnSignature(file)) return;  // its lines are the fields already, or were
    bool more = false;
    QStringList lines = decodeLines(firstLines(file, Fields::kCount, &more));
    // An RTF document's lines are markup, not the lines of the signature.
    if (lines.isEmpty() || lines.first().startsWith(QLatin1String("{\\rtf"))) return;
    // Nor are an HTML signature's: what it shows is offered instead, a line each.
    if (HtmlSignature::isHtml(lines.join(QLatin1Char('\n')))) {
        QFile html(file);
        if (!html.open(QIODevice::ReadOnly)) return;
        QList<QByteArray> all = html.read(kHtmlBytes).split('\n');
        for (QByteArray& line : all)
            if (line.endsWith('\r')) line.chop(1);
        lines = HtmlSignature::textLines(decodeLines(all).join(QLatin1Char('\n')));
        more = lines.size() > Fields::kCount;
        lines = lines.mid(0, Fields::kCount);
        if (lines.isEmpty()) return;
    }
    if (std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.isEmpty(); }))
        return;

    QString question =
        KeeperText::tr(
            "The fields are empty. Take the lines of your signature file as the fields?") +
        QStringLiteral("\n\n") + QDir::toNativeSeparators(file);
    if (more)
        question +=
            QStringLiteral("\n\n") +
            KeeperText::tr("Only its first %1 lines fit into the fields.").arg(Fields::kCount);
    if (m_dialogs.message(question, MsgStyle::YesNo | MsgStyle::Question, QString()) !=
        MsgResult::Yes)
        return;

    QStringList changes;
    for (int row = 1; row <= Fields::kCount; ++row) {
        if (row > lines.size()) {
            m_rows.setChecked(row, false);  // the signature is the file's lines, nothing more
            continue;
        }
        QString change;
        m_rows.setText(row, asField(lines.at(row - 1), &change));
        m_rows.setChecked(row, true);
        if (!change.isEmpty()) changes << KeeperText::tr("Field %1: %2").arg(row).arg(change);
    }
    m_trace.line(
        TraceLevel::SigFileForm, 2,
        QStringLiteral("Signature file lines taken as fields:") + Trace::num(lines.size()));
    if (!changes.isEmpty())
        m_dialogs.message(KeeperText::tr("Some lines could not go into the fields as they stood:") +
                              QLatin1Char('\n') + changes.join(QLatin1Char('\n')),
                          MsgStyle::Information, QString());
}

}  // namespace wittlet
