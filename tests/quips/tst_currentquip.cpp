/*
 * Tests how the current quip is shown and moved through: the caption and tray tip text, the go-to
 * commands with their beeps at either end and the saving of an unsaved edit, how a random draw
 * maps to a record, the second draw that avoids the quip on show, how the Go to record answer is
 * read, and the trace output compared with stored files. Most tests build a started five-quip
 * collection through Five and read results back from the fake platform's recorded dialogs, beeps
 * and tray calls. Random draws come from a list the fake hands out in order, except in one test
 * that uses a seeded generator.
 */
#include <QtTest>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/QuipsOnRecord.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// The third quip has spaces at both ends, so the tests can see that the shown text is trimmed.
const QStringList kFive = {"First quip", "Second quip", "  Third quip  ", "Fourth quip",
                           "Fifth quip"};

// A started collection of five quips showing the given record.
struct Five : QuipsOnRecord {
    // Clears the tray calls made while starting, so a test sees only the calls its own steps
    // cause.
    explicit Five(int record) : QuipsOnRecord(quipRecords(kFive), record) { p.tray.calls.clear(); }
    // Records are 250 bytes each and numbered from one: record 3 is bytes 500 to 749 of quip.dat,
    // returned as stored, with its space padding.
    QByteArray record(int n) const { return quipDat().mid((n - 1) * 250, 250); }
};

}  // namespace

class CurrentQuipTest : public QObject {
    Q_OBJECT

private slots:
    void captionAndTipOfAShownQuip()
    {
        Five f(3);
        // The box shows record 3 with its outer spaces removed.
        QCOMPARE(f.app->quipBox.text(), QString("Third quip"));
        QCOMPARE(f.app->window.caption(), QString("Wittlet version 2.1    Record  3  of   5"));
        // recordCaption builds the same caption from any record number and count; here the count
        // has three digits.
        QCOMPARE(CurrentQuip::recordCaption(5, 120),
                 QString("Wittlet version 2.1    Record  5  of   120"));
        f.app->current.ShowCurrentRecord();
        // Showing a record again removes the tray icon and adds it back with the quip in its tip.
        QCOMPARE(f.p.tray.calls,
                 QStringList({"remove", "add:Wittlet version 2.1 >> Third quip <<"}));
    }

    // The tip is "Wittlet version 2.1 >> " (23 characters) followed by the quip, so 60 q's make 83
    // characters, cut to 63: only 40 q's are kept and the closing marks are lost.
    void theTipIsCutTo63Characters()
    {
        Five f(1);
        f.app->quipBox.setText(QString(60, QLatin1Char('q')));
        // Saved first, so the record that is shown again holds the 60 characters.
        f.app->quips.SaveCurrentRecord();
        f.app->current.ShowCurrentRecord();
        QCOMPARE(f.app->tray.tip(),
                 ("Wittlet version 2.1 >> " + QString(60, QLatin1Char('q'))).left(63));
    }

    void goToCommands_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<Command>("command");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("editSaved");
        // Each row gives the start record, the command, the record shown afterwards, the beeps,
        // and whether the edit was written into the start record; a step past either end beeps and
        // neither moves nor saves, while Beginning on the first record still saves.
        QTest::newRow("beginning") << 3 << Command::mnuBeginning << 1 << 0 << true;
        QTest::newRow("end") << 2 << Command::mnuEnd << 5 << 0 << true;
        QTest::newRow("previous") << 3 << Command::mnuPrevious << 2 << 0 << true;
        QTest::newRow("next") << 3 << Command::mnuNext << 4 << 0 << true;
        QTest::newRow("previous at first") << 1 << Command::mnuPrevious << 1 << 1 << false;
        QTest::newRow("next at last") << 5 << Command::mnuNext << 5 << 1 << false;
        QTest::newRow("beginning at first") << 1 << Command::mnuBeginning << 1 << 0 << true;
    }
    void goToCommands()
    {
        QFETCH(int, start);
        QFETCH(Command, command);
        QFETCH(int, shown);
        QFETCH(int, beeps);
        QFETCH(bool, editSaved);
        Five f(start);
        const QByteArray before = f.record(start);
        f.app->quipBox.setText("edited");
        QVERIFY(f.app->commands.trigger(command));
        QCOMPARE(f.app->quips.gCurrentRecord, shown);
        QCOMPARE(f.p.dialogs.beeps, beeps);
        // A saved edit fills the whole 250-byte record, padded with spaces.
        QCOMPARE(f.record(start), editSaved ? QByteArray("edited").leftJustified(250) : before);
        if (beeps) QCOMPARE(f.app->quipBox.text(), QString("edited"));  // nothing else changes
    }

    void randomQuipDropsAnUnsavedEdit()
    {
        Five f(2);
        // One draw of 0.99 over five records picks record 5; record 2 keeps its old text because
        // this command does not save the edit.
        f.p.random.values = {0.99f};
        f.app->quipBox.setText("edited");
        QVERIFY(f.app->commands.trigger(Command::mnuRandomQuip));
        QCOMPARE(f.app->quips.gCurrentRecord, 5);
        QCOMPARE(f.record(2), QByteArray("Second quip").leftJustified(250));
    }

    void randomPickIsUniformOverEveryRecord_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<float>("r");
        QTest::addColumn<int>("pick");
        // The rows bear out pick = floor(r × records) + 1: 0.49 × 2 = 0.98 gives 1, and 0.5 × 2 =
        // 1 gives 2.
        QTest::newRow("one record") << 1 << 0.9f << 1;
        QTest::newRow("two, low") << 2 << 0.49f << 1;
        QTest::newRow("two, high") << 2 << 0.5f << 2;
        QTest::newRow("five, zero") << 5 << 0.0f << 1;
        // 0.99999994 is the largest float below one; the million row checks that even this draw
        // maps to the last record and not one past it.
        QTest::newRow("five, top") << 5 << 0.99999994f << 5;
        QTest::newRow("million, top") << 1000000 << 0.99999994f << 1000000;
    }
    void randomPickIsUniformOverEveryRecord()
    {
        QFETCH(int, records);
        QFETCH(float, r);
        QFETCH(int, pick);
        FakePlatform p;
        p.random.values = {r};
        Application app(p.platform());
        app.quips.setLastRecord(records);
        QCOMPARE(app.current.RandomPick(), pick);
    }

    void randomPickNeverRepeatsTheShownQuip_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<float>>("draws");
        QTest::addColumn<int>("pick");
        // The first draw is over every record; only when it hits the one on show comes a second,
        // over the others.
        QTest::newRow("miss: no second draw") << 3 << 2 << QList<float>{0.0f, 0.9f} << 1;
        // With three records and record 2 shown, a draw of 0.5 hits 2, so the second draw chooses
        // between 1 and 3: 0.0 gives the first of them, 0.5 the second.
        QTest::newRow("hit, other low") << 3 << 2 << QList<float>{0.5f, 0.0f} << 1;
        QTest::newRow("hit, other high") << 3 << 2 << QList<float>{0.5f, 0.5f} << 3;
        QTest::newRow("hit first") << 3 << 1 << QList<float>{0.1f, 0.0f} << 2;
        // With record 3 shown, 0.99 hits it, and the top draw over the two others gives record 2.
        QTest::newRow("hit last") << 3 << 3 << QList<float>{0.99f, 0.99999994f} << 2;
        QTest::newRow("two records") << 2 << 1 << QList<float>{0.2f, 0.7f} << 2;
        // With one record there is nothing else to pick, so the shown record comes back.
        QTest::newRow("one record stays") << 1 << 1 << QList<float>{0.5f, 0.5f} << 1;
        // Record 0 is no record, so the first draw stands.
        QTest::newRow("nothing shown yet") << 3 << 0 << QList<float>{0.0f, 0.9f} << 1;
    }
    void randomPickNeverRepeatsTheShownQuip()
    {
        QFETCH(int, records);
        QFETCH(int, shown);
        QFETCH(QList<float>, draws);
        QFETCH(int, pick);
        FakePlatform p;
        p.random.values.assign(draws.begin(), draws.end());
        p.random.values.push_back(-1.0f);  // a third draw would show as a pick out of range
        Application app(p.platform());
        app.quips.setLastRecord(records);
        app.quips.setCurrentRecord(shown);
        QCOMPARE(app.current.RandomPick(), pick);
    }

    // Random Quip over and over on three records, drawn from the program's own generator with a
    // fixed seed: the quip on show never comes again at once, and from each quip the other two
    // follow about equally often.
    void randomQuipSharesThePicksEvenly()
    {
        StdRandomSource seeded(20250613u);
        FakePlatform p;
        writeAll(p.file("quip.dat"), quipRecords({"one", "two", "three"}));
        Platform platform = p.platform();
        // The fake's parts as they are, except that the seeded generator is the random source, so
        // each run draws the same sequence.
        Application app(Platform{platform.dialogs, platform.tray, platform.clipboard,
                                 platform.process, seeded, platform.settings, platform.desktop,
                                 platform.programDir});
        app.quips.OpenQuip();
        app.quips.setCurrentRecord(1);
        app.current.ShowCurrentRecord();
        // Indexed directly by record number, 1 to 3; row and column 0 stay unused.
        int follows[4][4] = {};
        for (int i = 0; i < 10000; ++i) {
            const int before = app.quips.gCurrentRecord;
            QVERIFY(app.commands.trigger(Command::mnuRandomQuip));
            const int after = app.quips.gCurrentRecord;
            QVERIFY2(after >= 1 && after <= 3, qPrintable(QString::number(after)));
            QVERIFY2(after != before, qPrintable(QString("pick %1 repeats").arg(i)));
            ++follows[before][after];
        }
        // The box holds the text of the last pick.
        QCOMPARE(app.quipBox.text(),
                 QStringList({"one", "two", "three"})[app.quips.gCurrentRecord - 1]);
        // Two outcomes, one degree of freedom: 10.83 is the 0.1 % bound.
        for (int from = 1; from <= 3; ++from) {
            // a and b count the two records that can follow quip from: for quip 1 these are 2 and
            // 3, for quip 3 they are 1 and 2.
            const int a = follows[from][from % 3 + 1];
            const int b = follows[from][(from + 1) % 3 + 1];
            // With three quips, each is shown about 3333 times on average; fewer than 2000 fails
            // the test.
            QVERIFY2(a + b > 2000,
                     qPrintable(QString("quip %1 shown %2 times").arg(from).arg(a + b)));
            // The chi-square of two counts against an even split: with e = (a + b) / 2, the sum of
            // (a − e)² / e comes to (a − b)² / (a + b), so 1700 against 1640 gives 3600 / 3340 ≈
            // 1.08.
            const double chi2 = double(a - b) * double(a - b) / double(a + b);
            QVERIFY2(chi2 < 10.83, qPrintable(QString("after quip %1: %2 against %3, chi2 %4")
                                                  .arg(from)
                                                  .arg(a)
                                                  .arg(b)
                                                  .arg(chi2)));
        }
    }

    void recordNumber_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("message");
        // Halves round to the even number: 2.5 goes to record 2, and 3.5 to record 4.
        QTest::newRow("2.5 to even") << std::optional<QString>("2.5") << 2 << 0 << "";
        QTest::newRow("3.5 to even") << std::optional<QString>("3.5") << 4 << 0 << "";
        QTest::newRow("spaces and sign") << std::optional<QString>(" +5 ") << 5 << 0 << "";
        // The range check applies to the number as typed, so 0.7 and 5.01 are refused with a
        // message and a beep even though they would round to 1 and 5.
        QTest::newRow("0.7") << std::optional<QString>("0.7") << 3 << 1 << "Number not in range.";
        QTest::newRow("above") << std::optional<QString>("5.01") << 3 << 1
                               << "Number not in range.";
        // A word beeps without a message; an empty answer and a cancel leave record 3 shown, with
        // no beep.
        QTest::newRow("word") << std::optional<QString>("four") << 3 << 1 << "";
        QTest::newRow("empty") << std::optional<QString>("") << 3 << 0 << "";
        QTest::newRow("cancel") << std::optional<QString>() << 3 << 0 << "";
    }
    void recordNumber()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, shown);
        QFETCH(int, beeps);
        QFETCH(QString, message);
        Five f(3);
        f.p.dialogs.promptAnswers = {answer};
        f.app->quipBox.setText("edited");
        QVERIFY(f.app->commands.trigger(Command::mnuRecord));
        // Exactly one prompt is asked, with its title and its question.
        QCOMPARE(f.p.dialogs.prompts, QStringList({"Go to record number|Go to which record?"}));
        QCOMPARE(f.app->quips.gCurrentRecord, shown);
        QCOMPARE(f.p.dialogs.beeps, beeps);
        QCOMPARE(f.record(3), QByteArray("edited").leftJustified(250));  // saved before asking
        if (message.isEmpty()) {
            QVERIFY(f.p.dialogs.messages.empty());
        } else {
            // The message is the last dialog event, shown with the exclamation style.
            QCOMPARE(f.p.dialogs.events.last(), "message:" + message);
            QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::Exclamation);
            QCOMPARE(f.p.dialogs.messages[0].title, QString());  // the application's title
        }
    }

    void traceGoldenFiles_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void traceGoldenFiles()
    {
        // At each level two traced runs, opening the collection and showing record 3 of five, each
        // compare the debuglog.txt they write in the program's directory with a stored file for
        // that run and level.
        QFETCH(int, level);
        {
            // No quip.dat is written before this first open.
            FakePlatform p;
            Application app(p.platform());
            app.trace.setLevel(TraceLevel::OpenQuip, int16_t(level));
            app.keyPreview(20);
            app.quips.OpenQuip();
            app.keyPreview(20);
            QCOMPARE_GOLDEN(readAll(p.file("debuglog.txt")), "quips",
                            QString("openquip-%1.txt").arg(level), p.programDir());
        }
        {
            FakePlatform p;
            writeAll(p.file("quip.dat"), quipRecords(kFive));
            Application app(p.platform());
            app.trace.setLevel(TraceLevel::ShowCurrentRecord, int16_t(level));
            app.keyPreview(20);
            app.quips.OpenQuip();
            app.quips.setCurrentRecord(3);
            app.current.ShowCurrentRecord();
            app.keyPreview(20);
            QCOMPARE_GOLDEN(readAll(p.file("debuglog.txt")), "quips",
                            QString("show-%1.txt").arg(level), p.programDir());
        }
    }
};

QTEST_GUILESS_MAIN(CurrentQuipTest)

#include "tst_currentquip.moc"
