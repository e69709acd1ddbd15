/*
 * Tests the tray side of the application on the headless fake platform: the icon's tip and its
 * add, remove and modify calls, how minimizing hides the window or leaves it in the task bar, the
 * start-minimized and task-bar options, and the tray menu's commands. Each test builds a Running
 * fixture, which writes a quip file and a signature file, stores any given settings, starts the
 * application and lets its queued start-up handlers run. Checks read the fake tray's call log, the
 * window model and the saved settings, so nothing needs a real desktop.
 */
#include <QtTest>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// A started application over a temporary program directory; keys map "Section/Key" to a value
// stored before start-up, and tray says whether the desktop offers one.
struct Running {
    FakePlatform p;
    std::unique_ptr<Application> app;

    explicit Running(const QMap<QString, QString>& keys = {}, bool tray = true,
                     const QStringList& quips = {"alpha", "beta", "gamma"})
    {
        writeAll(p.file("quip.dat"), quipRecords(quips));
        p.defineSignatureFile();
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            // "Options/TaskBar" splits into section "Options" and setting "TaskBar"; every key
            // given here holds one slash.
            const QStringList parts = it.key().split('/');
            p.settings->WriteSetting(parts[0], parts[1], it.value());
        }
        // Set before start-up, so start-up already sees whether a tray exists.
        p.tray.isAvailable = tray;
        app = std::make_unique<Application>(p.platform());
        app->startUp();
        // The handlers queued by start-up have run, as the event loop runs them.
        QCoreApplication::processEvents();
    }
    WindowModel& window() { return app->window; }
    // The user minimizes the window, and the events that follow are handled.
    void minimize()
    {
        app->window.setMinimized(true);
        QCoreApplication::processEvents();
    }
};

}  // namespace

class TrayTest : public QObject {
    Q_OBJECT

private slots:
    // The tip is the caption that shows the quip, cut to the tray's 63 characters.
    void tip_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("tip");
        // This head is 23 characters, leaving 40 of the tray's 63 for the quip and the closing "
        // <<".
        const QString head = "Wittlet version 2.1 >> ";
        auto quip = [](int n) {
            QString q;
            for (int i = 0; i < n; ++i) q += QChar('a' + i % 26);
            return q;
        };
        // An empty quip still gets both marks, with two spaces between them.
        QTest::newRow("empty") << 0 << "Wittlet version 2.1 >>  <<";
        // 23 + 37 + 3 = 63 keeps it whole; at 38, 23 + 38 = 61 leaves room for " <" only; at 40
        // the quip fills all 63; from 41 on only its first 40 letters show.
        QTest::newRow("37, whole") << 37 << head + quip(37) + " <<";
        QTest::newRow("38, inside the marks") << 38 << head + quip(38) + " <";
        QTest::newRow("40, the marks cut off") << 40 << head + quip(40);
        QTest::newRow("41, the first 40") << 41 << head + quip(40);
        QTest::newRow("250, the first 40") << 250 << head + quip(40);
    }
    void tip()
    {
        QFETCH(int, length);
        QFETCH(QString, tip);
        QString quip;
        // The same cycling a-z text as quip() builds, since that lambda is local to tip_data.
        for (int i = 0; i < length; ++i) quip += QChar('a' + i % 26);
        Running r({}, true, {quip});
        // The last add is the icon as start-up left it, showing the only record.
        QCOMPARE(r.p.tray.calls.filter("add:").last(), "add:" + tip);
        QCOMPARE(r.app->tray.tip(), tip);
        QVERIFY(tip.size() <= 63);
    }

    void theIconLivesFromStartUpToShutDown()
    {
        Running r;
        // Start-up's first add carries the bare caption, before any quip is shown.
        QCOMPARE(r.p.tray.calls.first(), QString("add:Wittlet version 2.1"));
        // Removed and added again with each quip shown.
        const int adds = int(r.p.tray.calls.filter("add:").size());
        // From record 1 the next command shows record 2: the icon is removed and added once more
        // with the new caption.
        r.app->commands.trigger(Command::mnuNext);
        QCOMPARE(r.app->quips.gCurrentRecord, 2);
        QCOMPARE(r.p.tray.calls.mid(r.p.tray.calls.size() - 2),
                 QStringList({"remove", "add:Wittlet version 2.1 >> beta <<"}));
        QCOMPARE(r.p.tray.calls.filter("add:").size(), adds + 1);
        r.app->ShutDown();
        QCOMPARE(r.p.tray.calls.last(), QString("remove"));
    }

    // A signature write shows the alternate picture until tmrIcon's next tick.
    void theAlternatePictureAfterEachWrite()
    {
        Running r;
        // Stopped and reset so the test starts from the program picture, whatever start-up left
        // running.
        r.app->tray.tmrIcon.stop();
        r.app->tray.ModifyTrayIcon(TrayPicture::Program);
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QCOMPARE(r.p.tray.current, TrayPicture::Alternate);
        QVERIFY(r.app->tray.tmrIcon.isActive());
        QCOMPARE(r.app->tray.tmrIcon.interval(), 2000);
        // The tick, driven by the timer itself.
        r.app->tray.tmrIcon.setInterval(1);
        QTRY_COMPARE(r.p.tray.current, TrayPicture::Program);
        QVERIFY(!r.app->tray.tmrIcon.isActive());
        QCOMPARE(r.p.tray.calls.last(), QString("modify:program"));
    }

    void minimizingSendsTheWindowToTheTray_data()
    {
        QTest::addColumn<QString>("taskBar");
        QTest::newRow("shown in the task bar") << "True";
        QTest::newRow("not in the task bar") << "False";
    }
    void minimizingSendsTheWindowToTheTray()
    {
        QFETCH(QString, taskBar);
        // Either TaskBar value gives the same result: with a tray, minimizing hides the window
        // rather than leaving it minimized.
        Running r({{"Options/TaskBar", taskBar}});
        QVERIFY(r.window().visible());
        // moveTo takes top first, then left, as the checks below read them back.
        r.window().moveTo(1200, 2400);
        r.minimize();
        QVERIFY(!r.window().visible());
        QVERIFY(!r.window().minimized());
        // Back in its normal state at the same place, by the menu or by a double click.
        QVERIFY(r.app->commands.trigger(Command::mnuPopShow));
        QVERIFY(r.window().visible());
        QVERIFY(!r.window().minimized());
        QCOMPARE(r.window().top(), 1200.0);
        QCOMPARE(r.window().left(), 2400.0);
        r.minimize();
        QVERIFY(!r.window().visible());
        r.app->visibility.showWindow();
        QVERIFY(r.window().visible());
    }

    // No tray on the desktop: the window stays minimized in the task bar, where it can be
    // reached; the automatic change goes on.
    void withoutATrayTheWindowStaysMinimized()
    {
        // TimerEnable on, so the change timer's tick below does its work.
        Running r({{"Options/TimerEnable", "1"}}, false);
        r.minimize();
        QVERIFY(r.window().visible());
        QVERIFY(r.window().minimized());
        // Cleared so the count sees only the tick's calls: it flips the picture once even with no
        // tray.
        r.p.tray.calls.clear();
        r.app->changeTimer.tmrTimerTick();
        QCOMPARE(r.p.tray.calls.count("modify:alternate"), 1);
    }

    void startMinimized_data()
    {
        QTest::addColumn<QString>("taskBar");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("minimized");
        // With a tray the window starts hidden and not minimized; without one it starts visible
        // but minimized, whatever TaskBar says.
        QTest::newRow("tray, task bar") << "True" << true << false << false;
        QTest::newRow("tray, no task bar") << "False" << true << false << false;
        QTest::newRow("no tray, task bar") << "True" << false << true << true;
        QTest::newRow("no tray, no task bar") << "False" << false << true << true;
    }
    void startMinimized()
    {
        QFETCH(QString, taskBar);
        QFETCH(bool, tray);
        QFETCH(bool, visible);
        QFETCH(bool, minimized);
        Running r({{"Options/WittletStartMin", "1"}, {"Options/TaskBar", taskBar}}, tray);
        QCOMPARE(r.window().visible(), visible);
        QCOMPARE(r.window().minimized(), minimized);
        QVERIFY(r.app->commands.entry(Command::mnuWittletStartMin).checked);
        if (tray) {
            r.app->commands.trigger(Command::mnuPopShow);
            QVERIFY(r.window().visible() && !r.window().minimized());
        }
    }

    void optionsToggleTheirMarksAndAreSaved()
    {
        Running r({{"Options/TaskBar", "True"}});
        CommandTable& c = r.app->commands;
        QVERIFY(c.entry(Command::mnuOptions_ShowTask).checked);
        QVERIFY(!c.entry(Command::mnuWittletStartMin).checked);
        // Each trigger flips its option's mark; gStartMin is held as the string "1", gTaskBar as a
        // bool.
        QVERIFY(c.trigger(Command::mnuWittletStartMin));
        QVERIFY(c.trigger(Command::mnuOptions_ShowTask));
        QVERIFY(c.entry(Command::mnuWittletStartMin).checked);
        QVERIFY(!c.entry(Command::mnuOptions_ShowTask).checked);
        QCOMPARE(r.app->windowOptions.gStartMin, QString("1"));
        QCOMPARE(r.app->windowOptions.gTaskBar, false);
        // Nothing else changes now: the next start shows it.
        QVERIFY(r.window().visible());
        // ShutDown stores the options, TaskBar as "False".
        r.app->ShutDown();
        QCOMPARE(r.p.settings->ReadSetting("Options", "WittletStartMin", ""), QString("1"));
        QCOMPARE(r.p.settings->ReadSetting("Options", "TaskBar", ""), QString("False"));

        // A second start from the saved value begins hidden; toggling the mark again stores "0".
        Running again({{"Options/WittletStartMin",
                        r.p.settings->ReadSetting("Options", "WittletStartMin", "")},
                       {"Options/TaskBar", "False"}});
        QVERIFY(!again.window().visible());
        QVERIFY(again.app->commands.trigger(Command::mnuWittletStartMin));
        QCOMPARE(again.app->windowOptions.gStartMin, QString("0"));
    }

    // The tray menu's random commands pick a quip while the window is hidden, and use the one
    // in view while it shows.
    void trayMenuCommands()
    {
        Running r;
        // With the window showing, mnuPopWrite ignores the random 0.9 and writes the quip in view,
        // record 1.
        r.app->commands.trigger(Command::mnuBeginning);
        r.p.random.values = {0.9f};
        QVERIFY(r.app->commands.trigger(Command::mnuPopWrite));
        QCOMPARE(r.app->quips.gCurrentRecord, 1);
        r.minimize();
        // Hidden, it draws a record instead: of three records 0.9 picks record 3, "gamma"; 0.0
        // below picks record 1 for the clipboard.
        QVERIFY(r.app->commands.trigger(Command::mnuPopWrite));
        QCOMPARE(r.app->quips.gCurrentRecord, 3);
        QVERIFY(readAll(r.p.file("sig.txt")).contains("gamma"));
        r.p.random.values = {0.0f};
        QVERIFY(r.app->commands.trigger(Command::mnuPopCopy));
        QCOMPARE(r.app->quips.gCurrentRecord, 1);
        QVERIFY(r.p.clipboard.text.contains(">> alpha <<"));
        QVERIFY(!r.window().visible());
        QVERIFY(r.app->commands.trigger(Command::mnuPopRemove));
        QVERIFY(r.app->ended());
    }

    // Every item of the menus these options own is there and works.
    void itemsAreOperational_data()
    {
        QTest::addColumn<Command>("item");
        for (Command item :
             {Command::mnuPopShow, Command::mnuPopCopy, Command::mnuPopWrite, Command::mnuPopRemove,
              Command::mnuWittletStartMin, Command::mnuOptions_ShowTask, Command::mnuTimerEnable,
              Command::mnuSetTime, Command::mnuWatchSentFile, Command::mnuModSentFileDef})
            QTest::newRow(qPrintable(CommandTable::name(item))) << item;
    }
    void itemsAreOperational()
    {
        QFETCH(Command, item);
        Running r;
        // A fresh application for each row, so no item is checked after another has changed the
        // state.
        QVERIFY(r.app->commands.isOperational(item));
    }
};

QTEST_GUILESS_MAIN(TrayTest)
#include "tst_tray.moc"
