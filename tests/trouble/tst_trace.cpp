/*
 * Tests the troubleshooting trace: how it prints numbers, how turning it on and off creates or
 * empties debuglog.txt in the program directory, how per-function levels choose which entries,
 * exits and lines get written, indented by nesting, and which file number the log takes. Each test
 * builds a Trace over a fake program directory, a FileNumbers pool and the fake dialogs, then
 * reads back the file or the Trace's public fields.
 */
#include <QtTest>

#include "platform/FileNumbers.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "trouble/Trace.h"

using namespace wittlet;
using namespace wittlet::test;

class TraceTest : public QObject {
    Q_OBJECT

private slots:
    void numbersCarryTheirSpaces_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("printed");
        // Non-negative numbers take a space where the minus would go, and each number ends with a
        // space.
        QTest::newRow("zero") << qint64(0) << " 0 ";
        QTest::newRow("seven") << qint64(7) << " 7 ";
        QTest::newRow("negative") << qint64(-300) << "-300 ";
        QTest::newRow("large") << qint64(1000000) << " 1000000 ";
    }
    void numbersCarryTheirSpaces()
    {
        QFETCH(qint64, value);
        QFETCH(QString, printed);
        QCOMPARE(Trace::num(value), printed);
    }

    void singlesPrintWithoutDecimalPointWhenWhole()
    {
        // Whole values print like integers, with num's spaces; 12.5 keeps its fraction.
        QCOMPARE(Trace::single(4275), QStringLiteral(" 4275 "));
        QCOMPARE(Trace::single(-300), QStringLiteral("-300 "));
        QCOMPARE(Trace::single(12.5), QStringLiteral(" 12.5 "));
    }

    void ctrlTTwiceLeavesAnEmptyLog()
    {
        FakePlatform p;
        FileNumbers numbers;
        Trace trace(p.programDir(), numbers, p.dialogs);
        // Two toggles with nothing traced between still leave the file created, at zero bytes.
        trace.setLevel(TraceLevel::OpenQuip, 3);
        trace.toggle();
        QVERIFY(trace.gTroubleshoot);
        trace.toggle();
        QVERIFY(!trace.gTroubleshoot);
        QVERIFY(QFile::exists(p.file("debuglog.txt")));
        QCOMPARE(readAll(p.file("debuglog.txt")), QByteArray());
    }

    void switchingOnAgainEmptiesTheLog()
    {
        FakePlatform p;
        FileNumbers numbers;
        Trace trace(p.programDir(), numbers, p.dialogs);
        trace.setLevel(TraceLevel::WriteSig, 1);
        trace.turnOn();
        trace.enter(TraceLevel::WriteSig);
        trace.leave(TraceLevel::WriteSig);
        trace.turnOff();
        QVERIFY(!readAll(p.file("debuglog.txt")).isEmpty());
        // Turning on again truncates what the last run wrote.
        trace.turnOn();
        QCOMPARE(readAll(p.file("debuglog.txt")), QByteArray());
        QCOMPARE(trace.level(TraceLevel::WriteSig), int16_t(1));  // levels survive the switch
    }

    void nestingIndentsAndLevelOneWritesOnlyEntryAndExit()
    {
        FakePlatform p;
        FileNumbers numbers;
        Trace trace(p.programDir(), numbers, p.dialogs);
        trace.turnOn();
        trace.setLevel(TraceLevel::WriteSig, 1);
        trace.setLevel(TraceLevel::OpenQuip, 2);
        trace.enter(TraceLevel::WriteSig);
        // Dropped: level 4 exceeds WriteSig's level 1, which logs only entry and exit.
        trace.line(TraceLevel::WriteSig, 4, "Closed gFileNum" + Trace::num(1));
        // Level 0 neither writes nor indents, so OpenQuip sits just one step, two spaces, under
        // WriteSig.
        trace.enter(TraceLevel::ShowCurrentRecord);  // level 0: nothing
        trace.enter(TraceLevel::OpenQuip);
        // Kept at OpenQuip's level 2; num's leading space makes the two spaces after "=".
        trace.line(TraceLevel::OpenQuip, 2, "gFileNum = " + Trace::num(2));
        trace.leave(TraceLevel::OpenQuip);
        trace.leave(TraceLevel::ShowCurrentRecord);
        trace.leave(TraceLevel::WriteSig);
        QCOMPARE(readAll(p.file("debuglog.txt")),
                 crlfLines({"WriteSig()", "  OpenQuip()", "    gFileNum =  2 ", "  End OpenQuip()",
                            "End WriteSig()"}));
        QCOMPARE(trace.gLogIndent, QString());
    }

    void offWritesNothing()
    {
        FakePlatform p;
        FileNumbers numbers;
        Trace trace(p.programDir(), numbers, p.dialogs);
        // Levels alone write nothing while the trace is off: no file, no indent.
        trace.setLevel(TraceLevel::OpenQuip, 3);
        trace.enter(TraceLevel::OpenQuip);
        trace.leave(TraceLevel::OpenQuip);
        QVERIFY(!QFile::exists(p.file("debuglog.txt")));
        QCOMPARE(trace.gLogIndent, QString());
    }

    void unwritableLogIsReportedAndStaysOff()
    {
        FakePlatform p;
        // Opening the log fails, so toggle reports it once, naming the file, and stays off.
        QDir(p.programDir()).mkdir("debuglog.txt");  // a directory where the file should be
        FileNumbers numbers;
        Trace trace(p.programDir(), numbers, p.dialogs);
        trace.toggle();
        QVERIFY(!trace.gTroubleshoot);
        QCOMPARE(p.dialogs.messages.size(), size_t(1));
        QVERIFY(p.dialogs.messages[0].text.contains("debuglog.txt"));
    }

    void logTakesTheLowestFreeFileNumber()
    {
        FakePlatform p;
        FileNumbers numbers;
        QCOMPARE(numbers.take(), int16_t(1));
        QCOMPARE(numbers.take(), int16_t(2));
        // With 1 and 2 taken and 1 released, the log gets 1, the lowest free; next() then gives 3.
        numbers.release(1);
        Trace trace(p.programDir(), numbers, p.dialogs);
        trace.turnOn();
        QCOMPARE(trace.gLogFileNum, int16_t(1));
        QCOMPARE(numbers.next(), int16_t(3));
    }
};

QTEST_GUILESS_MAIN(TraceTest)
#include "tst_trace.moc"
