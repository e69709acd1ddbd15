#include "SettingsFile.h"

#include <QList>
#include <QStringDecoder>

namespace wittlet {
namespace {

const QByteArray kBom("\xEF\xBB\xBF");

bool isHexDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One line of the file as QSettings reads it: a line that ends in an unescaped backslash goes on
// in the next. raw is the text as it stands, line ends included, so the lines joined give the
// file back; content is the line's text without the line ends and the joining backslashes.
struct IniLine {
    QByteArray raw;
    QByteArray content;
};

QList<IniLine> linesOf(const QByteArray& file)
{
    QList<IniLine> lines;
    bool continued = false;
    qsizetype from = 0;
    while (from < file.size()) {
        const qsizetype end = file.indexOf('\n', from);
        const qsizetype next = end < 0 ? file.size() : end + 1;
        const QByteArray raw = file.mid(from, next - from);
        QByteArray content = raw;
        while (content.endsWith('\n') || content.endsWith('\r')) content.chop(1);
        qsizetype backslashes = 0;
        while (backslashes < content.size() && content.at(content.size() - 1 - backslashes) == '\\')
            ++backslashes;
        const bool goesOn = backslashes % 2 == 1 && end >= 0;
        if (goesOn) content.chop(1);
        if (continued) {
            lines.last().raw += raw;
            lines.last().content += content;
        } else {
            lines << IniLine{raw, content};
        }
        continued = goesOn;
        from = next;
    }
    return lines;
}

// The line end of a line's last part.
QByteArray lineEndOf(const QByteArray& raw)
{
    qsizetype at = raw.size();
    while (at > 0 && (raw.at(at - 1) == '\n' || raw.at(at - 1) == '\r')) --at;
    return raw.mid(at);
}

// A section header's name, or a null array for any other line.
QByteArray sectionOf(const QByteArray& trimmed)
{
    if (!trimmed.startsWith('[') || !trimmed.endsWith(']')) return QByteArray();
    return trimmed.mid(1, trimmed.size() - 2);
}

// The key of a "key=value" line, or a null array for a comment or any other line.
QByteArray keyOf(const QByteArray& content, qsizetype* equals = nullptr)
{
    const QByteArray trimmed = content.trimmed();
    if (trimmed.startsWith(';') || trimmed.startsWith('#')) return QByteArray();
    const qsizetype at = content.indexOf('=');
    if (at < 0) return QByteArray();
    if (equals) *equals = at;
    return content.left(at).trimmed();
}

// A value as it stands in the file, read as one text: quotes group, backslash escapes as
// QSettings knows them, unquoted spaces at either end dropped, and a comma outside quotes is
// just a comma.
QString decodeValueOf(const QByteArray& raw)
{
    // A U+FEFF at the start of a value is part of it, not a byte order mark to drop.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8.decode(raw);
    QString value;
    qsizetype keptTo = 0;  // value's length up to the last character that is not unquoted space
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            keptTo = value.size();
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) break;  // a comment to the end of the line
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar e = text.at(++i);
            switch (e.unicode()) {
            case 'a': value += QChar(7); break;
            case 'b': value += QChar(8); break;
            case 'f': value += QChar(12); break;
            case 'n': value += QChar(10); break;
            case 'r': value += QChar(13); break;
            case 't': value += QChar(9); break;
            case 'v': value += QChar(11); break;
            case 'x': {
                char32_t code = 0;
                while (i + 1 < text.size() && isHexDigit(text.at(i + 1).unicode()))
                    code = code * 16 + char32_t(QString(text.at(++i)).toUInt(nullptr, 16));
                value += QChar(char16_t(code));
                break;
            }
            default: value += e; break;
            }
            keptTo = value.size();
            continue;
        }
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (!value.isEmpty()) value += c;  // kept only if more text follows
            continue;
        }
        value += c;
        keptTo = value.size();
    }
    value.truncate(keptTo);
    if (value.startsWith(QLatin1String("@@"))) value.remove(0, 1);
    return value;
}

}  // namespace

QString SettingsFile::decodeValue(const QByteArray& raw)
{
    return decodeValueOf(raw);
}

QMap<QString, QString> SettingsFile::read(const QByteArray& file)
{
    QMap<QString, QString> values;
    QString section;
    const QByteArray body = file.startsWith(kBom) ? file.mid(kBom.size()) : file;
    for (const IniLine& line : linesOf(body)) {
        const QByteArray name = sectionOf(line.content.trimmed());
        if (!name.isNull()) {
            section = QString::fromUtf8(name);
            continue;
        }
        qsizetype equals = 0;
        const QByteArray key = keyOf(line.content, &equals);
        if (key.isEmpty()) continue;
        values.insert(section + QLatin1Char('/') + QString::fromUtf8(key),
                      decodeValueOf(line.content.mid(equals + 1)));
    }
    return values;
}

QByteArray SettingsFile::encodeValue(const QString& value)
{
    // A leading @ marks QSettings' own types; a doubled one is a plain @.
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    QByteArray out;
    bool quote = false;
    bool escapeHex = false;  // a hex digit right after \x.. would be read as part of it
    for (const char32_t c : text.toUcs4()) {
        if (c == ',' || c == ';' || c == '=') quote = true;
        if (escapeHex && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        escapeHex = false;
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case 7: out += "\\a"; break;
        case 8: out += "\\b"; break;
        case 9: out += "\\t"; break;
        case 10: out += "\\n"; break;
        case 11: out += "\\v"; break;
        case 12: out += "\\f"; break;
        case 13: out += "\\r"; break;
        default:
            // U+FEFF as it stands would be taken for a byte order mark and dropped by a reader
            // that decodes the value on its own.
            if (c < 0x20 || c == 0xFEFF) {
                out += "\\x" + QByteArray::number(uint(c), 16);
                escapeHex = true;
            } else {
                out += QString::fromUcs4(&c, 1).toUtf8();
            }
        }
    }
    if (out.startsWith(' ') || out.endsWith(' ')) quote = true;
    return quote ? '"' + out + '"' : out;
}

QByteArray SettingsFile::withValue(const QByteArray& file, const QString& section,
                                   const QString& key, const QString& value)
{
    const QByteArray wantedSection = section.toUtf8();
    const QByteArray wantedKey = key.toUtf8();
    const QByteArray entry = wantedKey + '=' + encodeValue(value);
    // A byte order mark is not part of the first line: a first section behind it is found.
    const bool bom = file.startsWith(kBom);
    QList<IniLine> lines = linesOf(bom ? file.mid(kBom.size()) : file);
    bool inSection = false;
    bool found = false;
    qsizetype lastOfSection = -1;  // the section's last line that is not blank
    for (qsizetype i = 0; i < lines.size(); ++i) {
        IniLine& line = lines[i];
        const QByteArray name = sectionOf(line.content.trimmed());
        if (!name.isNull()) {
            inSection = name == wantedSection;
            if (inSection) lastOfSection = i;
            continue;
        }
        if (!inSection) continue;
        if (!line.content.trimmed().isEmpty()) lastOfSection = i;
        if (keyOf(line.content) == wantedKey) {
            line.raw = entry + lineEndOf(line.raw);
            found = true;
        }
    }
    if (!found && lastOfSection >= 0) {
        IniLine& last = lines[lastOfSection];
        if (!last.raw.endsWith('\n')) last.raw += '\n';
        lines.insert(lastOfSection + 1, IniLine{entry + '\n', entry});
    }
    QByteArray result = bom ? kBom : QByteArray();
    for (const IniLine& line : lines) result += line.raw;
    if (!found && lastOfSection < 0) {
        // A new section ends the file, after a blank line as QSettings separates them.
        const bool empty = result.isEmpty() || result == kBom;
        if (!empty && !result.endsWith('\n')) result += '\n';
        if (!empty) result += '\n';
        result += '[' + wantedSection + "]\n" + entry + '\n';
    }
    return result;
}

}  // namespace wittlet
