#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

namespace wittlet {

// Windows-1252, one byte per character: the encoding of quip.dat, the fields file and the RTF
// signature. Every call is a look-up in constant tables, because the collection's operations
// decode millions of records (and the tables must outlive every exit handler).
class Cp1252 {
public:
    static QString decode(QByteArrayView bytes);
    // Characters the code page cannot hold become 0x1A; *ok tells whether any did.
    static QByteArray encode(const QString& text, bool* ok = nullptr);
    static bool canEncode(QChar c);
    static bool canEncode(const QString& text);
    // The byte that a character of the code page upper-cases to, byte for byte.
    static unsigned char toUpper(unsigned char byte);
    static const std::array<unsigned char, 256>& upperTable();
    // Upper case as the bytes above make it (so ß stays ß); a character the code page cannot
    // hold takes Unicode's upper case.
    static QString toUpper(const QString& text);
};

}  // namespace wittlet
