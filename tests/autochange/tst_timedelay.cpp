/*
 * Drives the time-delay dialog model of a started Application through its menu command. It checks
 * how a number of minutes typed in the dialog becomes the change timer's interval in milliseconds,
 * what is written to the Options/TimeDelay setting, when a beep refuses the entry, and what text
 * the dialog shows after OK, Cancel and the close box. Each test builds its own Running fixture,
 * so no setting or timer state passes from one test to the next. The trace test reads the debug
 * log written while the TimeDelayForm trace level is on.
 */
#include <QtTest>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Fixture that turns the timer option on and may store a delay in milliseconds. Both settings are
// written before the Application is built and started, so they are already in place when it
// starts.
struct Running {
    FakePlatform p;
    std::unique_ptr<Application> app;

    explicit Running(const QString& storedDelay = QString())
    {
        p.defineSignatureFile();
        p.settings->WriteSetting("Options", "TimerEnable", "1");
        // A null storedDelay leaves the key unwritten, so the first-run default applies. An empty
        // but non-null string would still be written.
        if (!storedDelay.isNull()) p.settings->WriteSetting("Options", "TimeDelay", storedDelay);
        app = std::make_unique<Application>(p.platform());
        app->startUp();
    }
    TimeDelay& dialog() { return app->timeDelay; }
    // Reads "absent" when nothing was stored, so a test can tell a refused entry from a stored
    // one.
    QString stored() const { return p.settings->ReadSetting("Options", "TimeDelay", "absent"); }
};

}  // namespace

class TimeDelayTest : public QObject {
    Q_OBJECT

private slots:
    // With no stored delay the dialog opens on 1 minute and the timer runs at 60000 ms, one minute
    // in milliseconds.
    void firstRunShowsOneMinute()
    {
        Running r;
        QVERIFY(r.app->commands.trigger(Command::mnuSetTime));
        QVERIFY(r.dialog().visible());
        QCOMPARE(r.dialog().text(), QString("1"));
        QCOMPARE(r.app->tmrTimer.interval(), 60000);
    }

    // Each row gives a typed entry and the milliseconds it must become at 60000 per minute; 0
    // marks an entry that must be refused. For example, 2.5 gives 150000 and 1.00001 gives
    // 60000.6, which rounds to 60001. 35791.394 gives 2147483640, just under the 2147483647 an int
    // holds, while 35791.4 would give 2147484000 and is refused. 0.19 gives 11400, below the 12000
    // of 0.2.
    void entries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("delay");  // 0: refused
        QTest::newRow("2.5") << "2.5" << 150000;
        QTest::newRow("0.2, the smallest") << "0.2" << 12000;
        QTest::newRow("spaces and a sign") << " +3 " << 180000;
        QTest::newRow("to the nearest millisecond") << "1.00001" << 60001;
        QTest::newRow("the largest that fits") << "35791.394" << 2147483640;
        QTest::newRow("0.19") << "0.19" << 0;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("-5") << "-5" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("a word") << "soon" << 0;
        QTest::newRow("an exponent") << "1e1" << 0;
        QTest::newRow("two points") << "1.2.3" << 0;
        QTest::newRow("milliseconds beyond 32 bits") << "35791.4" << 0;
        QTest::newRow("far beyond") << "99999999999" << 0;
    }
    void entries()
    {
        QFETCH(QString, entry);
        QFETCH(int, delay);
        Running r;
        // A known interval is set first, so a refused entry can be checked against a value that
        // must not change.
        r.app->tmrTimer.setInterval(60000);
        r.app->commands.trigger(Command::mnuSetTime);
        r.dialog().setText(entry);
        // Beeps are counted after start-up and the menu command, so only a beep from acceptEntry
        // is measured.
        const int beeps = r.p.dialogs.beeps;
        r.dialog().acceptEntry();
        if (delay) {
            QCOMPARE(r.p.dialogs.beeps, beeps);
            QCOMPARE(r.app->autoChange.gTimeDelay, delay);
            QCOMPARE(r.stored(), QString::number(delay));
            // The change timer takes it at once.
            QCOMPARE(r.app->tmrTimer.interval(), delay);
            QVERIFY(r.app->tmrTimer.isActive());
            QVERIFY(!r.dialog().visible());
            // Accepted text stays in the box exactly as typed, for example " +3 " with its spaces.
            QCOMPARE(r.dialog().text(), entry);
        } else {
            QCOMPARE(r.p.dialogs.beeps, beeps + 1);
            QCOMPARE(r.app->autoChange.gTimeDelay, 60000);
            QCOMPARE(r.stored(), QString("absent"));
            QCOMPARE(r.app->tmrTimer.interval(), 60000);
            QVERIFY(r.dialog().visible());
            QCOMPARE(r.dialog().text(), entry);
            // A refused entry gives only the beep, with no message box.
            QVERIFY(r.p.dialogs.messages.empty());
        }
    }

    // Cancel brings back the text of the last accepted OK, here 2.5, not the 7 typed since.
    void cancelShowsWhatTheLastOKTook()
    {
        Running r;
        r.app->commands.trigger(Command::mnuSetTime);
        r.dialog().setText("2.5");
        r.dialog().acceptEntry();
        r.app->commands.trigger(Command::mnuSetTime);
        r.dialog().setText("7");
        r.dialog().cancel();
        QVERIFY(!r.dialog().visible());
        QCOMPARE(r.dialog().text(), QString("2.5"));

        // A refused OK put its text into DelayMinutes: Cancel keeps it, the delay stays.
        r.app->commands.trigger(Command::mnuSetTime);
        QCOMPARE(r.dialog().text(), QString("2.5"));
        // 0.1 minutes is 6000 ms, under the 12000 of the smallest row, so this OK is refused and
        // the dialog stays open.
        r.dialog().setText("0.1");
        r.dialog().acceptEntry();
        QVERIFY(r.dialog().visible());
        r.dialog().cancel();
        QCOMPARE(r.dialog().text(), QString("0.1"));
        // The 2.5-minute delay of the earlier OK stays in use, in the timer and in the store.
        QCOMPARE(r.app->autoChange.gTimeDelay, 150000);
        QCOMPARE(r.app->tmrTimer.interval(), 150000);
        QCOMPARE(r.stored(), QString("150000"));
    }

    // The stored 150000 ms shows as 2.5 minutes. After a refused OK, the close box unloads the
    // dialog, so the next display reads the delay in use again instead of the refused 0.1.
    void theCloseBoxLoadsTheDialogAnew()
    {
        Running r("150000");
        r.app->commands.trigger(Command::mnuSetTime);
        QCOMPARE(r.dialog().text(), QString("2.5"));
        r.dialog().setText("0.1");
        r.dialog().acceptEntry();
        r.dialog().closeBox();
        QVERIFY(!r.dialog().visible());
        QVERIFY(!r.dialog().loaded());
        r.app->commands.trigger(Command::mnuSetTime);
        QCOMPARE(r.dialog().text(), QString("2.5"));
        QCOMPARE(r.dialog().delayMinutesText(), QString("2.5"));
    }

    void setTimeDelayPutsTheDelayInUseBackIntoTheTimer()
    {
        // 120000 ms is read at start-up; opening the dialog sets the timer back to it, undoing the
        // interval of 5 set by hand.
        Running r("120000");
        r.app->tmrTimer.setInterval(5);
        r.app->commands.trigger(Command::mnuSetTime);
        QCOMPARE(r.app->tmrTimer.interval(), 120000);
    }

    // Each OK writes its own begin and end lines with the starting text and the entry. Only the
    // accepted 2.5 adds a Saved line; the refused 0.1 ends without one. The padding spaces around
    // 1 and 150000 are part of the expected text.
    void trace()
    {
        Running r;
        r.app->trace.setLevel(TraceLevel::TimeDelayForm, 2);
        r.app->trace.turnOn();
        r.app->commands.trigger(Command::mnuSetTime);
        r.dialog().setText("0.1");
        r.dialog().acceptEntry();
        r.dialog().setText("2.5");
        r.dialog().acceptEntry();
        QCOMPARE(readAll(r.p.file("debuglog.txt")),
                 crlfLines({"Time Delay cmdOK()", "  Started with time of:  1 ",
                            "  User chose: 0.1", "End Time Delay cmdOK()", "Time Delay cmdOK()",
                            "  Started with time of: 0.1", "  User chose: 2.5", "  Saved:  150000 ",
                            "End Time Delay cmdOK()"}));
    }
};

QTEST_GUILESS_MAIN(TimeDelayTest)
#include "tst_timedelay.moc"
