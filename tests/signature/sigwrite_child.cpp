// Writes a large signature over and over until it is killed, so that a test can kill it at
// many moments of a write. Arguments: the directory, then "plain" or "rtf", or "several" (a
// plain first signature and an RTF one beside it, both written at each write). Prints "w" as a
// write begins and "d" once it is done, so the test knows where the kill fell.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "application/Application.h"
#include "sigkill.h"
#include "support/FakePlatform.h"

using namespace wittlet;
using namespace wittlet::test;

int main(int argc, char** argv)
{
    QCoreApplication qtApp(argc, argv);
    if (argc != 3) return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const bool rtf = qstrcmp(argv[2], "rtf") == 0;
    const bool several = qstrcmp(argv[2], "several") == 0;

    FakeServices services(dir);
    Application app(services.platform());
    app.sig.gSigFilePath = withTrailingSeparator(dir);
    app.sig.gSigFileName = killTestFileName(rtf);
    app.sig.gRtfFormat = rtf;
    app.fields.gQuipEnabled = QStringLiteral("0");
    for (int n = 1; n <= 16; ++n) app.fields.enabled(n) = QStringLiteral("1");
    if (several && app.signatureList.add(QDir(dir).filePath(killTestFileName(true)), QString(),
                                         app.signatureNeighbours()))
        return 2;

    for (int k = 1;; ++k) {
        const QString text(kKillTestFieldLength, QLatin1Char(killTestLetter(k)));
        for (int n = 1; n <= 16; ++n) app.fields.text(n) = text;
        std::fputs("w\n", stdout);
        std::fflush(stdout);
        app.signature.writeSignature();
        if (app.ended() || !services.dialogs.messages.empty()) return 1;
        std::fputs("d\n", stdout);
        std::fflush(stdout);
    }
}
