// Runs the program's saves as on a full disk: no file of this process may grow beyond a limit
// (RLIMIT_FSIZE), and SIGXFSZ is ignored, so a write past it fails with EFBIG as a write to a
// full disk fails with ENOSPC. No root needed.
//
// Arguments: the program directory, the limit in bytes, then what to run:
//   startup           the start-up, whose signature write meets the limit
//   writesig          the start-up, fields typed, then "Write to Sig file" under the limit
//   exit              the start-up, fields typed, the window moved, then File > Exit under the
//                     limit
// The last two print "ready" after the start-up and wait for a line on stdin before going on,
// so that the caller can take the files as they stand before the save.
//   inplace <file>    SafeSave of limit + 100 bytes of 'n' over the file
//   added <file>      the signature file added beside the first, then written under the limit
// Prints every message the program shows as "message:<text>", then "done"; inplace prints
// "saved" or "failed:<reason>".
#include <sys/resource.h>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

#include "application/Application.h"
#include "platform/SafeSave.h"
#include "support/FakePlatform.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

bool limitFileSizes(rlim_t limit)
{
    const rlimit r{limit, limit};
    return ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication qtApp(argc, argv);
    if (argc < 4) return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const rlim_t limit = std::strtoull(argv[2], nullptr, 10);
    const QByteArray mode = argv[3];
    std::signal(SIGXFSZ, SIG_IGN);

    if (mode == "inplace") {
        if (argc < 5 || !limitFileSizes(limit)) return 2;
        QString reason;
        const bool saved = saveWholeFile(QString::fromLocal8Bit(argv[4]),
                                         QByteArray(qsizetype(limit) + 100, 'n'), &reason);
        say(saved ? QStringLiteral("saved") : QStringLiteral("failed:") + reason);
        return 0;
    }

    FakeServices services(dir);
    Application app(services.platform());
    if (mode == "added") {
        if (argc < 5) return 2;
        if (app.signatureList.add(QString::fromLocal8Bit(argv[4]), QString(),
                                  app.signatureNeighbours()))
            return 3;
        if (!limitFileSizes(limit)) return 2;
        app.addedSignatures.writeAll();
    } else if (mode == "startup") {
        if (!limitFileSizes(limit)) return 2;
        app.startUp();
    } else {
        app.startUp();
        app.fieldRows.setText(1, QString(int(limit) + 100, QLatin1Char('T')));
        app.window.moveTo(1500, 3000);
        say(QStringLiteral("ready"));
        char line[16];
        if (!std::fgets(line, sizeof line, stdin)) return 2;
        if (!limitFileSizes(limit)) return 2;
        if (!app.commands.trigger(mode == "exit" ? Command::mnuExit : Command::mnuWriteSig))
            return 3;
    }
    for (const FakeDialogs::Message& m : services.dialogs.messages)
        say(QStringLiteral("message:") + m.text);
    say(QStringLiteral("done"));
    return 0;
}
