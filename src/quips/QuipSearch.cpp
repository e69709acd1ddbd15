/*
 * Runs the main window's Find and Find Next commands, which search quip.dat on the calling thread.
 * find prompts for a phrase, upper-cases it, keeps it in SearchPhrase and searches from record 1.
 * findNext searches from the record after the one on show. search uses firstMatch to find the
 * first record holding the phrase, makes it the record on show and enables Find Next. When nothing
 * matches, it reports "not found" and disables Find Next.
 */
#include "QuipSearch.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "quips/BlockMatcher.h"
#include "quips/CurrentQuip.h"
#include "quips/QuipFile.h"
#include "window/CommandTable.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct QuipSearchText {
    Q_DECLARE_TR_FUNCTIONS(QuipSearch)
};
}  // namespace

namespace {

// Reads bytes [offset, offset + count) of quip.dat; fewer at the end of the file.
qint64 readFully(QuipFile& quips, qint64 offset, char* data, qint64 count)
{
    // readBytes may return fewer bytes than asked, so this loops. It stops at the first read that
    // returns zero or less, and returns the bytes gathered so far.
    qint64 done = 0;
    while (done < count) {
        const qint64 got = quips.readBytes(offset + done, data + done, count - done);
        if (got <= 0) break;
        done += got;
    }
    return done;
}

}  // namespace

QuipSearch::QuipSearch(QuipFile& quips, CurrentQuip& current, CommandTable& commands,
                       Dialogs& dialogs)
    : m_quips(quips), m_current(current), m_commands(commands), m_dialogs(dialogs)
{
}

int32_t QuipSearch::firstMatch(const QString& phrase, qint64 from, qint64 to)
{
    constexpr qint64 kLength = QuipRecord::kLength;
    // Records are numbered from 1. A start past the end, such as Find Next on the last record
    // (from = last + 1), finds nothing.
    from = std::max<qint64>(from, 1);
    if (from > to) return 0;

    bool encodable = true;
    // The phrase is matched exactly as given; find upper-cases it before storing it in
    // SearchPhrase.
    QByteArray needle = Cp1252::encode(phrase, &encodable);
    // A character that Windows-1252 cannot hold stands in no quip; nor does a phrase longer than
    // a record.
    if (!encodable || needle.size() > kLength) return 0;
    const BlockMatcher matcher(needle, widestScan);

    // Capped at the file's length, so a to beyond the last record reads only what the file holds.
    const qint64 endByte = std::min(to * kLength, m_quips.length());
    qint64 blockStart = (from - 1) * kLength;
    if (blockStart >= endByte) return 0;
    QByteArray block(int(std::min(kBlockRecords * kLength, endByte - blockStart)),
                     Qt::Uninitialized);
    for (; blockStart < endByte; blockStart += block.size()) {
        const qint64 count = readFully(m_quips, blockStart, block.data(),
                                       std::min<qint64>(block.size(), endByte - blockStart));
        // A failed read gives the same 0 as no match.
        if (count <= 0) return 0;
        const qint64 at =
            matcher.firstIn(reinterpret_cast<const unsigned char*>(block.constData()), count);
        // Example with 250-byte records: from 11 gives blockStart 2,500, and a hit at 300 lands at
        // byte 2,800, which is record 2,800 / 250 + 1 = 12.
        if (at >= 0) return int32_t((blockStart + at) / kLength + 1);
    }
    return 0;
}

void QuipSearch::find()
{
    // The record on show is saved first, because the search reads quip.dat's bytes and not the
    // edit in memory.
    m_quips.SaveCurrentRecord();
    const std::optional<QString> answer =
        m_dialogs.prompt(QuipSearchText::tr("Search for:"), QuipSearchText::tr("Search"));
    SearchPhrase = answer.value_or(QString());
    if (SearchPhrase.isEmpty()) return;
    SearchPhrase = Cp1252::toUpper(SearchPhrase);
    search(1);
}

void QuipSearch::findNext()
{
    m_quips.SaveCurrentRecord();
    // The search starts one past the record on show, so the match already shown is not found
    // again.
    search(qint64(m_quips.gCurrentRecord) + 1);
}

void QuipSearch::search(qint64 from)
{
    const int32_t found = firstMatch(SearchPhrase, from, m_quips.gLastRecord);
    if (found > 0) {
        m_quips.SaveCurrentRecord();
        m_quips.setCurrentRecord(found);
        m_current.ShowCurrentRecord();
        m_commands.setEnabled(Command::mnuFindNext, true);
        return;
    }
    m_dialogs.message(
        QuipSearchText::tr("Phrase ") + SearchPhrase + QuipSearchText::tr(" not found!"),
        MsgStyle::OkOnly, QString());
    // Find Next stays off until a search finds something again.
    m_commands.setEnabled(Command::mnuFindNext, false);
}

}  // namespace wittlet
