#include "SettingsStore.h"

#include <QCoreApplication>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSettings>

#include "platform/Dialogs.h"
#include "platform/SafeSave.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct SettingsStoreText {
    Q_DECLARE_TR_FUNCTIONS(SettingsStore)
};
}  // namespace

namespace {

QString fullKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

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
QString decodeValue(const QByteArray& raw)
{
    const QString text = QString::fromUtf8(raw);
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

SettingsStore::SettingsStore()
{
#ifdef Q_OS_WIN
    m_settings = std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Wittlet"),
        QSettings::NativeFormat);
    m_ownFile = false;
#else
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Wittlet"), QStringLiteral("Wittlet"));
#ifdef Q_OS_DARWIN
    m_ownFile = false;  // the platform's preferences, not a file of ours
#endif
#endif
}

SettingsStore::SettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore()
{
    save();
}

double SettingsStore::number(const QString& text)
{
    // Not a function-local static: the exit handler that saves at the display's end reads
    // settings after such statics, built later than its registration, are destroyed.
    const QRegularExpression numeric(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!numeric.match(text).hasMatch()) return 0;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString SettingsStore::ReadSetting(const QString& section, const QString& key,
                                   const QString& defaultValue) const
{
    const QString k = fullKey(section, key);
    if (const auto it = m_written.constFind(k); it != m_written.cend()) return *it;
    const QVariant value = m_settings->value(k);
    if (!value.isValid()) return defaultValue;
    if (m_ownFile && value.typeId() == QMetaType::QStringList) {
        const QString raw = rawValue(section, key);
        if (!raw.isNull()) return raw;
    }
    return value.toString();
}

void SettingsStore::WriteSetting(const QString& section, const QString& key, const QString& value)
{
    const QString k = fullKey(section, key);
    m_written[k] = value;
    m_unsaved[k] = value;
}

void SettingsStore::reload()
{
    save();
    m_written = m_unsaved;
    m_settings->sync();
}

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}

QString SettingsStore::rawValue(const QString& section, const QString& key) const
{
    QFile file(fileName());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return QString();
    const QByteArray wantedSection = section.toUtf8();
    const QByteArray wantedKey = key.toUtf8();
    QByteArray current;
    QString value;  // the last line of the key counts, as for QSettings
    for (const IniLine& line : linesOf(file.readAll())) {
        const QByteArray name = sectionOf(line.content.trimmed());
        if (!name.isNull()) {
            current = name;
            continue;
        }
        qsizetype equals = 0;
        if (current == wantedSection && keyOf(line.content, &equals) == wantedKey)
            value = decodeValue(line.content.mid(equals + 1));
    }
    return value;
}

QByteArray SettingsStore::encodeValue(const QString& value)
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
            if (c < 0x20) {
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

QByteArray SettingsStore::withValue(const QByteArray& file, const QString& section,
                                    const QString& key, const QString& value)
{
    const QByteArray wantedSection = section.toUtf8();
    const QByteArray wantedKey = key.toUtf8();
    const QByteArray entry = wantedKey + '=' + encodeValue(value);
    QList<IniLine> lines = linesOf(file);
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
    QByteArray result;
    for (const IniLine& line : lines) result += line.raw;
    if (!found && lastOfSection < 0) {
        // A new section ends the file, after a blank line as QSettings separates them.
        if (!result.isEmpty() && !result.endsWith('\n')) result += '\n';
        if (!result.isEmpty()) result += '\n';
        result += '[' + wantedSection + "]\n" + entry + '\n';
    }
    return result;
}

bool SettingsStore::save(QString* reason)
{
    if (m_unsaved.isEmpty()) return true;
    QString why;
    bool saved = false;
    if (!m_ownFile) {
        for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it)
            m_settings->setValue(it.key(), *it);
        m_settings->sync();
        saved = m_settings->status() == QSettings::NoError;
        if (!saved) why = SettingsStoreText::tr("The settings store refused the change");
    } else {
        // The file as it stands now, so that nothing of it is lost; only a regular file is read
        // (SafeSave refuses anything else with its reason).
        const QString path = fileName();
        const QFileInfo info(path);
        QByteArray bytes;
        bool readable = true;
        if (info.isFile()) {
            QFile file(path);
            readable = file.open(QIODevice::ReadOnly);
            if (readable) bytes = file.readAll();
            readable = readable && file.error() == QFileDevice::NoError;
            if (!readable) why = file.errorString();
        } else if (!info.exists()) {
            QDir().mkpath(info.absolutePath());
        }
        if (readable) {
            for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it) {
                const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
                bytes = withValue(bytes, it.key().left(slash), it.key().mid(slash + 1), *it);
            }
            saved = saveWholeFile(path, bytes, &why);
        }
    }
    if (saved)
        m_unsaved.clear();
    else if (reason)
        *reason = why;
    return saved;
}

bool SettingsStore::save(Dialogs& dialogs)
{
    QString reason;
    if (save(&reason)) return true;
    dialogs.message(SettingsStoreText::tr("Can't save the settings to %1: %2")
                        .arg(QDir::toNativeSeparators(fileName()), reason),
                    MsgStyle::Exclamation, QString());
    return false;
}

}  // namespace wittlet
