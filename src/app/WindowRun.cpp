#include <QApplication>
#include <QLockFile>
#include <QScopeGuard>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include "app/ChannelClaim.h"
#include "app/HeadlessRun.h"
#include "app/MainWindowWiring.h"
#include "app/QuipListWiring.h"
#include "app/StartCommon.h"
#include "application/Application.h"
#include "commands/CommandLine.h"
#include "commands/CommandRequests.h"
#include "platform/DataDir.h"
#include "platform/Dialogs.h"
#include "platform/EndSignals.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramModule.h"
#include "platform/RandomSource.h"
#include "platform/SettingsStore.h"
#include "platform/qt/FirstFrame.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtProcessControl.h"
#include "platform/qt/QtTray.h"
#include "platform/qt/SessionBusWarmUp.h"
#include "widgets/ChooserWindows.h"
#include "widgets/HelpWindow.h"
#include "widgets/Icons.h"
#include "widgets/LazyIconStyle.h"
#include "widgets/MainWindow.h"
#include "widgets/QuipListWindow.h"
#include "widgets/SignaturesWindow.h"
#include "widgets/TimeDelayWindow.h"

// The window module: everything of a start that shows a window, loaded by the executable only
// then. It links Qt Gui, Widgets and Network, which the commands never need.

namespace {

// The X11 platform ends the process with exit() when its connection to the display breaks,
// and exit() gives no object a say; its exit handler is the one place left to save in. A C
// exit handler takes no argument, so the application it ends is kept here.
wittlet::Application* endingApp = nullptr;

extern "C" void shutDownAtExit()
{
    // The display is gone (or going): a message box now would crash or hang, so what ShutDown
    // would show goes to standard error and the trace; a ShutDown that waits in a box goes on.
    if (endingApp) endingApp->endBySystem();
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

// One instance per data directory, as the window holds it. The lock is taken with Qt Core while
// the window is built; the channel (the channel module, with Qt Network) is loaded only to
// listen for later starts once the window shows, or at once when another process holds the lock,
// to hand the command line over to it. A later start that finds the lock held but nobody
// listening yet tries again until the window listens.
class WindowInstance {
public:
    explicit WindowInstance(const QString& dataDir)
        : m_dataDir(dataDir), m_module(QString::fromLatin1(wittlet::ChannelClaim::kModuleName))
    {
    }
    WindowInstance(const WindowInstance&) = delete;
    WindowInstance& operator=(const WindowInstance&) = delete;

    void startClaim()
    {
        m_lock = wittlet::instanceLock(m_dataDir);
        m_firstTry = wittlet::tryLockAside(*m_lock);
    }

    // First: the lock is this process's, and listen() is still to come. Otherwise the channel
    // claims the directory as the single instance always did: it hands the arguments over, or
    // holds the directory and listens when the holder let it go meanwhile.
    wittlet::ChannelClaim::Claim finishClaim(const QStringList& arguments)
    {
        if (m_firstTry.get()) return wittlet::ChannelClaim::Claim::First;
        m_lock.reset();  // the channel tries the same lock file again, and holds it if it can
        if (!loadChannel()) return wittlet::ChannelClaim::Claim::Failed;
        const wittlet::ChannelClaim::Claim claim = m_channel->claim(arguments);
        if (claim == wittlet::ChannelClaim::Claim::Failed) m_error = m_channel->errorString();
        return claim;
    }

    // How later starts are answered: at once where the channel listens already (the claim went
    // through it), else from listen() on.
    void setResponder(wittlet::WindowChannel::Responder responder)
    {
        m_responder = std::move(responder);
        if (m_channel) m_channel->setResponder(m_responder);
    }

    // Listens for later starts; the channel is loaded now if the claim did not need it. False,
    // with errorString(), when it cannot.
    bool listen()
    {
        if (m_channel) return true;  // it listens since its claim
        if (!loadChannel()) return false;
        m_channel->setResponder(m_responder);
        if (m_channel->listen()) return true;
        m_error = m_channel->errorString();
        return false;
    }

    // Stops listening and lets the directory go (the process is about to end).
    void release()
    {
        if (m_channel) m_channel->release();
        if (m_lock) m_lock->unlock();
    }

    QString errorString() const { return m_error; }

private:
    bool loadChannel()
    {
        const auto start = wittlet::loadChannel<wittlet::WindowChannel>(m_module, &m_error);
        if (start) m_channel.reset(start(m_dataDir));
        return start != nullptr;
    }

    QString m_dataDir;
    std::unique_ptr<QLockFile> m_lock;
    std::future<bool> m_firstTry;
    wittlet::ProgramModule m_module;  // declared before the channel: it outlives it
    std::unique_ptr<wittlet::WindowChannel> m_channel;
    wittlet::WindowChannel::Responder m_responder;
    QString m_error;
};

// Says why the window instance cannot go on: started from a menu, the user would see nothing on
// standard error; where no display shows windows (offscreen, minimal) a box would only wait for
// nobody.
void tellStartFailure(const QString& text, wittlet::Dialogs& dialogs)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (!QStringList{QStringLiteral("offscreen"), QStringLiteral("minimal")}.contains(
            QGuiApplication::platformName()))
        dialogs.message(text, wittlet::MsgStyle::Critical, QString());
}

// Makes the window of a model (a dialog owned by parent) the first time the model becomes
// visible; the window then mirrors the model from its own constructor on. The pointer is declared
// after parent, so it lets the window go before the parent would.
template <typename Window, typename Model>
void makeWhenShown(std::unique_ptr<Window>& made, Model& model, QWidget* parent)
{
    QObject::connect(&model, &Model::visibleChanged, parent, [&made, &model, parent](bool visible) {
        if (visible && !made) made = std::make_unique<Window>(model, parent);
    });
}

}  // namespace

extern "C" Q_DECL_EXPORT const char* wittlet_module_version()
{
    return WITTLET_VERSION;
}

// The start of the window instance, with the command line the executable was given (Qt takes
// its own options out of it).
extern "C" Q_DECL_EXPORT int wittlet_window_main(int* argcPointer, char** argv)
{
    int& argc = *argcPointer;
    QApplication qtApp(argc, argv);
    wittlet::nameTheApplication();
    // The window's class is the application name, "Wittlet", as the .desktop file's StartupWMClass
    // says; the desktop file's name lets the desktop match the windows to it on Wayland as well.
    QGuiApplication::setDesktopFileName(QStringLiteral(WITTLET_APP_ID));
    // Qt has taken its own options (-platform, -session ...) out by now; the rest must be ours.
    wittlet::CommandLine commandLine;
    if (!commandLine.parse(QCoreApplication::arguments())) return wittlet::usageError(commandLine);
    if (commandLine.headless())
        return wittlet::runHeadless(commandLine, QCoreApplication::arguments());
    // The desktop's style, with the pictures that show only in rare cases read when they first
    // show (the application owns the style).
    QApplication::setStyle(new wittlet::LazyIconStyle);
    // The session bus, which Qt's desktop integration connects to as the window is built, is
    // connected meanwhile.
    const std::future<void> sessionBus = wittlet::connectSessionBusAside();
    // The program lives on in the tray when its window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    // One instance per data directory: a later start hands its command line to the first. The
    // lock is taken while the window is built; nothing touches the data directory before it is
    // held.
    const QString dataDir = wittlet::programDir();
    WindowInstance instance(dataDir);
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
    tray.onActivate = [&app] {
        if (!app.ended()) app.visibility.showWindow();
    };
    // The dialog windows are made when their models first ask to be shown, not before the main
    // window's first frame.
    std::unique_ptr<wittlet::TimeDelayWindow> timeDelay;
    makeWhenShown(timeDelay, app.timeDelay, &window);
    std::unique_ptr<wittlet::SignaturesWindow> signatures;
    makeWhenShown(signatures, app.signaturesModel, &window);
    // The quip list: one window, made at its first request, a window of its own so that it stays
    // usable while the main window is in the tray.
    std::unique_ptr<wittlet::QuipListWindow> quipList;
    QObject::connect(&app, &wittlet::Application::quipListRequested, &app, [&app, &quipList] {
        if (!quipList)
            quipList =
                std::make_unique<wittlet::QuipListWindow>(wittlet::quipListWindowModels(app));
        quipList->showAndRaise();
    });
    switch (instance.finishClaim(QCoreApplication::arguments())) {
    case wittlet::ChannelClaim::Claim::First: break;
    case wittlet::ChannelClaim::Claim::HandedOver: return 0;
    case wittlet::ChannelClaim::Claim::Failed:
        tellStartFailure(instance.errorString(), dialogs);
        return 1;
    }
    if (dataDir == wittlet::perUserDataDir()) reportDoubledDataDir(dataDir, settings, dialogs);
    // A later start asks for the window, or runs a command here (a signature printed for a mail
    // program) and takes its output back.
    wittlet::CommandRequests requests(app);
    instance.setResponder([&requests](const QStringList& laterArguments,
                                      const wittlet::WindowChannel::Answer& answer) {
        wittlet::CommandLine asked;
        if (asked.parse(laterArguments) && asked.command().isEmpty())
            std::fprintf(stderr, "Wittlet: a later start handed over.\n");
        requests.answerWhenFree(laterArguments, [answer](const wittlet::CommandReply& reply) {
            answer(reply.toBytes());
        });
    });

    // Every end that the system announces goes through ShutDown, so nothing typed is lost: the
    // end of the session, the end signals, the display going away, and a quit of the event loop
    // that did not come from ShutDown itself.
    wittlet::EndSignals endSignals;
    QObject::connect(&endSignals, &wittlet::EndSignals::received, &app,
                     [&app] { app.endBySystem(); });
    QObject::connect(&qtApp, &QGuiApplication::commitDataRequest, &app,
                     [&app](QSessionManager&) { app.endBySystem(); });
    QObject::connect(&qtApp, &QCoreApplication::aboutToQuit, &app, [&app] { app.endBySystem(); });
    endingApp = &app;
    const auto forgetApp = qScopeGuard([] { endingApp = nullptr; });  // it ends with this scope
    std::atexit(shutDownAtExit);

    // The channel listens, and the tray icon docks, once the window has shown its first frame
    // (or on the event loop's first turn where there is none to wait for: the window starts in
    // the tray, or start-up waits in a modal window such as the first start's chooser), so that
    // a later start is answered then too.
    wittlet::FirstFrame firstFrame(&window);
    tray.putUpLater = [frame =
                           QPointer<wittlet::FirstFrame>(&firstFrame)](std::function<void()> work) {
        if (frame)
            frame->whenShown(std::move(work));
        else
            work();
    };
    firstFrame.whenShown([&instance, &app, &dialogs] {
        if (app.ended() || instance.listen()) return;
        tellStartFailure(instance.errorString(), dialogs);
        app.ShutDown();
    });
    app.startUp(&window);
    if (app.ended()) return 0;
    return QApplication::exec();
}
