#include <QApplication>
#include <QIcon>

#include "app/Application.h"
#include "app/MainWindowWiring.h"
#include "platform/DataDir.h"
#include "platform/RandomSource.h"
#include "platform/SettingsStore.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtProcessControl.h"
#include "platform/qt/QtTray.h"
#include "widgets/ChooserWindows.h"
#include "widgets/HelpWindow.h"
#include "widgets/MainWindow.h"

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Wittlet"));
    QApplication::setApplicationName(QStringLiteral("Wittlet"));
    // The program lives on in the tray when its window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    wittlet::MainWindow::registerResources();
    wittlet::QtDialogs dialogs;
    wittlet::QtTray tray(QIcon(QStringLiteral(":/icons/program.png")),
                         QIcon(QStringLiteral(":/icons/alternate.png")));
    wittlet::QtClipboard clipboard;
    wittlet::QtProcessControl process;
    wittlet::StdRandomSource random;
    wittlet::SettingsStore settings;
    wittlet::QtDesktop desktop;
    wittlet::HelpWindows helpWindows;
    desktop.setHelpHooks(helpWindows.hooks());

    wittlet::Application app(wittlet::Platform{dialogs, tray, clipboard, process, random, settings,
                                               desktop, wittlet::programDir()});
    wittlet::MainWindow window(wittlet::mainWindowModels(app));
    dialogs.setParentWidget(&window);
    wittlet::ChooserWindows choosers(app.choosers, &window);
    dialogs.setChooserHooks(choosers.hooks());
    tray.setMenu(window.trayMenu());
    tray.onDoubleClick = [&app] { app.window.setVisible(true); };

    app.startUp(&window);
    if (app.ended()) return 0;
    return QApplication::exec();
}
