/*
 * Tests the timed quip change. Each test builds a fake platform with quip, signature and sent-mail
 * files, starts an Application, then calls the tick, menu commands or choosers directly and checks
 * tray calls, the signature file, settings and the debug log. The Running fixture fixes the random
 * picks and clears the tray's call record after start-up, so changes() counts only signature
 * writes made by the test. Whether a tick changes the quip depends on the window being out of
 * sight, TimerEnable, the watch on the sent-mail file and whether its size moved since the last
 * recorded SentFileSize. The sent-file tests drive both the modeless chooser polled by
 * tmrSelSentFile and the modal one behind "Define Sent file". Traces are compared with fixed text
 * or golden files, with the program directory replaced by "<Dir>".
 */
#include <QtTest>

#include "application/Application.h"
#include "support/FakeChooser.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Builds count distinct quip texts numbered from 1, so record n holds "Quip number n"; a count of
// zero or less gives an empty list.
QStringList manyQuips(int count)
{
    QStringList quips;
    for (int i = 1; i <= count; ++i) quips << QStringLiteral("Quip number %1").arg(i);
    return quips;
}

// A running program with ten distinct quips, a signature file and a sent-mail file in its
// directory, the settings given, started and then sent out of sight.
struct Running {
    // Declared before app, so it is built first and destroyed after the Application that uses its
    // platform.
    FakePlatform p;
    std::unique_ptr<Application> app;

    // Keys are "Section/Key" pairs, each holding one slash, written after the defaults so they
    // override them; shown sets the window's visibility once start-up is done.
    explicit Running(const QMap<QString, QString>& keys = {}, bool shown = false)
    {
        writeAll(p.file("quip.dat"), quipRecords(manyQuips(10)));
        // A 1000-byte sent-mail file, so the size measured at start-up is " 1000" in the tests
        // below.
        writeAll(sentFile(), QByteArray(1000, 'm'));
        p.defineSignatureFile();
        p.settings->WriteSetting("Options", "TimerEnable", "1");
        p.settings->WriteSetting("SentFile", "Path", dir());
        p.settings->WriteSetting("SentFile", "Name", "Sent");
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            const QStringList parts = it.key().split('/');
            p.settings->WriteSetting(parts[0], parts[1], it.value());
        }
        // Fixed picks for the changes that follow, so every run chooses the same records.
        p.random.values = {0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f};
        app = std::make_unique<Application>(p.platform());
        app->startUp();
        // Set after startUp: the window is out of sight unless shown, and only then may a tick
        // change the quip.
        app->window.setVisible(shown);
        // Start-up output is dropped so changes() counts only signature writes made after
        // construction.
        p.tray.calls.clear();
    }
    // The directory with its trailing separator, as stored in SentFile/Path and as replaced in
    // log().
    QString dir() const { return withTrailingSeparator(p.programDir()); }
    QString sentFile() const { return p.file("Sent"); }
    // Every signature write shows the alternate picture once.
    int changes() const { return int(p.tray.calls.count("modify:alternate")); }
    // Grows the sent-mail file by bytes, e.g. from 1000 to 1500 with the default, which a watching
    // tick sees as a sent message.
    void appendMessage(int bytes = 500)
    {
        QFile f(sentFile());
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(bytes, 'x'));
    }
    // Replaces the sent-mail file with 10 bytes: smaller, but still a size different from the last
    // one measured.
    void compact() { writeAll(sentFile(), QByteArray(10, 'c')); }
    // Sets the trace level and detail and turns tracing on, so the Application writes the
    // debuglog.txt that log() reads.
    void troubleshoot(TraceLevel level, int detail)
    {
        app->trace.setLevel(level, int16_t(detail));
        app->trace.turnOn();
    }
    QByteArray log() const
    {
        // The program directory becomes "<Dir>" so expected traces do not depend on where the fake
        // platform keeps its files.
        return readAll(p.file("debuglog.txt")).replace(dir().toUtf8(), "<Dir>");
    }
};

}  // namespace

// Each slot is a Qt Test case; a _data slot feeds rows to the slot of the same name, which reads
// them with QFETCH.
class ChangeTimerTest : public QObject {
    Q_OBJECT

private slots:
    // What each tick does, by the window's state, the options and what happens to the sent-mail
    // file before the tick ("grow", "shrink", "delete", or nothing).
    void ticks_data()
    {
        // Column order matters: each newRow below streams its values in this order.
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<QString>("timerEnable");
        QTest::addColumn<QString>("watch");
        QTest::addColumn<QString>("sentPath");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<int>>("changes");

        // "<dir>" keeps the path from the settings; any other value replaces gSentFilePath in
        // memory.
        const QString dir = "<dir>";
        // One empty action for each of the three ticks.
        const QStringList quiet{"", "", ""};
        QTest::newRow("shown, watch off") << true << true << false << "1"
                                          << "0" << dir << quiet << QList<int>{0, 0, 0};
        // A shown window never changes, even while the file grows or shrinks.
        QTest::newRow("shown, watch on, file grows")
            << true << true << false << "1"
            << "1" << dir << QStringList{"grow", "grow", "shrink"} << QList<int>{0, 0, 0};
        QTest::newRow("hidden, watch off") << false << true << false << "1"
                                           << "0" << dir << quiet << QList<int>{1, 1, 1};
        // With no tray the window stays minimized in the task bar: that is out of sight too.
        QTest::newRow("minimized in the task bar, watch off")
            << true << false << true << "1"
            << "0" << dir << quiet << QList<int>{1, 1, 1};
        QTest::newRow("hidden, watch on, unchanged") << false << true << false << "1"
                                                     << "1" << dir << quiet << QList<int>{0, 0, 0};
        QTest::newRow("hidden, watch on, grown")
            << false << true << false << "1"
            << "1" << dir << QStringList{"", "grow", ""} << QList<int>{0, 1, 0};
        QTest::newRow("hidden, watch on, compacted")
            << false << true << false << "1"
            << "1" << dir << QStringList{"", "shrink", ""} << QList<int>{0, 1, 0};
        // Two appends before one tick still make only one change: the file goes from 1000 to 2000
        // bytes between measurements.
        QTest::newRow("hidden, watch on, two messages between ticks")
            << false << true << false << "1"
            << "1" << dir << QStringList{"grow+grow", "", ""} << QList<int>{1, 0, 0};
        // With the path "0" the sent file is undefined: its growth is not seen, and with the watch
        // on no tick changes.
        QTest::newRow("hidden, watch on, path 0")
            << false << true << false << "1"
            << "1"
            << "0" << QStringList{"grow", "grow", "grow"} << QList<int>{0, 0, 0};
        // The timer runs for any text but "0", yet no tick changes anything here.
        QTest::newRow("TimerEnable 7") << false << true << false << "7"
                                       << "0" << dir << quiet << QList<int>{0, 0, 0};
        // A missing file is no change and leaves SentFileSize as it was; the trace notes it.
        QTest::newRow("hidden, watch on, sent file deleted")
            << false << true << false << "1"
            << "1" << dir << QStringList{"", "delete", ""} << QList<int>{0, 0, 0};
        // Deleted, then recreated at 10 bytes by compact(): the new size differs from the last
        // measured 1000, so the second tick changes.
        QTest::newRow("hidden, watch on, deleted then back with another size")
            << false << true << false << "1"
            << "1" << dir << QStringList{"delete", "shrink", ""} << QList<int>{0, 1, 0};
    }
    void ticks()
    {
        QFETCH(bool, shown);
        QFETCH(bool, trayAvailable);
        QFETCH(bool, minimized);
        QFETCH(QString, timerEnable);
        QFETCH(QString, watch);
        QFETCH(QString, sentPath);
        QFETCH(QStringList, before);
        QFETCH(QList<int>, changes);

        Running r({{"Options/TimerEnable", timerEnable}, {"SentFile/Watch", watch}}, shown);
        r.p.tray.isAvailable = trayAvailable;
        r.app->window.setMinimized(minimized);
        if (sentPath != "<dir>") r.app->autoChange.gSentFilePath = sentPath;
        // Any text but "0" runs the timer.
        QVERIFY(r.app->tmrTimer.isActive());
        // TimerBeep makes each tick beep through the fake dialogs, counted in dialogs.beeps.
        r.app->trace.TimerBeep = true;
        r.troubleshoot(TraceLevel::WriteSigTimer, 3);

        // before needs an entry for every tick in changes.
        for (int tick = 0; tick < changes.size(); ++tick) {
            // SkipEmptyParts turns "" into no action and "grow+grow" into two appends.
            for (const QString& what : before[tick].split('+', Qt::SkipEmptyParts)) {
                if (what == "grow") r.appendMessage();
                if (what == "shrink") r.compact();
                if (what == "delete") QVERIFY(QFile::remove(r.sentFile()));
            }
            // Snapshots taken just before the tick, so each comparison sees only what that tick
            // did.
            const int changesBefore = r.changes();
            const QByteArray sigBefore = readAll(r.p.file("sig.txt"));
            const int beeps = r.p.dialogs.beeps;
            r.app->changeTimer.tmrTimerTick();
            QCOMPARE(r.changes() - changesBefore, changes[tick]);
            // TimerBeep beeps at every tick, whatever the tick did.
            QCOMPARE(r.p.dialogs.beeps, beeps + 1);
            if (changes[tick]) {
                // Another quip is on show and in the signature; the quip file is open again.
                QVERIFY(readAll(r.p.file("sig.txt")) != sigBefore);
                QVERIFY(readAll(r.p.file("sig.txt")).contains(r.app->quipBox.text().toUtf8()));
                QVERIFY(r.app->quips.isOpen());
            } else {
                QCOMPARE(readAll(r.p.file("sig.txt")), sigBefore);
            }
            // The size is pinned only with the watch on, the default path, the window hidden and
            // the file present; it is then the file's size with a leading space, e.g. " 1500"
            // after one grow.
            if (r.app->autoChange.gWatchSentFile == "1" && QFile::exists(r.sentFile()) &&
                sentPath == "<dir>" && !shown)
                QCOMPARE(r.app->autoChange.SentFileSize,
                         " " + QString::number(QFileInfo(r.sentFile()).size()));
        }
        // The not-found trace must appear exactly in the rows that deleted the file before some
        // tick.
        const bool deleted = before.join(',').contains("delete");
        QCOMPARE(r.log().contains("Sent file not found; SentFileSize unchanged."), deleted);
        // No tick ends the program, whatever it found.
        QVERIFY(!r.app->ended());
    }

    void eachChangeShowsAndWritesARandomQuip()
    {
        Running r;
        // An unsaved edit in the quip box, to show that the change drops it.
        r.app->quipBox.setText("typed but never saved");
        // With ten quips, 0.95 picks record 10, the last one.
        r.p.random.values = {0.95f};
        r.app->changeTimer.ChgSigAuto();
        QCOMPARE(r.app->quips.gCurrentRecord, 10);
        QCOMPARE(r.app->quipBox.text(), QString("Quip number 10"));
        QVERIFY(readAll(r.p.file("sig.txt")).contains(">> Quip number 10 <<"));
        QVERIFY(r.app->window.caption().endsWith("Record  10  of   10"));
        // The last tooltip added to the tray carries the version and the new quip, between the
        // same markers used in the signature.
        QCOMPARE(r.p.tray.calls.filter("add:").last(),
                 QString("add:Wittlet version 2.1 >> Quip number 10 <<"));
        QVERIFY(r.app->quips.isOpen());
        // The edit was dropped, not saved.
        QVERIFY(!readAll(r.p.file("quip.dat")).contains("typed but never saved"));
        // The alternate picture until tmrIcon's tick puts the program's back.
        QCOMPARE(r.p.tray.current, TrayPicture::Alternate);
        QVERIFY(r.app->tray.tmrIcon.isActive());
    }

    void withOneQuipEveryChangePicksIt()
    {
        // Built by hand, without sent-mail settings, so only the single quip and the timer flag
        // matter.
        FakePlatform p;
        writeAll(p.file("quip.dat"), quipRecords({"the only one"}));
        p.defineSignatureFile();
        // 0.99 is the highest pick used here; with one record it still lands on record 1.
        p.random.values = {0.99f};
        Application app(p.platform());
        app.startUp();
        app.window.setVisible(false);
        // Set in memory after start-up rather than through the settings or the menu.
        app.autoChange.gTimerEnable = "1";
        for (int i = 0; i < 3; ++i) {
            app.changeTimer.tmrTimerTick();
            QCOMPARE(app.quips.gCurrentRecord, 1);
        }
    }

    void enabledRunsTheTimerAndShowsTheSentFileMenu()
    {
        // The timer starts off, so the first trigger turns it on.
        Running r({{"Options/TimerEnable", "0"}});
        CommandTable& c = r.app->commands;
        QVERIFY(!r.app->tmrTimer.isActive());
        QVERIFY(!c.entry(Command::mnuTimerEnable).checked);
        QVERIFY(c.entry(Command::mnuSentFile).visible);  // shown at start whatever the timer
        QVERIFY(c.isOperational(Command::mnuTimerEnable));

        QVERIFY(c.trigger(Command::mnuTimerEnable));
        QVERIFY(r.app->tmrTimer.isActive());
        // 60000 ms: the timer ticks once a minute.
        QCOMPARE(r.app->tmrTimer.interval(), 60000);
        QVERIFY(c.entry(Command::mnuTimerEnable).checked);
        QVERIFY(c.entry(Command::mnuSentFile).visible);
        QCOMPARE(r.app->autoChange.gTimerEnable, QString("1"));

        QVERIFY(c.trigger(Command::mnuTimerEnable));
        QVERIFY(!r.app->tmrTimer.isActive());
        QVERIFY(!c.entry(Command::mnuTimerEnable).checked);
        // Turning the timer off hides the Sent File menu, though the menu was visible at start
        // with the timer off.
        QVERIFY(!c.entry(Command::mnuSentFile).visible);
        QCOMPARE(r.app->autoChange.gTimerEnable, QString("0"));
        // Stored at shutdown only.
        QCOMPARE(r.p.settings->ReadSetting("Options", "TimerEnable", ""), QString("0"));
        // A third trigger turns the timer back on; the stored value still reads "0" until ShutDown
        // writes "1".
        c.trigger(Command::mnuTimerEnable);
        QCOMPARE(r.p.settings->ReadSetting("Options", "TimerEnable", ""), QString("0"));
        r.app->ShutDown();
        QCOMPARE(r.p.settings->ReadSetting("Options", "TimerEnable", ""), QString("1"));
    }

    // The timer really drives the tick: a short interval, and a wait for the change itself.
    void theTimerTicksByItself()
    {
        Running r;
        // A 1 ms interval lets real ticks fire at once; QTRY_VERIFY spins the event loop until two
        // changes are seen or its timeout passes.
        r.app->tmrTimer.setInterval(1);
        QTRY_VERIFY(r.changes() >= 2);
    }

    void watchSwitchedOnWithTheFileDefinedChangesOnceAtTheFirstTick()
    {
        Running r({{"SentFile/Watch", "0"}});
        QVERIFY(r.app->autoChange.SentFileSize.isEmpty());
        QVERIFY(!r.app->commands.entry(Command::mnuWatchSentFile).checked);
        // With a file already defined, switching the watch on opens no chooser and starts no
        // tmrSelSentFile.
        QVERIFY(r.app->commands.trigger(Command::mnuWatchSentFile));
        QVERIFY(r.app->commands.entry(Command::mnuWatchSentFile).checked);
        QCOMPARE(r.app->autoChange.gWatchSentFile, QString("1"));
        QVERIFY(r.p.dialogs.modelessShown.empty());
        QVERIFY(!r.app->tmrSelSentFile.isActive());
        QVERIFY(r.app->autoChange.SentFileSize.isEmpty());  // not measured here

        // The first tick measures 1000 bytes against an empty SentFileSize: that counts as a
        // change and stores " 1000".
        r.app->changeTimer.tmrTimerTick();
        QCOMPARE(r.changes(), 1);
        QCOMPARE(r.app->autoChange.SentFileSize, QString(" 1000"));
        // Same size as stored, so no change.
        r.app->changeTimer.tmrTimerTick();
        QCOMPARE(r.changes(), 1);

        QVERIFY(r.app->commands.trigger(Command::mnuWatchSentFile));
        QVERIFY(!r.app->commands.entry(Command::mnuWatchSentFile).checked);
        QCOMPARE(r.app->autoChange.gWatchSentFile, QString("0"));
        // With the watch off, a hidden window changes at every tick again.
        r.app->changeTimer.tmrTimerTick();
        QCOMPARE(r.changes(), 2);
    }

    // "Watch Sent File" on without a sent-mail file: the chooser opens modeless and
    // tmrSelSentFile waits for it, then keeps the watch with the chosen file's size, or drops it.
    void selSentFileTimer_data()
    {
        QTest::addColumn<QString>("answer");  // "cancel", or the name typed before OK
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("OK with a file") << "Sent";
        QTest::newRow("OK with a file not there yet") << "Outbox";
    }
    void selSentFileTimer()
    {
        QFETCH(QString, answer);
        // "0" for both path and name leaves no sent file defined, so switching the watch on must
        // ask for one.
        Running r({{"SentFile/Watch", "0"}, {"SentFile/Path", "0"}, {"SentFile/Name", "0"}});
        r.troubleshoot(TraceLevel::SelectSentFileTimer, 3);
        QVERIFY(r.app->commands.trigger(Command::mnuWatchSentFile));
        QCOMPARE(r.p.dialogs.modelessShown, std::vector<ChooserId>{ChooserId::SentFile});
        QVERIFY(r.app->tmrSelSentFile.isActive());
        // The chooser is polled every 10000 ms, ten seconds.
        QCOMPARE(r.app->tmrSelSentFile.interval(), 10000);
        QVERIFY(r.app->commands.entry(Command::mnuWatchSentFile).checked);

        // Still open: the timer looks again later.
        r.app->sentFileChoice.tmrSelSentFileTick();
        QVERIFY(r.app->tmrSelSentFile.isActive());

        if (answer != "cancel") {
            // The view lists the program directory with the answer typed in; "Outbox" does not
            // exist there.
            FakeChooserView view(r.p.programDir(), answer);
            r.app->choosers.ok(ChooserId::SentFile, view);
            QVERIFY(view.hidden);
        }
        // The next tick reacts to the hidden chooser: it stops tmrSelSentFile and keeps or drops
        // the watch.
        r.p.dialogs.setChooserVisible(ChooserId::SentFile, false);
        r.app->sentFileChoice.tmrSelSentFileTick();
        QVERIFY(!r.app->tmrSelSentFile.isActive());

        const bool kept = answer != "cancel";
        QCOMPARE(r.app->commands.entry(Command::mnuWatchSentFile).checked, kept);
        QCOMPARE(r.app->autoChange.gWatchSentFile, QString(kept ? "1" : "0"));
        // Only the existing 1000-byte "Sent" gets a size; a missing "Outbox" leaves it empty.
        const QString size = answer == "Sent" ? " 1000" : "";
        QCOMPARE(r.app->autoChange.SentFileSize, size);

        // The tick appears twice in the trace: the first pass sees the form still open, the second
        // reports the outcome.
        QByteArrayList expected{"tmrSelSentFile()",
                                "  Timer event while Sent File form still visible.",
                                "End tmrSelSentFile()", "tmrSelSentFile()"};
        if (answer == "cancel") {
            expected << "  User didn't define the sent file.";
        } else {
            expected << (answer == "Sent" ? "  SentFileSize =  1000"
                                          : "  Sent file not found; SentFileSize unchanged.")
                     << "  gSentFilePath = <Dir>"
                     << "  gSentFileName = " + answer.toUtf8();
        }
        expected << "End tmrSelSentFile()";
        // Every line ends in CRLF, the last one too.
        QCOMPARE(r.log(), expected.join("\r\n") + "\r\n");

        // A chosen file that appears later is a change at the first acting tick that sees it.
        if (answer == "Outbox") {
            // 13 bytes, the length of "first message"; an empty stored size against 13 is a
            // change.
            writeAll(r.p.file("Outbox"), "first message");
            r.app->changeTimer.tmrTimerTick();
            QCOMPARE(r.changes(), 1);
            QCOMPARE(r.app->autoChange.SentFileSize, QString(" 13"));
        }
    }

    void sentFileOK_data()
    {
        QTest::addColumn<QString>("listDirectory");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("storedPath");
        QTest::addColumn<QString>("storedName");
        // Columns: the directory the view lists, the text typed, and the SentFile/Path and Name
        // expected in the settings afterwards.
        QTest::newRow("in the list") << "<dir>"
                                     << "Sent"
                                     << "<dir>/"
                                     << "Sent";
        QTest::newRow("typed, not in the list") << "<dir>"
                                                << "Sent Items.mbx"
                                                << "<dir>/"
                                                << "Sent Items.mbx";
        // At the root the stored path is the single separator "/".
        QTest::newRow("at the root") << "/"
                                     << "nowhere-sent"
                                     << "/"
                                     << "nowhere-sent";
        // An empty box stores nothing: path and name stay "0".
        QTest::newRow("empty box") << "<dir>"
                                   << ""
                                   << "0"
                                   << "0";
    }
    void sentFileOK()
    {
        QFETCH(QString, listDirectory);
        QFETCH(QString, typed);
        QFETCH(QString, storedPath);
        QFETCH(QString, storedName);
        Running r({{"SentFile/Watch", "1"}, {"SentFile/Path", "0"}, {"SentFile/Name", "0"}});
        const QString dir = r.p.programDir();
        listDirectory.replace("<dir>", dir);
        storedPath.replace("<dir>", dir);
        // A stale size, to show that choosing a file leaves SentFileSize alone.
        r.app->autoChange.SentFileSize = " 77";
        r.troubleshoot(TraceLevel::SelectSentFileForm, 3);

        // "Define Sent file" shows the chooser modally; its OK stores the choice.
        FakeChooserView view(listDirectory, typed);
        // The fake calls this while showing the modal chooser, acting as the user pressing OK.
        r.p.dialogs.onShowModal = [&](ChooserId id) {
            QCOMPARE(id, ChooserId::SentFile);
            r.app->choosers.ok(id, view);
        };
        QVERIFY(r.app->commands.trigger(Command::mnuModSentFileDef));
        QCOMPARE(r.p.dialogs.modalShown, std::vector<ChooserId>{ChooserId::SentFile});
        // Unlike TimerEnable, the choice is written to the settings at once.
        QCOMPARE(r.p.settings->ReadSetting("SentFile", "Path", "0"), storedPath);
        QCOMPARE(r.p.settings->ReadSetting("SentFile", "Name", "0"), storedName);
        QCOMPARE(r.app->autoChange.gSentFilePath, storedPath);
        QCOMPARE(r.app->autoChange.gSentFileName, storedName);
        // The watch and the size seen last stay as they were.
        QCOMPARE(r.app->autoChange.gWatchSentFile, QString("1"));
        QCOMPARE(r.app->autoChange.SentFileSize, QString(" 77"));
        // The view hides only when something was typed; an empty box keeps it open and shows a
        // message.
        QCOMPARE(view.hidden, !typed.isEmpty());
        if (typed.isEmpty()) {
            QCOMPARE(r.p.dialogs.messages.back().text, QString("You must first select a file!"));
            QCOMPARE(r.log(),
                     QByteArray("Select Sent File cmdOK()\r\nEnd Select Sent File cmdOK()\r\n"));
            return;
        }
        // "Sent" exists at 1000 bytes; every other name typed here is reported as not found.
        const QByteArray size = typed == "Sent" ? " 1000" : "(file not found)";
        QCOMPARE(r.log(),
                 "Select Sent File cmdOK()\r\n  Saved: " +
                     (storedPath + storedName).toUtf8().replace(r.dir().toUtf8(), "<Dir>") +
                     "\r\n  Sent file size = " + size + "\r\nEnd Select Sent File cmdOK()\r\n");
        // The first acting tick compares the new file with the old file's size.
        r.app->changeTimer.tmrTimerTick();
        // Only "Sent" changes, 1000 against the stale " 77"; a missing file leaves the size and
        // the quip as they were.
        QCOMPARE(r.changes(), typed == "Sent" ? 1 : 0);
    }

    // A question about the quip on show (Delete's, the quip list's) waits while the window is out
    // of sight and the timer ticks: the ticks run, but no quip changes until the answer, so Yes
    // deletes the quip asked about and nothing else. The change comes at the first tick after the
    // answer; with the watch on, a message sent during the wait still counts then. Each case is
    // run for every record of the collection.
    void aChangeWaitsForTheQuestionAboutTheQuip_data()
    {
        QTest::addColumn<QString>("asker");  // "Delete" or "list"
        QTest::addColumn<QString>("watch");
        QTest::newRow("Delete, every tick changes") << "Delete"
                                                    << "0";
        QTest::newRow("Delete, a message sent during the question") << "Delete"
                                                                    << "1";
        QTest::newRow("the quip list's Delete, every tick changes") << "list"
                                                                    << "0";
        QTest::newRow("the quip list's Delete, a message sent during the question") << "list"
                                                                                    << "1";
    }
    void aChangeWaitsForTheQuestionAboutTheQuip()
    {
        QFETCH(QString, asker);
        QFETCH(QString, watch);
        const QStringList quips = manyQuips(10);
        int runs = 0;
        int deletedTheOneAsked = 0;
        // A fresh program for each record, so each deletion starts from all ten quips.
        for (int record = 1; record <= quips.size(); ++record) {
            Running r({{"SentFile/Watch", watch}});
            // Out of sight, so without the open question a tick would change the quip.
            r.app->window.setMinimized(true);
            r.app->quips.setCurrentRecord(record);
            r.app->current.ShowCurrentRecord();
            // Every pick would land on another record than the one asked about.
            const float other = float((record % 10) * 10 + 5) / 100.0f;
            r.p.random.values = {other};
            const QByteArray signature = readAll(r.p.file("sig.txt"));
            const int changesBefore = r.changes();

            int ticks = 0;
            int recordWhileWaiting = 0;
            QByteArray signatureWhileWaiting;
            // Runs while the question is open; ticks persists across calls, so only five ticks run
            // even if the fake calls this more than once.
            r.p.dialogs.whileWaiting = [&] {
                if (watch == "1") r.appendMessage();
                for (; ticks < 5; ++ticks) r.app->changeTimer.tmrTimerTick();
                // Captured after the ticks, while still inside the wait.
                recordWhileWaiting = r.app->quips.gCurrentRecord;
                signatureWhileWaiting = readAll(r.p.file("sig.txt"));
            };
            if (asker == "Delete") {
                QVERIFY(r.app->commands.trigger(Command::mnuDelete));
                QCOMPARE(r.p.dialogs.messages.back().text, QString("Delete this record?"));
            } else {
                // The quip list's Delete asks with the record number and the quip's text.
                QVERIFY(r.app->quipList.deleteRows({r.app->quipList.rowOf(record)}));
                QCOMPARE(r.p.dialogs.messages.back().text,
                         QString("Delete this quip?\n\nRecord %1: %2")
                             .arg(record)
                             .arg(quips[record - 1]));
            }
            // Cleared so later waits run no ticks.
            r.p.dialogs.whileWaiting = nullptr;
            QCOMPARE(ticks, 5);
            QCOMPARE(recordWhileWaiting, record);
            QCOMPARE(signatureWhileWaiting, signature);
            QCOMPARE(r.changes(), changesBefore);
            // Yes deleted the quip asked about; every other record is as it was.
            QStringList left = quips;
            left.removeAt(record - 1);
            ++runs;
            // Tallied for the summary printed after the loop.
            if (readAll(r.p.file("quip.dat")) == quipRecords(left)) ++deletedTheOneAsked;
            QCOMPARE(readAll(r.p.file("quip.dat")), quipRecords(left));
            QCOMPARE(readAll(r.p.file("sig.txt")), signature);

            // The first tick after the answer changes the quip; with the watch on it has taken
            // the new size, and the next tick finds nothing new.
            r.app->changeTimer.tmrTimerTick();
            QCOMPARE(r.changes(), changesBefore + 1);
            QVERIFY(readAll(r.p.file("sig.txt")).contains(r.app->quipBox.text().toUtf8()));
            r.app->changeTimer.tmrTimerTick();
            // With the watch off the second tick changes again; with it on, the size taken by the
            // first tick still holds.
            QCOMPARE(r.changes(), changesBefore + (watch == "1" ? 1 : 2));
        }
        // Prints the tally to the test output.
        qInfo("%d of %d runs deleted the quip asked about", deletedTheOneAsked, runs);
        QCOMPARE(deletedTheOneAsked, quips.size());
    }

    // The tick's trace in each mode, and ChgSigAuto's inside it, at every level.
    void goldenTraces_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("level");
        // 5 modes × 4 levels give 20 rows named like "changed-3".
        for (const char* mode : {"shown", "watchoff", "unchanged", "changed", "missing"})
            for (int level = 1; level <= 4; ++level)
                QTest::addRow("%s-%d", mode, level) << QString(mode) << level;
    }
    void goldenTraces()
    {
        QFETCH(QString, mode);
        QFETCH(int, level);
        // The watch is off for "watchoff" and "shown"; only "shown" leaves the window visible.
        Running r({{"SentFile/Watch", mode == "watchoff" || mode == "shown" ? "0" : "1"}},
                  mode == "shown");
        // 24 bytes grow the file to 1024, a size change for the tick to find.
        if (mode == "changed") r.appendMessage(24);
        if (mode == "missing") QVERIFY(QFile::remove(r.sentFile()));
        r.troubleshoot(TraceLevel::WriteSigTimer, level);
        r.app->changeTimer.tmrTimerTick();
        // One golden file per mode and level, e.g. tick-missing-2.log under autochange.
        const QString name = QString("tick-%1-%2.log").arg(mode).arg(level);
        QCOMPARE_GOLDEN(r.log(), "autochange", name);
    }
};

// Runs the tests under a QCoreApplication, with no GUI; the .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(ChangeTimerTest)
#include "tst_changetimer.moc"
