// A program with the application's logic, the fake dialogs and the real end of the process, for
// the tests that end a process from outside. Arguments: the directory, then the mode:
//   running  start-up runs, then text is set into the quip box, field 3 and the time delay;
//            prints "ready" and waits in the event loop.
//   chooser  no signature file is defined: start-up waits in the chooser (a nested event loop);
//            prints "waiting" there and "after" should the wait ever return.
//   hold     takes the directory as the single instance, prints "held" and waits.
//   listedit three quips; start-up runs with the first on show, then text is set into the quip
//            box and typed into a cell of the quip list on the third; prints "ready" and waits.
//   box      as running, then File > Exit, whose end finds a message to show (the fields file
//            in the directory is not one): prints "box" while the box waits, "answered" should
//            the wait ever return.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "application/Application.h"
#include "platform/EndSignals.h"
#include "platform/channel/SingleInstance.h"
#include "platform/qt/QtProcessControl.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {
void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication qtApp(argc, argv);
    if (argc != 3) return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];

    if (mode == "hold") {
        SingleInstance instance(dir);
        if (instance.claim(qtApp.arguments()) != SingleInstance::Claim::First) return 3;
        say("held");
        return qtApp.exec();
    }

    FakeServices services(dir);
    QtProcessControl process;
    Application app(Platform{services.dialogs, services.tray, services.clipboard, process,
                             services.random, services.settings, services.desktop, dir});
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, &app, [&app] { app.endBySystem(); });

    if (mode == "chooser") {
        services.dialogs.onShowModal = [](ChooserId) {
            QEventLoop wait;
            say("waiting");
            wait.exec();
            say("after");
        };
        app.startUp();
        say("after");
        return 4;
    }

    services.settings.WriteSetting(QStringLiteral("SigFile"), QStringLiteral("Path"),
                                   withTrailingSeparator(dir));
    services.settings.WriteSetting(QStringLiteral("SigFile"), QStringLiteral("Name"),
                                   QStringLiteral("sig.txt"));
    if (mode == "listedit")
        writeAll(dir + QStringLiteral("/quip.dat"),
                 quipRecords(
                     {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    app.startUp();
    if (app.ended()) return 5;
    if (mode == "listedit") {
        if (app.quips.gCurrentRecord != 1) return 7;
        app.quipList.editOpened(app.quipList.rowOf(3));
        app.quipList.editTyped(QStringLiteral("typed in the list"));
        app.quipBox.setText(QStringLiteral("typed in the box"));
        say("ready");
        qtApp.exec();
        return 6;
    }
    app.quipBox.setText(QStringLiteral("typed before the end"));
    app.fieldRows.setText(3, QStringLiteral("field typed"));
    app.autoChange.gTimeDelay = 120000;
    if (mode == "box") {
        services.dialogs.whileWaiting = [] {
            QEventLoop wait;
            say("box");
            wait.exec();
            say("answered");
        };
        QTimer::singleShot(0, &app, [&app] { app.commands.trigger(Command::mnuExit); });
    }
    say("ready");
    qtApp.exec();
    return 6;  // the event loop ended without ShutDown
}
