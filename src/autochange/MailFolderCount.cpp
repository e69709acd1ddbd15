#include "MailFolderCount.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <algorithm>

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

// Files in a Maildir's cur/ or new/; names beginning with a dot are no messages.
int64_t countFiles(const QString& directory)
{
    int64_t count = 0;
    QDirIterator it(directory, QDir::Files | QDir::System);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

// An MH folder's messages, the files named by a number; nothing when the folder has neither
// such a file nor the sequences file that MH programs keep.
std::optional<int64_t> countMh(const QString& folder)
{
    int64_t count = 0;
    bool sequences = false;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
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
        m_count = countFiles(folder + kCur) + countFiles(folder + kNew);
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
