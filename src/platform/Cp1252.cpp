#include "Cp1252.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace wittlet {
namespace {

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, unsigned char> fromUnicode;
    std::array<unsigned char, 256> upper{};

    Tables()
    {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i) all[i] = char(i);
        QStringDecoder decoder("windows-1252");
        const QString decoded = decoder.isValid() ? decoder.decode(all) : QString();
        for (int i = 0; i < 256; ++i) {
            // Without a codec (a Qt built without ICU) fall back to Latin-1, which agrees on all
            // but 0x80..0x9F.
            toUnicode[i] = decoded.size() == 256 ? decoded.at(i).unicode() : char16_t(i);
            fromUnicode.insert(toUnicode[i], static_cast<unsigned char>(i));
        }
        for (int i = 0; i < 256; ++i) {
            const QString up = QString(QChar(toUnicode[i])).toUpper();
            auto it =
                up.size() == 1 ? fromUnicode.constFind(up.at(0).unicode()) : fromUnicode.constEnd();
            upper[i] = it != fromUnicode.constEnd() ? it.value() : static_cast<unsigned char>(i);
        }
    }
};

// Made once and never destroyed: ShutDown writes the quip through these tables also from the
// exit handler that runs when the display goes away, and by then the program's statics that
// were made after that handler was set are gone.
const Tables& tables()
{
    static const Tables* const t = new Tables;
    return *t;
}

}  // namespace

QString Cp1252::decode(QByteArrayView bytes)
{
    const Tables& t = tables();
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(t.toUnicode[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray Cp1252::encode(const QString& text, bool* ok)
{
    const Tables& t = tables();
    QByteArray out(text.size(), Qt::Uninitialized);
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        auto it = t.fromUnicode.constFind(text.at(i).unicode());
        if (it == t.fromUnicode.constEnd()) {
            out[i] = '\x1a';
            all = false;
        } else {
            out[i] = static_cast<char>(it.value());
        }
    }
    if (ok) *ok = all;
    return out;
}

bool Cp1252::canEncode(QChar c)
{
    return tables().fromUnicode.contains(c.unicode());
}

bool Cp1252::canEncode(const QString& text)
{
    for (QChar c : text)
        if (!canEncode(c)) return false;
    return true;
}

unsigned char Cp1252::toUpper(unsigned char byte)
{
    return tables().upper[byte];
}

const std::array<unsigned char, 256>& Cp1252::upperTable()
{
    return tables().upper;
}

QString Cp1252::toUpper(const QString& text)
{
    const Tables& t = tables();
    QString upper = text;
    for (QChar& c : upper) {
        const auto it = t.fromUnicode.constFind(c.unicode());
        c = it != t.fromUnicode.constEnd() ? QChar(t.toUnicode[t.upper[it.value()]]) : c.toUpper();
    }
    return upper;
}

}  // namespace wittlet
