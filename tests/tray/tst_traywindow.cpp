#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/MainWindowWiring.h"
#include "application/Application.h"
#include "platform/qt/QtDialogs.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/MainWindow.h"
#include "widgets/TimeDelayWindow.h"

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

    // The window manager minimizes a window's dialogs with it. Brought back from the tray, the
    // main window brings back the dialogs that are open, in front of it; asked for again, the
    // time-delay dialog comes back by itself too.
    void theOpenDialogsComeBackWithTheWindow()
    {
        Window w(true);
        TimeDelayWindow delay(w.app->timeDelay, w.window.get());
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.window->action(CommandTable::name(Command::mnuSetTime))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&delay));
        delay.setWindowState(Qt::WindowMinimized);  // as the window manager does
        w.window->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!w.window->isVisible());

        w.window->trayMenu()->actions().at(0)->trigger();  // Open Wittlet
        QVERIFY(w.window->isVisible());
        QVERIFY(delay.isVisible());
        QVERIFY(!(delay.windowState() & Qt::WindowMinimized));
        QVERIFY(w.app->timeDelay.visible());

        // Minimized alone, "Set Time Delay" brings it back.
        delay.setWindowState(Qt::WindowMinimized);
        w.window->action(CommandTable::name(Command::mnuSetTime))->trigger();
        QVERIFY(!(delay.windowState() & Qt::WindowMinimized));
        QVERIFY(delay.isVisible());
        // A dialog that was closed stays closed.
        delay.cmdCancel->click();
        QVERIFY(!delay.isVisible());
        w.window->trayMenu()->actions().at(0)->trigger();
        QVERIFY(!delay.isVisible());
    }

    // A dialog that waits (a prompt) blocks only the main window: the tray icon, which is a
    // window of its own, and its menu still take the user's clicks.
    void aWaitingDialogBlocksOnlyTheMainWindow()
    {
        Window w(true);
        QtDialogs dialogs;
        dialogs.setParentWidget(w.window.get());
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QPushButton elsewhere("stands for the tray icon's window");
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        QSignalSpy clicked(&elsewhere, &QPushButton::clicked);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(prompt);
            QCOMPARE(prompt->windowModality(), Qt::WindowModal);
            // A click as the window system delivers it, through the modality check.
            QTest::mouseClick(elsewhere.windowHandle(), Qt::LeftButton, {},
                              elsewhere.rect().center());
            QTRY_COMPARE(clicked.count(), 1);
            checked = true;
            prompt->reject();
        });
        QVERIFY(!dialogs.prompt("Go to which record?", "Go to record number"));
        QVERIFY(checked);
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
