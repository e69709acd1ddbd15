#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <future>

#include "app/HeadlessRun.h"
#include "app/StartCommon.h"
#include "commands/CommandLine.h"
#include "platform/DesktopMessage.h"
#include "platform/FontConfigPreload.h"
#include "platform/ProgramModule.h"

// The executable links Qt Core alone: the commands (a signature printed for a mail program once
// per message) run here, and the window, with Qt Gui, Widgets and Network, is a module that is
// loaded only when a window is wanted.

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The window instance: the window module takes the whole command line, Qt's options with it.
int runWindow(int& argc, char* argv[])
{
    // The font configuration is read while the module loads (an early return waits for it as
    // the result goes).
    const std::future<void> fontConfig = wittlet::readFontConfigAside();
    wittlet::ProgramModule module(QStringLiteral("wittlet-window"));
    using WindowMain = int (*)(int*, char**);
    WindowMain windowMain = nullptr;
    if (module.load(wittlet::ProgramModule::executableDir(argv[0])))
        windowMain = reinterpret_cast<WindowMain>(module.resolve("wittlet_window_main"));
    if (!windowMain) {
        const QString reason = module.errorString().isEmpty()
                                   ? QStringLiteral("the window module has no wittlet_window_main.")
                                   : module.errorString();
        std::fprintf(stderr, "wittlet: the window cannot be shown: %s\n",
                     reason.toLocal8Bit().constData());
        // Started from the desktop's menu, nobody reads standard error: the reason shows in a
        // box where a display is there. The box is a program of the desktop's, not Qt's: the
        // module that did not load may be missing for want of Qt Gui or Widgets itself.
        wittlet::showDesktopMessage(QStringLiteral("Wittlet"),
                                    QStringLiteral("The window cannot be shown: ") + reason);
        return 1;
    }
    if (fontConfig.valid()) fontConfig.wait();
    return windowMain(&argc, argv);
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
        wittlet::nameTheApplication();
        return wittlet::runHeadless(commandLine, QCoreApplication::arguments());
    }
    // Qt's own options (-platform, -session, -style ...) take one dash and a word; only they
    // wait for the application object, which takes them out.
    const auto qtStyle = [](const QString& a) {
        return a.size() > 2 && a.startsWith(QLatin1Char('-')) && a.at(1) != QLatin1Char('-');
    };
    if (!parsed && std::none_of(arguments.begin() + 1, arguments.end(), qtStyle))
        return wittlet::usageError(commandLine);
    return runWindow(argc, argv);
}
