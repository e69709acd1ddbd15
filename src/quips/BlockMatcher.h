#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <vector>

namespace wittlet {

// Finds the upper-cased phrase in a block of whole records, case-blind, without changing the
// block. Candidates are the positions where three of the phrase's rarest bytes stand, in either
// case, at their places in the phrase (found sixty-four positions at a time with vector compares
// where the processor has them); a candidate is then compared in full through the table, and
// counts when it lies inside one record's trimmed text.
class BlockMatcher {
public:
    // The widest compare the matcher may use: vectors of 32 bytes where the processor has AVX2,
    // of 16 bytes on every x86-64, or the plain loop. All give the same result.
    enum class Scan { Plain, Sse2, Avx2 };

    BlockMatcher(const QByteArray& phrase, Scan widest);

    // The offset in block of the first match; -1 when there is none.
    qint64 firstIn(const unsigned char* block, qint64 count) const;

    // A place in the phrase and the bytes that may stand there.
    struct Anchor {
        qint64 offset = 0;
        std::array<bool, 256> member{};
        std::vector<unsigned char> bytes;
    };

private:
    // The trimmed text of the record checked last: offsets of its first non-space byte and of
    // the byte after its last non-space byte.
    struct Trim {
        qint64 record = -1;
        qint64 first = 0;
        qint64 last = 0;
    };

    // -1 when the phrase matches at pos; otherwise the next position worth a look.
    qint64 check(const unsigned char* block, qint64 count, qint64 pos, Trim& trim) const;

    const std::array<unsigned char, 256>& m_upper;
    qint64 m_length;
    std::vector<unsigned char> m_needle;
    bool m_spaceAtAnEnd = false;
    std::array<Anchor, 3> m_anchors;
    bool m_vectors = false;
    bool m_avx2 = false;
};

}  // namespace wittlet
