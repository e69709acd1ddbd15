#include "MailFolderCount.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>

#include "platform/DirListing.h"

namespace wittlet {
namespace {

// Wider than the coarsest clock of a file system in use (FAT keeps two seconds).
constexpr int64_t kTimeGranularityNs = int64_t(3) * 1000000000;

const QString kCur = QStringLiteral("/cur");
const QString kNew = QStringLiteral("/new");

bool isMessageNumber(const QString& name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
}

// The messages in a Maildir's cur/ or new/: its regular files, less the names beginning with a
// dot. Nothing when the folder cannot be read.
std::optional<int64_t> countMaildirFiles(const QString& directory)
{
    const std::optional<QStringList> names = regularFileNames(directory);
    if (!names) return std::nullopt;
    return std::count_if(names->begin(), names->end(),
                         [](const QString& name) { return !name.startsWith(QLatin1Char('.')); });
}

// An MH folder's messages, the regular files named by a number; nothing when the folder cannot
// be read, or has neither such a file nor the sequences file that MH programs keep.
std::optional<int64_t> countMh(const QString& folder)
{
    const std::optional<QStringList> names = regularFileNames(folder);
    if (!names) return std::nullopt;
    int64_t count = 0;
    bool sequences = false;
    for (const QString& name : *names) {
        if (isMessageNumber(name))
            ++count;
        else if (name == QLatin1String(".mh_sequences"))
            sequences = true;
    }
    if (count == 0 && !sequences) return std::nullopt;
    return count;
}

int64_t wallClockNs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000000;
}

}  // namespace

MailFolderKind mailFolderKind(const QString& folder)
{
    const PathStamp top = statPath(folder);
    if (!top.isDir) return MailFolderKind::NotMail;
    if (statPath(folder + kCur).isDir && statPath(folder + kNew).isDir)
        return MailFolderKind::Maildir;
    return countMh(folder) ? MailFolderKind::Mh : MailFolderKind::NotMail;
}

MailFolderCount::MailFolderCount(Clock now) : m_now(now ? std::move(now) : Clock(wallClockNs)) {}

MailFolderCount::Stamps MailFolderCount::stampsOf(const QString& folder)
{
    return Stamps{statPath(folder), statPath(folder + kCur), statPath(folder + kNew)};
}

bool MailFolderCount::settled(const Stamps& stamps) const
{
    const int64_t latest =
        std::max({stamps.top.modifiedNs, stamps.top.changedNs, stamps.cur.modifiedNs,
                  stamps.cur.changedNs, stamps.fresh.modifiedNs, stamps.fresh.changedNs});
    return m_now() - latest > kTimeGranularityNs;
}

std::optional<int64_t> MailFolderCount::messages(const QString& folder)
{
    // Taken before the count: a message added while counting moves them for the next tick.
    const Stamps stamps = stampsOf(folder);
    if (m_valid && folder == m_folder && stamps == m_stamps) return m_count;

    if (!stamps.top.isDir) {
        m_count = std::nullopt;
    } else if (stamps.cur.isDir && stamps.fresh.isDir) {
        ++m_countings;
        // A listing that failed is no count: an unreadable cur/ or new/ would otherwise read
        // as messages gone, and its return as messages come.
        const std::optional<int64_t> cur = countMaildirFiles(folder + kCur);
        const std::optional<int64_t> fresh = countMaildirFiles(folder + kNew);
        m_count = cur && fresh ? std::optional<int64_t>(*cur + *fresh) : std::nullopt;
    } else {
        ++m_countings;
        m_count = countMh(folder);
    }
    m_folder = folder;
    m_stamps = stamps;
    m_valid = settled(stamps);
    return m_count;
}

}  // namespace wittlet
