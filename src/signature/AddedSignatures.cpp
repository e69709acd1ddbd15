#include "AddedSignatures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fields/FieldItems.h"
#include "platform/Dialogs.h"
#include "platform/FileGuard.h"
#include "platform/SafeSave.h"
#include "quips/QuipFile.h"
#include "signature/SigFileKeeper.h"
#include "signature/SignatureList.h"
#include "signature/SignatureOutput.h"
#include "trouble/Trace.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct AddedSignaturesText {
    Q_DECLARE_TR_FUNCTIONS(AddedSignatures)
};

constexpr TraceLevel kLevel = TraceLevel::WriteSig;

}  // namespace

AddedSignatures::AddedSignatures(SignatureList& list, const Fields& fieldsInUse,
                                 const QuipFile& quips, Trace& trace, Dialogs& dialogs,
                                 const SignatureOutput& output)
    : m_list(list),
      m_fieldsInUse(fieldsInUse),
      m_quips(quips),
      m_trace(trace),
      m_dialogs(dialogs),
      m_output(output)
{
}

std::optional<Fields> AddedSignatures::readFields(const QString& fieldsFile, QString* reason)
{
    const QString path = QDir::fromNativeSeparators(fieldsFile);
    if (!QFileInfo::exists(path)) {
        *reason = AddedSignaturesText::tr("the fields file %1 does not exist")
                      .arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    const FieldsFileBytes file = readFieldsFileBytes(path);
    if (!file.read) {
        *reason = AddedSignaturesText::tr("the fields file %1 cannot be read: %2")
                      .arg(QDir::toNativeSeparators(path), file.reason);
        return std::nullopt;
    }
    const int count = countFieldItems(file.bytes);
    if (count != kOldFormatItems && count != kCurrentFormatItems) {
        *reason =
            AddedSignaturesText::tr("%1 is not a fields file").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    const QStringList items = readFieldItems(file.bytes);
    Fields fields;
    for (int n = 1; n <= Fields::kCount; ++n) fields.enabled(n) = QStringLiteral("0");
    const int inFile = count == kOldFormatItems ? 8 : Fields::kCount;
    for (int n = 1; n <= inFile; ++n) {
        fields.enabled(n) = items.at(qsizetype(2) * (n - 1));
        fields.text(n) = items.at(qsizetype(2) * (n - 1) + 1);
    }
    // The old format of eight fields had no quip flag: the quip was always written.
    fields.gQuipEnabled =
        count == kOldFormatItems ? QStringLiteral("1") : items.at(kCurrentFormatItems - 1);
    return fields;
}

bool AddedSignatures::keepCopy(const QString& file, QString* reason)
{
    const QFileInfo info(file);
    if (!info.exists()) return true;  // a new file: nothing to keep
    // Read without waiting: what stands at the name now may be a FIFO or a device swapped in
    // since the last look, and only a regular file is copied.
    QByteArray bytes;
    int mode = -1;
    if (!readRegularFile(file, kLargestFieldsFile, &bytes, &mode, reason)) return false;
    if (bytes.isEmpty()) return true;  // nothing to lose
    // A copy kept earlier counts unless it is cut short: a copy that holds the beginning of
    // what the file still holds, and less, was never finished (an older version left such
    // copies on a full disk, down to empty ones).
    for (const QString& copy : SigFileKeeper::copiesOf(file)) {
        QByteArray kept;
        int keptMode = -1;
        QString unread;
        if (!readRegularFile(copy, kLargestFieldsFile, &kept, &keptMode, &unread)) continue;
        if (kept.size() >= bytes.size() || !bytes.startsWith(kept)) return true;
    }
    // The copy is whole or absent, under the first free name, with the original's mode (a
    // private signature gets a private copy).
    for (int n = 1; n < 10000; ++n) {
        const QString name = SigFileKeeper::copyName(file, n);
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) continue;
        return saveNewFile(name, bytes, reason, mode);
    }
    *reason = AddedSignaturesText::tr("no free name for a copy");
    return false;
}

void AddedSignatures::report(const QString& file, const QString& text)
{
    m_trace.line(kLevel, 2, QStringLiteral("Added signature not written: ") + text);
    const QString key = file + QLatin1Char('\n') + text;
    if (m_reported.contains(key)) return;
    m_reported.insert(key);
    m_dialogs.message(text, MsgStyle::Exclamation, QString());
}

int AddedSignatures::writeAll()
{
    int written = 0;
    for (const AddedSignature& entry : m_list.added()) {
        const QString file = QDir::fromNativeSeparators(entry.file);
        const QString shown = QDir::toNativeSeparators(entry.file);
        std::optional<Fields> own;
        if (!entry.fieldsFile.isEmpty()) {
            QString reason;
            own = readFields(entry.fieldsFile, &reason);
            if (!own) {
                report(file, AddedSignaturesText::tr("The signature %1 is not written: %2.")
                                 .arg(shown, reason));
                continue;
            }
        }
        QString reason;
        // Checked again at every write: the file may have been replaced since it was added.
        if (isForeignLink(file))
            reason = foreignLinkReason();
        else if (const FileType type = fileTypeOf(file);
                 type != FileType::Regular && type != FileType::Missing)
            reason = AddedSignaturesText::tr("It is not a regular file");
        if (!reason.isEmpty()) {
            report(file, AddedSignaturesText::tr("Can't write to the signature file %1: %2")
                             .arg(shown, reason));
            continue;
        }
        if (!keepCopy(file, &reason)) {
            report(file, AddedSignaturesText::tr("Can't keep a copy of the signature file %1 "
                                                 "before it is rewritten: %2")
                             .arg(shown, reason));
            continue;
        }
        const Fields& fields = own ? *own : m_fieldsInUse;
        const QByteArray bytes = SignatureOutput::fileBytes(
            SignatureOutput::formatOf(QFileInfo(file).fileName()),
            composeSignature(fields, m_quips.gQuip), m_output.platformLineEnd());
        if (!saveWholeFile(file, bytes, &reason)) {
            report(file, AddedSignaturesText::tr("Can't write to the signature file %1: %2")
                             .arg(shown, reason));
            continue;
        }
        // Written again: a later failure is news again.
        for (auto it = m_reported.begin(); it != m_reported.end();)
            it = it->startsWith(file + QLatin1Char('\n')) ? m_reported.erase(it) : std::next(it);
        m_trace.line(kLevel, 3, QStringLiteral("Added signature written: ") + shown);
        ++written;
    }
    return written;
}

}  // namespace wittlet
