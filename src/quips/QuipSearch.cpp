#include "QuipSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

#include "app/CommandTable.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "quips/CurrentQuip.h"
#include "quips/QuipFile.h"

namespace wittlet {
namespace {

const std::array<unsigned char, 256>& upperTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i) t[size_t(i)] = Cp1252::toUpper(static_cast<unsigned char>(i));
        return t;
    }();
    return table;
}

// Reads bytes [offset, offset + count) of quip.dat; fewer at the end of the file.
qint64 readFully(QuipFile& quips, qint64 offset, char* data, qint64 count)
{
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

QString QuipSearch::toUpper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        bool encodable = false;
        const QByteArray byte = Cp1252::encode(QString(c), &encodable);
        if (encodable) {
            const unsigned char up = Cp1252::toUpper(static_cast<unsigned char>(byte.at(0)));
            c = Cp1252::decode(QByteArrayView(reinterpret_cast<const char*>(&up), 1)).at(0);
        } else {
            c = c.toUpper();
        }
    }
    return upper;
}

void QuipSearch::upperInPlace(unsigned char* bytes, qint64 count)
{
    // The letters a-z by arithmetic, which the compiler turns into vector code; then the upper
    // half of the code page by the table, only in the stretches that hold such a byte at all.
    for (qint64 i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        bytes[i] =
            static_cast<unsigned char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
    }
    const auto& table = upperTable();
    constexpr qint64 kStretch = 64;
    for (qint64 i = 0; i < count; i += kStretch) {
        const qint64 n = std::min(kStretch, count - i);
        unsigned char any = 0;
        for (qint64 j = 0; j < n; ++j) any |= bytes[i + j];
        if (!(any & 0x80)) continue;
        for (qint64 j = 0; j < n; ++j)
            if (bytes[i + j] & 0x80) bytes[i + j] = table[bytes[i + j]];
    }
}

int32_t QuipSearch::firstMatch(const QString& phrase, qint64 from, qint64 to)
{
    constexpr qint64 kLength = QuipRecord::kLength;
    from = std::max<qint64>(from, 1);
    if (from > to) return 0;

    bool encodable = true;
    QByteArray needle = Cp1252::encode(phrase, &encodable);
    // A character that Windows-1252 cannot hold stands in no quip; nor does a phrase longer than
    // a record.
    if (!encodable || needle.size() > kLength) return 0;
    upperInPlace(reinterpret_cast<unsigned char*>(needle.data()), needle.size());
    const qint64 needleLength = needle.size();
    const bool spaceAtAnEnd = needleLength > 0 && (needle.front() == ' ' || needle.back() == ' ');

    const std::boyer_moore_horspool_searcher searcher(needle.cbegin(), needle.cend());
    auto nextHit = [&](const char* at, const char* end) -> const char* {
        if (at >= end) return end;
        if (needleLength == 1) {
            const void* hit = std::memchr(at, needle.front(), size_t(end - at));
            return hit ? static_cast<const char*>(hit) : end;
        }
        return searcher(at, end).first;
    };

    const qint64 endByte = std::min(to * kLength, m_quips.length());
    qint64 blockStart = (from - 1) * kLength;
    if (blockStart >= endByte) return 0;
    QByteArray block(int(std::min(kBlockRecords * kLength, endByte - blockStart)),
                     Qt::Uninitialized);

    for (; blockStart < endByte; blockStart += block.size()) {
        const qint64 count = readFully(m_quips, blockStart, block.data(),
                                       std::min<qint64>(block.size(), endByte - blockStart));
        if (count <= 0) return 0;
        upperInPlace(reinterpret_cast<unsigned char*>(block.data()), count);
        const char* base = block.constData();
        const char* end = base + count;
        auto recordOf = [&](qint64 pos) { return int32_t((blockStart + pos) / kLength + 1); };

        if (needleLength == 0) {
            // An empty phrase stands in every quip whose trimmed text is not empty.
            const char* text = std::find_if(base, end, [](char c) { return c != ' '; });
            if (text != end) return recordOf(text - base);
            continue;
        }

        const char* at = base;
        while ((at = nextHit(at, end)) != end) {
            const qint64 pos = at - base;
            const qint64 recordStart = pos - pos % kLength;
            const qint64 recordEnd = std::min(recordStart + kLength, count);
            if (pos + needleLength > recordEnd) {
                // Runs into the next record; so would every later hit in this record.
                at = base + recordEnd;
                continue;
            }
            if (spaceAtAnEnd) {
                // The hit has to lie inside the record's trimmed text.
                const char* record = base + recordStart;
                const qint64 size = recordEnd - recordStart;
                qint64 first = 0;
                while (first < size && record[first] == ' ') ++first;
                qint64 last = size;
                while (last > first && record[last - 1] == ' ') --last;
                if (pos - recordStart < first) {
                    at = record + first;
                    continue;
                }
                if (pos - recordStart + needleLength > last) {
                    at = base + recordEnd;
                    continue;
                }
            }
            return recordOf(pos);
        }
    }
    return 0;
}

void QuipSearch::find()
{
    m_quips.SaveCurrentRecord();
    const std::optional<QString> answer =
        m_dialogs.prompt(QStringLiteral("Search for:"), QStringLiteral("Search"));
    SearchPhrase = answer.value_or(QString());
    if (SearchPhrase.isEmpty()) return;
    SearchPhrase = toUpper(SearchPhrase);
    search(1);
}

void QuipSearch::findNext()
{
    m_quips.SaveCurrentRecord();
    search(qint64(m_quips.gCurrentRecord) + 1);
}

void QuipSearch::search(qint64 from)
{
    const int32_t found = firstMatch(SearchPhrase, from, m_quips.gLastRecord);
    if (found > 0) {
        m_quips.SaveCurrentRecord();
        m_quips.gCurrentRecord = found;
        m_current.ShowCurrentRecord();
        m_commands.setEnabled(QStringLiteral("mnuFindNext"), true);
        return;
    }
    m_dialogs.message(QStringLiteral("Phrase ") + SearchPhrase + QStringLiteral(" not found!"),
                      MsgStyle::OkOnly, QString());
    m_commands.setEnabled(QStringLiteral("mnuFindNext"), false);
}

}  // namespace wittlet
