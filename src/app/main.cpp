#include <QApplication>
#include <QSessionManager>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/CommandRequests.h"
#include "app/HeadlessRun.h"
#include "app/MainWindowWiring.h"
#include "platform/DataDir.h"
#include "platform/Dialogs.h"
#include "platform/EndSignals.h"
#include "platform/RandomSource.h"
#include "platform/SettingsStore.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtProcessControl.h"
#include "platform/qt/QtTray.h"
#include "platform/qt/SingleInstance.h"
#include "widgets/ChooserWindows.h"
#include "widgets/HelpWindow.h"
#include "widgets/Icons.h"
#include "widgets/MainWindow.h"
#include "widgets/TimeDelayWindow.h"

namespace {

// The X11 platform ends the process with exit() when its connection to the display breaks,
// and exit() gives no object a say; its exit handler is the one place left to save in. A C
// exit handler takes no argument, so the application it ends is kept here.
wittlet::Application* endingApp = nullptr;

extern "C" void shutDownAtExit()
{
    if (endingApp && !endingApp->ended()) endingApp->ShutDown();
}

// A collection that an earlier version kept in the doubled folder moves to the data directory;
// the user is told what moved and what stayed.
void reportDoubledDataDir(const QString& dataDir, wittlet::SettingsStore& settings,
                          wittlet::Dialogs& dialogs)
{
    const wittlet::DataDirMove move = wittlet::moveDoubledDataDir(dataDir, &settings);
    if (!move.happened()) return;
    std::fprintf(stderr, "%s\n", qPrintable(move.message()));
    dialogs.message(
        move.message(),
        move.left.isEmpty() ? wittlet::MsgStyle::Information : wittlet::MsgStyle::Exclamation,
        QString());
}

void nameTheApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Wittlet"));
    QCoreApplication::setApplicationName(QStringLiteral("Wittlet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WITTLET_VERSION));
}

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int usageError(const wittlet::CommandLine& commandLine)
{
    std::fprintf(stderr, "wittlet: %s\nTry 'wittlet --help' for the options.\n",
                 commandLine.error().toLocal8Bit().constData());
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The command line is read before Qt's application object is made: the help, the version
    // and the commands need no display, and a signature printed for a mail program should not
    // pay for a connection to the window system.
    wittlet::CommandLine commandLine;
    const QStringList arguments = argumentsOf(argc, argv);
    const bool parsed = commandLine.parse(arguments);
    if (parsed && commandLine.headless()) {
        QCoreApplication core(argc, argv);
        nameTheApplication();
        return wittlet::runHeadless(commandLine, QCoreApplication::arguments());
    }
    // Qt's own options (-platform, -session, -style ...) take one dash and a word; only they
    // wait for the application object, which takes them out.
    const auto qtStyle = [](const QString& a) {
        return a.size() > 2 && a.startsWith(QLatin1Char('-')) && a.at(1) != QLatin1Char('-');
    };
    if (!parsed && std::none_of(arguments.begin() + 1, arguments.end(), qtStyle))
        return usageError(commandLine);

    QApplication qtApp(argc, argv);
    nameTheApplication();
    // The window's class is the application name, "Wittlet", as the .desktop file's StartupWMClass
    // says; the desktop file's name lets the desktop match the windows to it on Wayland as well.
    QGuiApplication::setDesktopFileName(QStringLiteral(WITTLET_APP_ID));
    // Qt has taken its own options (-platform, -session ...) out by now; the rest must be ours.
    if (!commandLine.parse(QCoreApplication::arguments())) return usageError(commandLine);
    if (commandLine.headless())
        return wittlet::runHeadless(commandLine, QCoreApplication::arguments());
    // The program lives on in the tray when its window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    // One instance per data directory: a later start hands its command line to the first. The
    // lock is taken while the window is built; nothing touches the data directory before it is
    // held.
    const QString dataDir = wittlet::programDir();
    wittlet::SingleInstance instance(dataDir);
    instance.startClaim();

    wittlet::MainWindow::registerResources();
    wittlet::QtDialogs dialogs;
    wittlet::QtTray tray(wittlet::programIcon(), wittlet::alternateIcon());
    wittlet::QtClipboard clipboard;
    wittlet::QtProcessControl process;
    process.beforeEnd = [&instance] { instance.release(); };
    wittlet::StdRandomSource random;
    wittlet::SettingsStore settings;
    wittlet::QtDesktop desktop;
    wittlet::HelpWindows helpWindows(&settings);
    desktop.setHelpHooks(helpWindows.hooks());

    wittlet::Application app(
        wittlet::Platform{dialogs, tray, clipboard, process, random, settings, desktop, dataDir});
    wittlet::MainWindow window(wittlet::mainWindowModels(app));
    dialogs.setParentWidget(&window);
    wittlet::ChooserWindows choosers(app.choosers, &window);
    dialogs.setChooserHooks(choosers.hooks());
    tray.setMenu(window.trayMenu());
    tray.onDoubleClick = [&app] {
        if (!app.ended()) app.visibility.showWindow();
    };
    wittlet::TimeDelayWindow timeDelay(app.timeDelay, &window);
    switch (instance.finishClaim(QCoreApplication::arguments())) {
    case wittlet::SingleInstance::Claim::First: break;
    case wittlet::SingleInstance::Claim::HandedOver: return 0;
    case wittlet::SingleInstance::Claim::Failed:
        std::fprintf(stderr, "%s\n", qPrintable(instance.errorString()));
        return 1;
    }
    if (dataDir == wittlet::perUserDataDir()) reportDoubledDataDir(dataDir, settings, dialogs);
    // A later start asks for the window, or runs a command here (a signature printed for a mail
    // program) and takes its output back.
    wittlet::CommandRequests requests(app);
    instance.setResponder([&requests](const QStringList& laterArguments) {
        wittlet::CommandLine asked;
        if (asked.parse(laterArguments) && asked.command().isEmpty())
            std::fprintf(stderr, "Wittlet: a later start handed over.\n");
        return requests.answer(laterArguments).toBytes();
    });

    // Every end that the system announces goes through ShutDown, so nothing typed is lost: the
    // end of the session, the end signals, the display going away, and a quit of the event loop
    // that did not come from ShutDown itself.
    wittlet::EndSignals endSignals;
    QObject::connect(&endSignals, &wittlet::EndSignals::received, &app, [&app] { app.ShutDown(); });
    QObject::connect(&qtApp, &QGuiApplication::commitDataRequest, &app,
                     [&app](QSessionManager&) { app.ShutDown(); });
    QObject::connect(&qtApp, &QCoreApplication::aboutToQuit, &app, [&app] { app.ShutDown(); });
    endingApp = &app;
    std::atexit(shutDownAtExit);

    app.startUp(&window);
    if (app.ended()) return 0;
    return QApplication::exec();
}
