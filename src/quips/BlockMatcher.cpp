#include "BlockMatcher.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The inner loop compares sixteen or thirty-two bytes at a time on x86-64 (SSE2 always, AVX2
// where the processor has it, asked through __builtin_cpu_supports); elsewhere, and with a
// compiler that has no __builtin_cpu_supports, the plain loop does the same work.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define WITTLET_X86_VECTORS 1
#include <immintrin.h>
#endif

#include "platform/Cp1252.h"
#include "quips/QuipFile.h"

namespace wittlet {
namespace {

// How common an upper-cased byte is in quips, roughly, from English text: the space most, then
// the letters by their frequency; the search anchors on the rarest bytes of the phrase.
int commonness(unsigned char upper)
{
    static const char kLetters[] = "ZQXJKVBPYGFWMUCLDRHSNIOATE";  // rarest first
    if (upper == ' ') return 100;
    if (const char* at = std::strchr(kLetters, upper); at && upper != 0)
        return 10 + int(at - kLetters);
    if (upper == '\r' || upper == '\n' || upper == '.' || upper == ',' || upper == '\'') return 20;
    if (upper >= '0' && upper <= '9') return 15;
    return 5;
}

#ifdef WITTLET_X86_VECTORS
using Anchors = std::array<BlockMatcher::Anchor, 3>;

// Where each anchor's two bytes stand among sixteen positions from k, as bits.
struct Sse2Hits {
    static constexpr qint64 kWidth = 16;
    const unsigned char* p[3];
    __m128i lo[3];
    __m128i hi[3];

    Sse2Hits(const Anchors& anchors, const unsigned char* block)
    {
        for (size_t a = 0; a < 3; ++a) {
            p[a] = block + anchors[a].offset;
            lo[a] = _mm_set1_epi8(char(anchors[a].bytes.front()));
            hi[a] = _mm_set1_epi8(char(anchors[a].bytes.back()));
        }
    }
    quint64 operator()(qint64 k) const
    {
        __m128i all = _mm_set1_epi8(char(0xFF));
        for (size_t a = 0; a < 3; ++a) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[a] + k));
            all = _mm_and_si128(all,
                                _mm_or_si128(_mm_cmpeq_epi8(x, lo[a]), _mm_cmpeq_epi8(x, hi[a])));
        }
        return quint64(unsigned(_mm_movemask_epi8(all)));
    }
};

// The same among thirty-two positions; only called where the processor has AVX2.
struct Avx2Hits {
    static constexpr qint64 kWidth = 32;
    const unsigned char* p[3];
    __m256i lo[3];
    __m256i hi[3];

    __attribute__((target("avx2"))) Avx2Hits(const Anchors& anchors, const unsigned char* block)
    {
        for (size_t a = 0; a < 3; ++a) {
            p[a] = block + anchors[a].offset;
            lo[a] = _mm256_set1_epi8(char(anchors[a].bytes.front()));
            hi[a] = _mm256_set1_epi8(char(anchors[a].bytes.back()));
        }
    }
    __attribute__((target("avx2"))) quint64 operator()(qint64 k) const
    {
        __m256i all = _mm256_set1_epi8(char(0xFF));
        for (size_t a = 0; a < 3; ++a) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p[a] + k));
            all = _mm256_and_si256(
                all, _mm256_or_si256(_mm256_cmpeq_epi8(x, lo[a]), _mm256_cmpeq_epi8(x, hi[a])));
        }
        return quint64(unsigned(_mm256_movemask_epi8(all)));
    }
};

// Tests, in order, the candidates among the sixty-four positions from i, given as bits.
// Returns the match, or -1 with *next where the search goes on.
template <typename Test>
qint64 testCandidates(quint64 mask, qint64 i, qint64* next, Test& test)
{
    while (mask != 0) {
        const qint64 pos = i + std::countr_zero(mask);
        const qint64 found = test(pos);
        if (found < 0) return pos;
        // The search never steps back: the next look is after pos.
        const qint64 resume = std::max(found, pos + 1);
        if (resume >= i + 64) {
            *next = resume;
            return -1;
        }
        // The analyzer misses that countr_zero is never negative: resume - i lies in 1..63.
        // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
        mask &= ~((quint64(1) << (resume - i)) - 1);
    }
    return -1;
}

// Sixty-four positions at a time from *at, for either vector width. Returns the match, or -1
// with *at where fewer than sixty-four positions are left for the plain loop. Always inlined,
// so that the AVX2 caller's body, compiled for AVX2, holds the whole loop.
template <typename Hits, typename Test>
__attribute__((always_inline)) inline qint64 findVectors(const Hits& hits, qint64 end, qint64* at,
                                                         Test& test)
{
    qint64 i = *at;
    while (i + 64 <= end) {
        quint64 mask = 0;
        for (qint64 k = 0; k < 64; k += Hits::kWidth) mask |= hits(i + k) << k;
        qint64 next = i + 64;
        if (mask != 0) {
            const qint64 found = testCandidates(mask, i, &next, test);
            if (found >= 0) return found;
        }
        i = next;
    }
    *at = i;
    return -1;
}

template <typename Test>
qint64 findSse2(const Anchors& anchors, const unsigned char* block, qint64 end, qint64* at,
                Test& test)
{
    return findVectors(Sse2Hits(anchors, block), end, at, test);
}

template <typename Test>
__attribute__((target("avx2"))) qint64 findAvx2(const Anchors& anchors, const unsigned char* block,
                                                qint64 end, qint64* at, Test& test)
{
    return findVectors(Avx2Hits(anchors, block), end, at, test);
}
#endif

}  // namespace

BlockMatcher::BlockMatcher(const QByteArray& phrase, Scan widest)
    : m_upper(Cp1252::upperTable()), m_length(phrase.size())
{
    for (char c : phrase) m_needle.push_back(m_upper[static_cast<unsigned char>(c)]);
    if (m_needle.empty()) return;
    m_spaceAtAnEnd = m_needle.front() == ' ' || m_needle.back() == ' ';

    // The rarest bytes at different places, different bytes where the phrase has them; a
    // short phrase repeats a place.
    std::vector<qint64> order(m_needle.size());
    for (size_t j = 0; j < order.size(); ++j) order[j] = qint64(j);
    std::stable_sort(order.begin(), order.end(), [this](qint64 a, qint64 b) {
        return commonness(m_needle[size_t(a)]) < commonness(m_needle[size_t(b)]);
    });
    std::vector<qint64> chosen;
    for (const bool distinctBytes : {true, false}) {
        for (qint64 j : order) {
            if (chosen.size() == m_anchors.size()) break;
            const bool taken = std::any_of(chosen.begin(), chosen.end(), [&](qint64 k) {
                return k == j || (distinctBytes && m_needle[size_t(k)] == m_needle[size_t(j)]);
            });
            if (!taken) chosen.push_back(j);
        }
    }
    for (size_t a = 0; a < m_anchors.size(); ++a)
        m_anchors[a].offset = chosen[std::min(a, chosen.size() - 1)];
    for (Anchor& anchor : m_anchors) {
        const unsigned char wanted = m_needle[size_t(anchor.offset)];
        for (int c = 0; c < 256; ++c) {
            // Every byte that upper-cases to it: a letter's two cases, anything else alone.
            if (m_upper[size_t(c)] != wanted) continue;
            anchor.member[size_t(c)] = true;
            anchor.bytes.push_back(static_cast<unsigned char>(c));
        }
    }
#ifdef WITTLET_X86_VECTORS
    // The vector scans compare with two bytes per anchor, which every byte of the code page
    // needs at most.
    m_vectors =
        widest != Scan::Plain && std::all_of(m_anchors.begin(), m_anchors.end(),
                                             [](const Anchor& a) { return a.bytes.size() <= 2; });
    m_avx2 = widest == Scan::Avx2 && __builtin_cpu_supports("avx2");
#else
    // Without them (another processor, or a compiler without __builtin_cpu_supports) the plain
    // loop does the work.
    Q_UNUSED(widest);
#endif
}

qint64 BlockMatcher::firstIn(const unsigned char* block, qint64 count) const
{
    if (m_length == 0) {
        // An empty phrase stands in every quip whose trimmed text is not empty.
        const unsigned char* text =
            std::find_if(block, block + count, [](unsigned char c) { return c != ' '; });
        return text == block + count ? -1 : text - block;
    }
    Trim trim;
    auto test = [&](qint64 pos) { return check(block, count, pos, trim); };
    const qint64 end = count - m_length + 1;  // the positions a match may start at
    qint64 i = 0;
#ifdef WITTLET_X86_VECTORS
    if (m_vectors) {
        const qint64 found = m_avx2 ? findAvx2(m_anchors, block, end, &i, test)
                                    : findSse2(m_anchors, block, end, &i, test);
        if (found >= 0) return found;
    }
#endif
    const Anchor& a0 = m_anchors[0];
    const Anchor& a1 = m_anchors[1];
    const Anchor& a2 = m_anchors[2];
    while (i < end) {
        if (a0.member[block[i + a0.offset]] && a1.member[block[i + a1.offset]] &&
            a2.member[block[i + a2.offset]]) {
            const qint64 resume = test(i);
            if (resume < 0) return i;
            i = resume;
        } else {
            ++i;
        }
    }
    return -1;
}

// -1 when the phrase matches at pos; otherwise the next position worth a look.
qint64 BlockMatcher::check(const unsigned char* block, qint64 count, qint64 pos, Trim& trim) const
{
    // The bytes first: most candidates fail there, and cheaply.
    for (qint64 j = 0; j < m_length; ++j)
        if (m_upper[block[pos + j]] != m_needle[size_t(j)]) return pos + 1;
    constexpr qint64 kLength = QuipRecord::kLength;
    const qint64 recordStart = pos - pos % kLength;
    const qint64 recordEnd = std::min(recordStart + kLength, count);
    // A match that runs into the next record is none; nor is any later one in this record.
    if (pos + m_length > recordEnd) return recordEnd;
    if (!m_spaceAtAnEnd) return -1;
    // A space at an end of the phrase: the match has to lie inside the trimmed text.
    if (trim.record != recordStart) {
        trim.record = recordStart;
        trim.first = recordStart;
        while (trim.first < recordEnd && block[trim.first] == ' ') ++trim.first;
        trim.last = recordEnd;
        while (trim.last > trim.first && block[trim.last - 1] == ' ') --trim.last;
    }
    if (pos < trim.first) return trim.first;
    if (pos + m_length > trim.last) return recordEnd;
    return -1;
}

}  // namespace wittlet
