#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/PathStamp.h"

namespace wittlet {

// The kinds of folder a mail program keeps its sent mail in, besides an mbox file.
enum class MailFolderKind {
    NotMail,  // no mail folder: counts as a missing sent-mail file
    Maildir,  // cur/ and new/ hold one file per message
    Mh,       // the folder holds one file per message, named by its number
};

// The kind of a folder, by a stat of its cur/ and new/, or (for MH) a listing of it.
MailFolderKind mailFolderKind(const QString& folder);

// The number of messages in a Maildir or MH folder, kept from tick to tick. A tick stats the
// folder, its cur/ and its new/ and nothing else: the entries are counted again only when one of
// those stats moved, so a folder of any size costs a tick a few stats. No message is opened.
//
// A directory's time has a granularity: a message added within the same step of the file
// system's clock as the last count would not move it. So a count taken while the directories'
// times are that recent stays unsettled, and the next tick counts again.
class MailFolderCount {
public:
    // The present time in nanoseconds since the epoch; tests give a clock of their own.
    using Clock = std::function<int64_t()>;

    explicit MailFolderCount(Clock now = {});

    // The folder's messages; nothing when the path is no Maildir or MH folder (or is missing), or
    // when the folder, its cur/ or its new/ cannot be read. Only regular files count.
    std::optional<int64_t> messages(const QString& folder);
    // Whether the path was a folder when its messages were last asked for: a file found there
    // later is no count of messages, and counts as a missing sent-mail file.
    bool wasFolder(const QString& path) const { return m_folder == path && m_stamps.top.isDir; }
    // Forgets the folder, for a sent-mail file chosen anew.
    void forget() { *this = MailFolderCount(m_now); }
    // How many times the entries were counted; what the cache saves shows here.
    int countings() const { return m_countings; }

private:
    struct Stamps {
        PathStamp top, cur, fresh;
        friend bool operator==(const Stamps&, const Stamps&) = default;
    };
    static Stamps stampsOf(const QString& folder);
    bool settled(const Stamps& stamps) const;

    Clock m_now;
    QString m_folder;
    Stamps m_stamps;
    bool m_valid = false;
    std::optional<int64_t> m_count;
    int m_countings = 0;
};

}  // namespace wittlet
