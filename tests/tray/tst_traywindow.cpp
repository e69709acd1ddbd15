#include <QAction>
#include <QMenu>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindowWiring.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/MainWindow.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

struct Window {
    FakePlatform p;
    std::unique_ptr<Application> app;
    std::unique_ptr<MainWindow> window;

    explicit Window(bool tray, const QString& startMin = "0")
    {
        writeAll(p.file("quip.dat"), quipRecords({"alpha", "beta"}));
        p.defineSignatureFile();
        p.settings->WriteSetting("Options", "WittletStartMin", startMin);
        p.tray.isAvailable = tray;
        app = std::make_unique<Application>(p.platform());
        window = std::make_unique<MainWindow>(mainWindowModels(*app));
        app->startUp();
    }
};

}  // namespace

class TrayWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The user's minimize, as the window system reports it, hides the window; "Open Wittlet"
    // shows it again in its normal state.
    void minimizingHidesTheWindow()
    {
        Window w(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.window->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!w.window->isVisible());
        QVERIFY(!w.app->window.minimized());
        w.window->trayMenu()->actions().at(0)->trigger();  // Open Wittlet
        QVERIFY(w.window->isVisible());
        QVERIFY(!(w.window->windowState() & Qt::WindowMinimized));
        QVERIFY(!w.app->ended());
    }

    void withoutATrayMinimizedStaysInTheTaskBar()
    {
        Window w(false);
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.window->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QVERIFY(w.window->isVisible());
        QVERIFY(w.window->windowState() & Qt::WindowMinimized);
    }

    void startMinimized_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("with a tray: only the icon") << true;
        QTest::newRow("without: minimized in the task bar") << false;
    }
    void startMinimized()
    {
        QFETCH(bool, tray);
        Window w(tray, "1");
        QCoreApplication::processEvents();
        QCOMPARE(w.window->isVisible(), !tray);
        QCOMPARE(bool(w.window->windowState() & Qt::WindowMinimized), !tray);
        QVERIFY(w.window->action(CommandTable::name(Command::mnuWittletStartMin))->isChecked());
    }

    void checkMarksFollowTheOptions()
    {
        Window w(true);
        QAction* startMin = w.window->action(CommandTable::name(Command::mnuWittletStartMin));
        QAction* enabled = w.window->action(CommandTable::name(Command::mnuTimerEnable));
        QVERIFY(startMin->isEnabled() && enabled->isEnabled());
        startMin->trigger();
        QVERIFY(startMin->isChecked());
        enabled->trigger();
        QVERIFY(enabled->isChecked());
        QVERIFY(
            w.window->menu(CommandTable::name(Command::mnuSentFile))->menuAction()->isVisible());
        enabled->trigger();
        QVERIFY(!enabled->isChecked());
        QVERIFY(
            !w.window->menu(CommandTable::name(Command::mnuSentFile))->menuAction()->isVisible());
    }
};

QTEST_MAIN(TrayWindowTest)
#include "tst_traywindow.moc"
