#include "SignatureList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "fields/FieldItems.h"
#include "platform/FileGuard.h"
#include "platform/SettingsStore.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct SignatureListText {
    Q_DECLARE_TR_FUNCTIONS(SignatureList)
};

// Not a value a key can hold when it is there: tells a missing key from an empty one.
const QString kMissing = QStringLiteral("\x01missing");
// More entries than anyone keeps; a guard against a section edited into thousands of keys.
constexpr int kMostSlots = 10000;

bool readsAsPath(const QString& text)
{
    if (!QDir::isAbsolutePath(QDir::fromNativeSeparators(text))) return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// Whether a regular file reads as a fields file: the item count of either format, and every flag
// a "0" or a "1" (so that a signature of sixteen lines without commas is not taken for one).
bool readsAsFieldsFile(const QString& path)
{
    if (fileTypeOf(path) != FileType::Regular) return false;
    const FieldsFileBytes file = readFieldsFileBytes(QDir::fromNativeSeparators(path));
    if (!file.read) return false;
    const int count = countFieldItems(file.bytes);
    if (count != kOldFormatItems && count != kCurrentFormatItems) return false;
    const QStringList items = readFieldItems(file.bytes);
    // Flags stand at the even places, the quip flag (the last of the current format) too.
    for (qsizetype at = 0; at < items.size(); at += 2) {
        const QString& flag = items.at(at);
        if (flag != QLatin1String("0") && flag != QLatin1String("1")) return false;
    }
    return true;
}

// What the user reads when a file the program keeps, the sent-mail file or a file in the
// sent-mail folder is chosen as a signature or as a fields file: one set of checks, two doors.
struct NeighbourTexts {
    const char* ownFile;     // %1 the file, %2 what it is to the program
    const char* sentFile;    // %1 the file
    const char* sentFolder;  // %1 the file
};
constexpr NeighbourTexts kAsSignature{
    QT_TRANSLATE_NOOP("SignatureList",
                      "%1 is %2, a file Wittlet keeps or reads itself; it cannot be a signature."),
    QT_TRANSLATE_NOOP("SignatureList", "%1 is the sent-mail file; it cannot be a signature."),
    QT_TRANSLATE_NOOP("SignatureList",
                      "%1 lies in the sent-mail folder; it cannot be a signature."),
};
constexpr NeighbourTexts kAsFieldsFile{
    QT_TRANSLATE_NOOP(
        "SignatureList",
        "%1 is %2, a file Wittlet keeps or reads itself; it cannot be a fields file."),
    QT_TRANSLATE_NOOP("SignatureList", "%1 is the sent-mail file; it cannot be a fields file."),
    QT_TRANSLATE_NOOP("SignatureList",
                      "%1 lies in the sent-mail folder; it cannot be a fields file."),
};

// Why path (absolute, clean) may not be written as what texts name: a file the program keeps or
// reads itself, the sent-mail file or anything in the sent-mail folder. Files are compared by what
// they are, not by the spelling of their paths.
std::optional<QString> refusedAsNeighbour(const QString& path,
                                          const SignatureNeighbours& neighbours,
                                          const NeighbourTexts& texts)
{
    for (const OwnFile& own : neighbours.ownFiles)
        if (SignatureList::sameFile(path, own.path))
            return SignatureListText::tr(texts.ownFile).arg(path, own.what);
    if (SignatureList::sameFile(path, neighbours.sentFile))
        return SignatureListText::tr(texts.sentFile).arg(path);
    if (!neighbours.sentFile.isEmpty() &&
        QFileInfo(QDir::fromNativeSeparators(neighbours.sentFile)).isDir() &&
        isWithin(path, QDir::fromNativeSeparators(neighbours.sentFile)))
        return SignatureListText::tr(texts.sentFolder).arg(path);
    return std::nullopt;
}

}  // namespace

SignatureList::SignatureList(SettingsStore& settings) : m_settings(settings) {}

QString SignatureList::absolute(const QString& path)
{
    if (path.isEmpty()) return QString();
    return QDir::toNativeSeparators(
        QDir::cleanPath(QDir::current().absoluteFilePath(QDir::fromNativeSeparators(path))));
}

bool SignatureList::sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    const QString cleanA = QDir::fromNativeSeparators(absolute(a));
    const QString cleanB = QDir::fromNativeSeparators(absolute(b));
    if (cleanA == cleanB) return true;
    // Two names of one file (a link, a hard link, a folder reached two ways).
    return isSameFile(cleanA, cleanB);
}

std::optional<QString> SignatureList::unstorablePath(const QString& path)
{
    // A line break or a tab would split the entry in the settings file, and it would never read
    // back; the path is shown with such characters as "?".
    QString shown = path;
    bool control = false;
    for (QChar& c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QLatin1Char('?');
            control = true;
        }
    }
    if (control)
        return SignatureListText::tr(
                   "%1 holds a line break, a tab or another control "
                   "character; such a path cannot be kept.")
            .arg(shown);
    // Bytes of a name that are not UTF-8 reach the program as U+FFFD: written back, the path
    // would name another file.
    if (path.contains(QChar(QChar::ReplacementCharacter)))
        return SignatureListText::tr(
                   "%1 holds bytes that are not UTF-8 (shown as %2); such a path "
                   "cannot be kept.")
            .arg(path, QString(QChar(QChar::ReplacementCharacter)));
    return std::nullopt;
}

std::optional<QString> SignatureList::refusedAsSignature(const QString& file,
                                                         const SignatureNeighbours& neighbours)
{
    const QString path = absolute(file);
    if (const auto unstorable = unstorablePath(path)) return unstorable;
    if (isForeignLink(path))
        return SignatureListText::tr(
                   "%1 is a link that another user owns in a shared folder; it cannot be a "
                   "signature.")
            .arg(path);
    switch (fileTypeOf(path)) {
    case FileType::Directory:
        return SignatureListText::tr("%1 is a folder, not a signature file.").arg(path);
    case FileType::Other:
        return SignatureListText::tr(
                   "%1 is not a regular file (a pipe, a device or a socket); it "
                   "cannot be a signature.")
            .arg(path);
    case FileType::Missing:
    case FileType::Regular: break;
    }
    if (const auto refused = refusedAsNeighbour(path, neighbours, kAsSignature)) return refused;
    // Any fields file, in use or not (another identity's, one kept aside): what reads as one is
    // one, and a signature write would replace it.
    if (sameFile(path, neighbours.fieldsInUse) || readsAsFieldsFile(path))
        return SignatureListText::tr("%1 is a fields file; it cannot be a signature.").arg(path);
    return std::nullopt;
}

QStringList SignatureList::load()
{
    const QString section = QString::fromLatin1(kSignaturesSection);
    QStringList unreadable;
    m_added.clear();
    m_freeSlots.clear();
    m_slots = 0;
    for (int slot = 1; slot <= kMostSlots; ++slot) {
        const QString file = m_settings.ReadSetting(section, signatureKey(slot), kMissing);
        if (file == kMissing) break;
        m_slots = slot;
        const QString fields = m_settings.ReadSetting(section, signatureFieldsKey(slot), QString());
        if (file.isEmpty() && fields.isEmpty()) {
            m_freeSlots.push_back(slot);
            continue;
        }
        if (!readsAsPath(file) || (!fields.isEmpty() && !readsAsPath(fields))) {
            unreadable << SignatureListText::tr(
                              "The signature entry %1 in the settings file does not read and "
                              "is left as it stands: \"%2\", \"%3\"")
                              .arg(QString::number(slot), file, fields);
            continue;
        }
        m_added.push_back(AddedSignature{file, fields, slot});
    }
    const bool first = !m_loaded;
    m_loaded = true;
    return first ? unreadable : QStringList();
}

const AddedSignature* SignatureList::find(const QString& file) const
{
    for (const AddedSignature& entry : m_added)
        if (sameFile(entry.file, file)) return &entry;
    return nullptr;
}

bool SignatureList::isSignature(const QString& file, const SignatureNeighbours& neighbours) const
{
    if (sameFile(file, neighbours.firstSignature)) return true;
    return std::any_of(m_added.begin(), m_added.end(),
                       [&](const AddedSignature& entry) { return sameFile(file, entry.file); });
}

std::optional<QString> SignatureList::refusedAsFieldsFile(
    const QString& file, const SignatureNeighbours& neighbours) const
{
    const QString path = absolute(file);
    if (path.isEmpty()) return std::nullopt;
    if (isSignature(path, neighbours))
        return SignatureListText::tr("%1 is a signature file; it cannot be a fields file.")
            .arg(path);
    return refusedAsNeighbour(path, neighbours, kAsFieldsFile);
}

std::optional<QString> SignatureList::refusedFields(const QString& fieldsFile,
                                                    const QString& signature,
                                                    const SignatureNeighbours& neighbours) const
{
    if (fieldsFile.isEmpty()) return std::nullopt;
    if (sameFile(fieldsFile, signature))
        return SignatureListText::tr("%1 is a signature file; it cannot be a fields file.")
            .arg(fieldsFile);
    if (const auto refused = refusedAsFieldsFile(fieldsFile, neighbours)) return refused;
    if (QFileInfo(QDir::fromNativeSeparators(fieldsFile)).isDir())
        return SignatureListText::tr("%1 is a folder, not a fields file.").arg(fieldsFile);
    return std::nullopt;
}

std::optional<QString> SignatureList::add(const QString& file, const QString& fieldsFile,
                                          const SignatureNeighbours& neighbours)
{
    const QString path = absolute(file);
    const QString fields = absolute(fieldsFile);
    if (path.isEmpty()) return SignatureListText::tr("No signature file was given.");
    if (const auto unstorable = unstorablePath(path)) return unstorable;
    if (const auto unstorable = unstorablePath(fields)) return unstorable;
    if (const auto refused = refusedAsSignature(path, neighbours)) return refused;
    if (sameFile(path, neighbours.firstSignature) || find(path))
        return SignatureListText::tr("%1 is already a signature.").arg(path);
    if (sameFile(path, neighbours.sentFile))
        return SignatureListText::tr("%1 is the sent-mail file; it cannot be a signature.")
            .arg(path);
    bool isFields = sameFile(path, neighbours.fieldsInUse) || sameFile(path, fields);
    for (const AddedSignature& entry : m_added)
        isFields = isFields || sameFile(path, entry.fieldsFile);
    if (isFields)
        return SignatureListText::tr("%1 is a fields file; it cannot be a signature.").arg(path);
    if (const auto refused = refusedFields(fields, path, neighbours)) return refused;

    int slot = 0;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.front();
        m_freeSlots.erase(m_freeSlots.begin());
    } else {
        slot = ++m_slots;
    }
    writeSlot(slot, path, fields);
    m_added.push_back(AddedSignature{path, fields, slot});
    return std::nullopt;
}

std::optional<QString> SignatureList::remove(const QString& file,
                                             const SignatureNeighbours& neighbours)
{
    const QString path = absolute(file);
    if (sameFile(path, neighbours.firstSignature))
        return SignatureListText::tr(
                   "%1 is the first signature; it is changed with \"Sig file\", not removed.")
            .arg(path);
    const AddedSignature* entry = find(path);
    if (!entry) return SignatureListText::tr("%1 is not one of the signatures.").arg(path);
    const int slot = entry->slot;
    writeSlot(slot, QString(), QString());
    m_added.erase(m_added.begin() + (entry - m_added.data()));
    m_freeSlots.push_back(slot);
    std::sort(m_freeSlots.begin(), m_freeSlots.end());
    return std::nullopt;
}

std::optional<QString> SignatureList::changeFields(const QString& file, const QString& fieldsFile,
                                                   const SignatureNeighbours& neighbours)
{
    const QString path = absolute(file);
    const QString fields = absolute(fieldsFile);
    const AddedSignature* found = find(path);
    if (!found) return SignatureListText::tr("%1 is not one of the signatures.").arg(path);
    if (const auto unstorable = unstorablePath(fields)) return unstorable;
    if (const auto refused = refusedFields(fields, path, neighbours)) return refused;
    AddedSignature& entry = m_added[size_t(found - m_added.data())];
    entry.fieldsFile = fields;
    writeSlot(entry.slot, entry.file, fields);
    return std::nullopt;
}

void SignatureList::writeSlot(int slot, const QString& file, const QString& fieldsFile)
{
    const QString section = QString::fromLatin1(kSignaturesSection);
    m_settings.WriteSetting(section, signatureKey(slot), file);
    m_settings.WriteSetting(section, signatureFieldsKey(slot), fieldsFile);
}

}  // namespace wittlet
