#pragma once

#include <QByteArray>
#include <QString>

#include "signature/SignatureOutput.h"

namespace wittlet::test {

// The signature that the kill test's child writes: sixteen enabled fields of one letter each,
// large enough that a write takes a while.
constexpr int kKillTestFieldLength = 200000;

// Write k (from 1) writes this letter; the file holds 'a' before the first write.
inline char killTestLetter(int k)
{
    return k % 2 == 1 ? 'b' : 'a';
}

inline QString killTestFileName(bool rtf)
{
    return rtf ? QStringLiteral("sig.rtf") : QStringLiteral("sig.txt");
}

inline QByteArray killTestSignature(char letter, bool rtf)
{
    // The plain signature ends its lines the platform's way, the RTF document in CR LF.
#ifdef Q_OS_WIN
    const char* plainEnd = "\r\n";
#else
    const char* plainEnd = "\n";
#endif
    const QByteArray line =
        QByteArray(kKillTestFieldLength, letter) + (rtf ? "\\par\r\n" : plainEnd);
    QByteArray bytes;
    if (rtf)
        bytes += QByteArray(SignatureOutput::kRtfHeader) + "\r\n" + SignatureOutput::kRtfOpening +
                 "\r\n";
    for (int n = 0; n < 16; ++n) bytes += line;
    if (rtf)
        bytes +=
            QByteArray(SignatureOutput::kRtfClosing) + "\r\n" + SignatureOutput::kRtfEnd + "\r\n";
    return bytes;
}

}  // namespace wittlet::test
