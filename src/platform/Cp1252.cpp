#include "Cp1252.h"

#include <array>

namespace wittlet {
namespace {

// Windows-1252 is fixed, so its tables are constants: nothing to build at the first call and
// nothing to destroy at the end. The end matters: the display's loss ends the process through
// exit(), and the exit handler that saves the user's work encodes with these tables after every
// function-local static built later than the handler's registration is gone.

// 0x80..0x9F, the only bytes where the code page is not Latin-1. The five bytes it leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same
// number, so every byte reads and writes back unchanged.
constexpr std::array<char16_t, 32> kHigh{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

constexpr std::array<char16_t, 256> makeToUnicode()
{
    std::array<char16_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = i >= 0x80 && i < 0xA0 ? kHigh[size_t(i - 0x80)] : char16_t(i);
    return table;
}
constexpr std::array<char16_t, 256> kToUnicode = makeToUnicode();

// The byte of a character, or -1 where the code page has none.
constexpr int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return int(0x80 + i);
    return -1;
}

// Unicode's upper case of each character, kept where it falls inside the code page: a..z,
// à..þ but for ÷, and the four letters of 0x80..0x9F (š, œ, ž, ÿ). ß, µ and ƒ upper-case to
// characters the code page does not hold, so their bytes stay.
constexpr std::array<unsigned char, 256> makeUpper()
{
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) table[size_t(i)] = static_cast<unsigned char>(i);
    for (int i = 'a'; i <= 'z'; ++i) table[size_t(i)] = static_cast<unsigned char>(i - 0x20);
    for (int i = 0xE0; i <= 0xFE; ++i)
        if (i != 0xF7) table[size_t(i)] = static_cast<unsigned char>(i - 0x20);
    table[0x9A] = 0x8A;  // š Š
    table[0x9C] = 0x8C;  // œ Œ
    table[0x9E] = 0x8E;  // ž Ž
    table[0xFF] = 0x9F;  // ÿ Ÿ
    return table;
}
constexpr std::array<unsigned char, 256> kUpper = makeUpper();

static_assert(byteOf(0x20AC) == 0x80 && byteOf(0x0178) == 0x9F && byteOf(0x0080) == -1 &&
              byteOf(0x0100) == -1 && byteOf(0x00FF) == 0xFF);

}  // namespace

QString Cp1252::decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(kToUnicode[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray Cp1252::encode(const QString& text, bool* ok)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = byteOf(text.at(i).unicode());
        if (byte < 0) {
            out[i] = '\x1a';
            all = false;
        } else {
            out[i] = static_cast<char>(byte);
        }
    }
    if (ok) *ok = all;
    return out;
}

bool Cp1252::canEncode(QChar c)
{
    return byteOf(c.unicode()) >= 0;
}

bool Cp1252::canEncode(const QString& text)
{
    for (QChar c : text)
        if (!canEncode(c)) return false;
    return true;
}

unsigned char Cp1252::toUpper(unsigned char byte)
{
    return kUpper[byte];
}

const std::array<unsigned char, 256>& Cp1252::upperTable()
{
    return kUpper;
}

QString Cp1252::toUpper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        const int byte = byteOf(c.unicode());
        c = byte >= 0 ? QChar(kToUnicode[kUpper[size_t(byte)]]) : c.toUpper();
    }
    return upper;
}

}  // namespace wittlet
