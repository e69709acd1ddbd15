#include <QtTest>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartWithoutQuipDat()
    {
        FakePlatform p;
        p.defineSignatureFile();
        p.random.values = {0.7f};
        Application app(p.platform());
        app.startUp();
        QVERIFY(p.random.seeded);
        QCOMPARE(QFileInfo(p.file("quip.dat")).size(), 0);
        QCOMPARE(app.quips.gCurrentRecord, 1);
        QCOMPARE(app.quipBox.text(), QString());
        QCOMPARE(app.window.caption(), QString("Wittlet version 2.1    Record  1  of   1"));
        QVERIFY(app.window.visible());
        // The first tip is the title alone; the quip's tip replaces it before the window shows.
        QCOMPARE(p.tray.calls.first(), QString("add:Wittlet version 2.1"));
        QCOMPARE(p.tray.calls.filter("add:").last(), QString("add:Wittlet version 2.1 >>  <<"));
        // The start-up signature write shows its picture after the quip is shown.
        QCOMPARE(p.tray.calls.last(), QString("modify:alternate"));

        app.ShutDown();
        QCOMPARE(readAll(p.file("quip.dat")), QByteArray(250, ' '));
        QCOMPARE(p.process.ends, 1);
        QCOMPARE(p.tray.calls.last(), QString("remove"));
    }

    void menusAsTheWindowStarts()
    {
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        app.startUp();
        const CommandTable& c = app.commands;
        QVERIFY(!c.entry(Command::mnuTblShoot).visible);
        QVERIFY(!c.entry(Command::mnuTblShoot).enabled);
        QVERIFY(!c.entry(Command::mnuPopSysTray).visible);
        QVERIFY(!c.entry(Command::mnuFindNext).enabled);
        // Ctrl+T shows the troubleshooting menu, and again hides it.
        app.keyPreview(20);
        QVERIFY(c.entry(Command::mnuTblShoot).visible && c.entry(Command::mnuTblShoot).enabled);
        app.keyPreview(20);
        QVERIFY(!c.entry(Command::mnuTblShoot).visible && !c.entry(Command::mnuTblShoot).enabled);
        app.keyPreview(19);  // other characters are not ours
        QVERIFY(!app.trace.gTroubleshoot);
    }

    // Each beep item switches its flag and shows it by its check mark; the flags act with the
    // troubleshooting menu hidden as well.
    void beepItemsSwitchTheirFlags_data()
    {
        QTest::addColumn<Command>("item");
        QTest::addColumn<Command>("other");
        QTest::newRow("Timer beep") << Command::mnuTbl_TmrBeep << Command::mnuTbl_BeepQuip;
        QTest::newRow("Beep when quip changed")
            << Command::mnuTbl_BeepQuip << Command::mnuTbl_TmrBeep;
    }
    void beepItemsSwitchTheirFlags()
    {
        QFETCH(Command, item);
        QFETCH(Command, other);
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        app.startUp();
        const bool& flag =
            item == Command::mnuTbl_TmrBeep ? app.trace.TimerBeep : app.trace.BeepOnQuip;
        const bool& otherFlag =
            item == Command::mnuTbl_TmrBeep ? app.trace.BeepOnQuip : app.trace.TimerBeep;
        CommandTable& c = app.commands;
        QVERIFY(c.entry(item).checkable && !c.entry(item).checked && !flag);

        app.keyPreview(20);
        QVERIFY(c.shownEnabled(item));
        QVERIFY(c.trigger(item));
        QVERIFY(c.entry(item).checked && flag);
        QVERIFY(!c.entry(other).checked && !otherFlag);
        app.keyPreview(20);  // switched off, the flag stays on
        QVERIFY(flag);
        app.keyPreview(20);
        QVERIFY(c.trigger(item));
        QVERIFY(!c.entry(item).checked && !flag);
        QVERIFY(c.trigger(item));
        QVERIFY(c.entry(item).checked && flag);
    }

    // With "Beep when quip changed" on, writing the signature beeps, also with the menu hidden.
    void beepWhenQuipChangedSoundsAtTheSignatureWrite()
    {
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        app.startUp();
        const int beeps = p.dialogs.beeps;
        QVERIFY(app.commands.trigger(Command::mnuWriteSig));
        QCOMPARE(p.dialogs.beeps, beeps);
        app.keyPreview(20);
        QVERIFY(app.commands.trigger(Command::mnuTbl_BeepQuip));
        app.keyPreview(20);
        QVERIFY(app.commands.trigger(Command::mnuWriteSig));
        QCOMPARE(p.dialogs.beeps, beeps + 1);
        app.keyPreview(20);
        QVERIFY(app.commands.trigger(Command::mnuTbl_BeepQuip));
        QVERIFY(app.commands.trigger(Command::mnuWriteSig));
        QCOMPARE(p.dialogs.beeps, beeps + 1);
    }

    void shutdownSavesTheRecordShownAndEndsOnce()
    {
        FakePlatform p;
        p.defineSignatureFile();
        writeAll(p.file("quip.dat"), quipRecords({"one", "two", "three"}));
        p.random.values = {0.5f};
        Application app(p.platform());
        app.startUp();
        QCOMPARE(app.quips.gCurrentRecord, 2);
        app.quipBox.setText("changed two");
        app.keyPreview(20);
        QVERIFY(app.commands.trigger(Command::mnuExit));
        QCOMPARE(readAll(p.file("quip.dat")), quipRecords({"one", "changed two", "three"}));
        QVERIFY(app.ended());
        // Nothing runs after the end: neither a second shutdown nor a command.
        app.ShutDown();
        app.commands.trigger(Command::mnuNext);
        QCOMPARE(app.quips.gCurrentRecord, 2);
        QCOMPARE(p.process.ends, 1);
        QVERIFY(!app.quips.isOpen());
    }

    // The display is gone and the fields file cannot be saved: the failure goes to the note
    // (standard error and the trace), no window opens, and the saves that can succeed do.
    void anEndWithoutDisplayOpensNoWindow()
    {
        FakePlatform p;
        p.defineSignatureFile();
        writeAll(p.file("quip.dat"), quipRecords({"one", "two", "three"}));
        p.random.values = {0.5f};
        Application app(p.platform());
        app.startUp();
        QCOMPARE(app.quips.gCurrentRecord, 2);
        app.quipBox.setText("typed two");
        // A folder where the fields file was: its save cannot replace it.
        QFile::remove(p.file("fields.dat"));
        QVERIFY(QDir().mkdir(p.file("fields.dat")));
        const size_t shown = p.dialogs.messages.size();

        QStringList noted;
        app.dialogGate.endWithoutDisplay([&](const QString& text) { noted << text; });
        app.ShutDown();
        QCOMPARE(p.dialogs.messages.size(), shown);
        QCOMPARE(noted.size(), 1);
        QVERIFY2(noted.first().contains("fields.dat"), qPrintable(noted.first()));
        QCOMPARE(readAll(p.file("quip.dat")), quipRecords({"one", "typed two", "three"}));
        QVERIFY(QFileInfo(p.file("fields.dat")).isDir());
        QCOMPARE(p.process.ends, 1);
    }

    void shutdownBeforeTheQuipFileOpenedWritesNothing()
    {
        FakePlatform p;
        Application app(p.platform());
        app.ShutDown();
        QVERIFY(!QFile::exists(p.file("quip.dat")));
        QCOMPARE(p.process.ends, 1);
    }

    void trayExitEndsThroughShutdown()
    {
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        app.startUp();
        QVERIFY(app.commands.trigger(Command::mnuPopRemove));
        QVERIFY(app.ended());
        QCOMPARE(readAll(p.file("quip.dat")), QByteArray(250, ' '));
    }

    void timersHaveTheirDesignIntervals()
    {
        FakePlatform p;
        Application app(p.platform());
        QCOMPARE(app.tmrTimer.interval(), 10000);
        QCOMPARE(app.tmrSelSentFile.interval(), 10000);
        QCOMPARE(app.tmrShowFields.interval(), 1000);
        QCOMPARE(app.tray.tmrIcon.interval(), 2000);
        QVERIFY(!app.tmrSelSentFile.isActive() && !app.tmrShowFields.isActive() &&
                !app.tray.tmrIcon.isActive());
        QCOMPARE(app.tmrTimer.objectName(), QString("tmrTimer"));
    }

    // The traced steps of start-up and shutdown, in their order.
    void startUpAndShutDownOrder()
    {
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        for (TraceLevel l :
             {TraceLevel::GetRegistry, TraceLevel::OpenQuip, TraceLevel::ShowCurrentRecord,
              TraceLevel::WriteSig, TraceLevel::SaveRegistry})
            app.trace.setLevel(l, 1);
        app.keyPreview(20);
        app.startUp();
        QVERIFY(app.quips.isOpen());
        QVERIFY(QFile::exists(p.file("sig.txt")));
        app.ShutDown();
        QCOMPARE(readAll(p.file("debuglog.txt")),
                 crlfLines({"GetRegistry()", "End GetRegistry()", "OpenQuip()", "End OpenQuip()",
                            "ShowCurrentRecord()", "End ShowCurrentRecord()", "WriteSig()",
                            "End WriteSig()", "OpenQuip()", "End OpenQuip()", "SaveRegistry()",
                            "End SaveRegistry()"}));
        QCOMPARE(p.settings->ReadSetting("Options", "TimeDelay", "absent"), QString("60000"));
        QCOMPARE(p.tray.calls.last(), QString("remove"));
        QCOMPARE(p.process.ends, 1);
    }

    void startUpWritesTheSignatureChosenAtFirstStart()
    {
        FakePlatform p;
        Application app(p.platform());
        p.dialogs.onShowModal = [&](ChooserId) {
            app.sig.gSigFilePath = withTrailingSeparator(p.programDir());
            app.sig.gSigFileName = "sig.txt";
        };
        app.fields.gQuipEnabled = "1";
        app.startUp();
        QVERIFY(!app.ended());
        QCOMPARE(readAll(p.file("sig.txt")), sigLines({">>  <<"}));
        QVERIFY(app.quips.isOpen());
        QVERIFY(app.window.visible());
    }

    void noStartUpWriteWhileTheSignatureChooserIsVisible()
    {
        FakePlatform p;
        p.defineSignatureFile();
        p.dialogs.setChooserVisible(ChooserId::SigFile, true);
        Application app(p.platform());
        app.startUp();
        QVERIFY(!app.ended());
        QVERIFY(!QFile::exists(p.file("sig.txt")));
        QVERIFY(app.quips.isOpen());
        QVERIFY(!p.tray.calls.contains("modify:alternate"));
    }

    // The tray's Exit (or an end signal) while GetRegistry waits in the first chooser: the
    // fields file, not read yet, keeps its content, and nothing of start-up runs afterwards.
    void shutDownInsideTheFirstChooserEndsStartUp()
    {
        FakePlatform p;
        const QByteArray fields = "\"1\",\"My name\"\r\n";
        writeAll(p.file("fields.dat"), fields);
        Application app(p.platform());
        p.dialogs.onShowModal = [&](ChooserId) { app.commands.trigger(Command::mnuPopRemove); };
        app.startUp();
        QVERIFY(app.ended());
        QCOMPARE(p.process.ends, 1);
        QCOMPARE(readAll(p.file("fields.dat")), fields);
        // No step after GetRegistry ran: no seeding, no quip file, no write, no window.
        QVERIFY(!p.random.seeded);
        QVERIFY(!QFile::exists(p.file("quip.dat")));
        QVERIFY(!p.tray.calls.contains("modify:alternate"));
        QVERIFY(!app.window.visible());
        QVERIFY(!app.started());
        // The settings were read before the chooser, so they are saved as read.
        QCOMPARE(p.settings->ReadSetting("Options", "TimeDelay", "absent"), QString("60000"));
    }

    // A later start hands over: the window shows in its normal state, from the tray too; one
    // that comes while start-up still waits in the chooser is served when start-up is done.
    void aHandOverShowsTheWindowNormal_data()
    {
        QTest::addColumn<bool>("duringStartUp");
        QTest::addColumn<bool>("taskBar");
        QTest::newRow("hidden in the tray") << false << false;
        QTest::newRow("minimized in the task bar") << false << true;
        QTest::newRow("during start-up") << true << false;
    }
    void aHandOverShowsTheWindowNormal()
    {
        QFETCH(bool, duringStartUp);
        QFETCH(bool, taskBar);
        FakePlatform p;
        p.settings->WriteSetting("Options", "WittletStartMin", "1");
        p.settings->WriteSetting("Options", "TaskBar", taskBar ? "True" : "False");
        Application app(p.platform());
        QSignalSpy front(&app.window, &WindowModel::frontRequested);
        if (duringStartUp) {
            p.dialogs.onShowModal = [&](ChooserId) {
                app.handOver({"wittlet"});
                QVERIFY(!app.window.visible());
                app.sig.gSigFilePath = withTrailingSeparator(p.programDir());
                app.sig.gSigFileName = "sig.txt";
            };
        } else {
            p.defineSignatureFile();
        }
        app.startUp();
        if (!duringStartUp) {
            // Started minimized, the window is out of sight: in the tray or minimized.
            QVERIFY(!app.window.visible() || app.window.minimized());
            app.handOver({"wittlet"});
        }
        QVERIFY(app.window.visible());
        QVERIFY(!app.window.minimized());
        QCOMPARE(front.count(), 1);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
