/*
 * Checks the troubleshooting menu of a started program through its command table alone. Each of
 * the seventeen level items steps its trace level down through a cycle and logs one line per
 * click. Further tests check that levels and captions survive turning the menu off and on, that a
 * level outside its cycle makes a click do nothing, that a click's log line uses the current
 * indentation, and that Get and Save Registry Entries read and write the settings file. Started
 * writes two quips and a signature file, starts the program, and calls keyPreview(20), which
 * switches troubleshooting on. Each test builds its own Started, so every log begins empty.
 */
#include <QSettings>

#include <QtTest>
#include "platform/DataDir.h"
#include "platform/SettingsStore.h"

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// A started program with troubleshooting on and an empty trace.
struct Started {
    FakePlatform p;
    std::unique_ptr<Application> app;

    Started()
    {
        writeAll(p.file("quip.dat"), quipRecords({"alpha", "beta"}));
        p.defineSignatureFile();
        app = std::make_unique<Application>(p.platform());
        app->startUp();
        // This call is what switches troubleshooting on; levelsAndCaptionsSurviveSwitchingOffAndOn
        // makes the same call to switch it on again.
        app->keyPreview(20);
    }
    QByteArray log() const { return readAll(p.file("debuglog.txt")); }
};

}  // namespace

class TroubleMenuTest : public QObject {
    Q_OBJECT

private slots:
    // The seventeen items as the menu has always shown them, written out here rather than taken
    // from the program's table: control, caption at start-up, caption text after a click, the
    // log text after the digit, and the top of the cycle (3 for four steps, 4 for five).
    void levelItemsStepThroughTheirCycle_data()
    {
        QTest::addColumn<Command>("control");
        QTest::addColumn<QString>("startCaption");
        QTest::addColumn<QString>("captionText");
        QTest::addColumn<QString>("logText");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("level");  // the TraceLevel the item governs
        // Adds one row named after the command, holding the six columns in the order they were
        // declared.
        auto row = [](Command control, const char* start, const char* text, const char* log,
                      int top, TraceLevel level) {
            QTest::newRow(qPrintable(CommandTable::name(control)))
                << control << start << text << log << top << int(level);
        };
        row(Command::mnuTbl_CopyToClipBd, "0 Copy to Clipboard", "Copy to Clipboard",
            "Copy to Clipboard", 4, TraceLevel::CopyToClipBd);
        row(Command::mnuTbl_MainGetFields, "0 Get Fields", "Get Fields", "Get Fields", 4,
            TraceLevel::GetFields);
        row(Command::mnuTbl_MainSaveFields, "0 Save Fields", "Save Fields", "Save Fields", 4,
            TraceLevel::SaveFields);
        row(Command::mnuTbl_MainGetReg, "0 Get Registry", "Get Registry", "Get Registry", 3,
            TraceLevel::GetRegistry);
        row(Command::mnuTbl_MainOpenQuip, "0 Open Quip", "Open Quip", "Open Quip", 3,
            TraceLevel::OpenQuip);
        row(Command::mnuTbl_MainSaveReg, "0 Save Registry", "Save Registry", "Save Registry", 4,
            TraceLevel::SaveRegistry);
        row(Command::mnuTbl_MainSelSentFileTmr, "0 Select Sent File Timer",
            "Select Sent File Timer", "Select Sent File Timer", 4, TraceLevel::SelectSentFileTimer);
        row(Command::mnuTbl_MainShowCurRec, "0 Show Current Record", "Show Current Record",
            "Show Current Record", 3, TraceLevel::ShowCurrentRecord);
        row(Command::mnuTbl_MainShowFields, "0 Show Fields", "Show Fields", "Show Fields", 4,
            TraceLevel::ShowFields);
        row(Command::mnuTbl_MainWrtSigTmr, "0 Write Sig Timer", "Write Sig Timer",
            "Write Sig Timer", 4, TraceLevel::WriteSigTimer);
        row(Command::mnuTbl_MainWrtSig, "0 Write Sig", "Write Sig", "Write Sig", 4,
            TraceLevel::WriteSig);
        row(Command::mnuTbl_MainWrtSigRTF, "0 Write Sig RTF", "Write Sig RTF", "Write Sig RTF", 4,
            TraceLevel::WriteSigRTF);
        // Four of the form items share the caption "0 cmd OK" and differ only in the log text; the
        // SF item alone starts as "0 cmdOK".
        row(Command::mnuTbl_SaveAsOK, "0 cmd OK", "cmd OK", "SaveAs cmd OK", 4,
            TraceLevel::SaveFieldsFileAsForm);
        row(Command::mnuTbl_SF_cmdOK, "0 cmdOK", "cmd OK", "SentFile cmd OK", 4,
            TraceLevel::SelectFieldsForm);
        row(Command::mnuTbl_SelSendOK, "0 cmd OK", "cmd OK", "SelSend cmd OK", 4,
            TraceLevel::SelectSentFileForm);
        row(Command::mnuTbl_SelSigOK, "0 cmd OK", "cmd OK", "SelSig cmd OK", 4,
            TraceLevel::SigFileForm);
        row(Command::mnuTbl_TimeOK, "0 cmd OK", "cmd OK", "Time cmd OK", 4,
            TraceLevel::TimeDelayForm);
    }
    void levelItemsStepThroughTheirCycle()
    {
        QFETCH(Command, control);
        QFETCH(QString, startCaption);
        QFETCH(QString, captionText);
        QFETCH(QString, logText);
        QFETCH(int, top);
        QFETCH(int, level);
        // A fresh start for each row, so the item begins at level 0 with its start-up caption and
        // an empty log.
        Started s;
        Application& app = *s.app;
        QCOMPARE(app.commands.entry(control).caption, startCaption);

        // Down from the top to 0, one line per click, with the digit of the new level.
        QStringList lines;
        // From level 0 the first click jumps to the top and each following click lowers the level
        // by one. For a top of 4 the clicks give 4, 3, 2, 1, 0, which is top + 1 clicks in all,
        // and the log grows by one CR LF line per click, such as "4 Write Sig" followed by "3
        // Write Sig".
        for (int expected = top, click = 0; click <= top; ++click) {
            QVERIFY(app.commands.trigger(control));
            QCOMPARE(app.commands.entry(control).caption,
                     QString::number(expected) + " " + captionText);
            QCOMPARE(int(app.trace.level(TraceLevel(level))), expected);
            lines << QString::number(expected) + " " + logText;
            QCOMPARE(s.log(), crlfLines(lines));
            // This mirrors the wrap the program is expected to make: the level after 0 is the top
            // again.
            expected = expected == 0 ? top : expected - 1;
        }
        // After top + 1 clicks the cycle has come back to 0, where it started.
        QCOMPARE(int(app.trace.level(TraceLevel(level))), 0);
        // The next click starts the cycle again at its top.
        QVERIFY(app.commands.trigger(control));
        QCOMPARE(app.commands.entry(control).caption, QString::number(top) + " " + captionText);
    }

    void levelsAndCaptionsSurviveSwitchingOffAndOn()
    {
        Started s;
        Application& app = *s.app;
        // A single click takes Write Sig from 0 to its top of 4.
        app.commands.trigger(Command::mnuTbl_MainWrtSig);
        // Turning the menu off clears gTroubleshoot, hides the Troubleshoot menu and makes its
        // items non-operational, but the levels are kept.
        app.commands.trigger(Command::mnuTbl_TurnOff);
        QVERIFY(!app.trace.gTroubleshoot);
        QVERIFY(!app.commands.entry(Command::mnuTblShoot).visible);
        QVERIFY(!app.commands.isOperational(Command::mnuTbl_MainWrtSig));
        // Switching troubleshooting on again keeps the caption and the level of 4, and writes
        // nothing to the new trace.
        app.keyPreview(20);
        QCOMPARE(app.commands.entry(Command::mnuTbl_MainWrtSig).caption, QString("4 Write Sig"));
        QCOMPARE(app.trace.level(TraceLevel::WriteSig), int16_t(4));
        QCOMPARE(s.log(), QByteArray());  // switching on again starts an empty trace
    }

    void aLevelOutsideTheCycleMakesTheClickDoNothing()
    {
        Started s;
        Application& app = *s.app;
        // Setting the level directly leaves the caption at its start-up text, and the click then
        // finds a level of 4, which its cycle of 3 to 0 does not hold.
        app.trace.setLevel(TraceLevel::OpenQuip, 4);  // the Open Quip cycle ends at 3
        // The trigger still reports true, while the caption, the level and the empty log all show
        // that the click changed nothing.
        QVERIFY(app.commands.trigger(Command::mnuTbl_MainOpenQuip));
        QCOMPARE(app.commands.entry(Command::mnuTbl_MainOpenQuip).caption, QString("0 Open Quip"));
        QCOMPARE(app.trace.level(TraceLevel::OpenQuip), int16_t(4));
        QCOMPARE(s.log(), QByteArray());
    }

    void aClickWritesWithTheIndentationOfTheMoment()
    {
        Started s;
        Application& app = *s.app;
        // A click writes its line with whatever indentation is current at that moment, so the Time
        // OK item's jump from 0 to 4 is logged with the four spaces in front.
        app.trace.gLogIndent = "    ";  // as inside a traced routine's modal wait
        app.commands.trigger(Command::mnuTbl_TimeOK);
        QCOMPARE(s.log(), crlfLines({"    4 Time cmd OK"}));
    }

    // "Get Registry Entries" reads every setting again, also when another program (or the user
    // with an editor) changed the settings file since the start.
    void getRegistryEntriesAppliesTheFileAsItIsNow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("timer on") << "Options/TimerEnable"
                                  << "1";
        QTest::newRow("time delay") << "Options/TimeDelay"
                                    << "300000";
        QTest::newRow("start minimized") << "Options/WittletStartMin"
                                         << "1";
        QTest::newRow("rtf signature") << "SigFile/Name"
                                       << "signature.rtf";
    }
    // Each row changes one setting in the file by hand; the first four checks confirm that the
    // started program still has the opposite default for each.
    void getRegistryEntriesAppliesTheFileAsItIsNow()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Started s;
        Application& app = *s.app;
        QVERIFY(!app.tmrTimer.isActive());
        QCOMPARE(app.autoChange.gTimeDelay, 60000);
        QVERIFY(!app.window.minimized());
        QVERIFY(!app.sig.gRtfFormat);

        // Another program rewrites the file; the store in this process has it cached.
        s.p.settings->sync();
        // A key such as "Options/TimeDelay" splits into the section "Options" and the name
        // "TimeDelay".
        const QString section = key.section('/', 0, 0), name = key.section('/', 1);
        // The SigFile section is always written, with Path set to the program directory and Name
        // set to sig.txt unless the row sets it, so the signature file stays defined; an Options
        // row adds a single line such as "TimeDelay=300000".
        QByteArray ini = "[SigFile]\nPath=" + withTrailingSeparator(s.p.programDir()).toUtf8() +
                         "\nName=" + (section == "SigFile" ? value.toUtf8() : "sig.txt") + "\n";
        if (section == "Options")
            ini += "[Options]\n" + name.toUtf8() + "=" + value.toUtf8() + "\n";
        QVERIFY(writeAll(s.p.settings->fileName(), ini));
        // The command has to apply the file as it now stands, not the values the store read at
        // start-up.
        QVERIFY(app.commands.trigger(Command::mnuTbl_GetReg));

        // Each branch checks only the effect of the one setting its row changed.
        if (key == "Options/TimerEnable") {
            QVERIFY(app.tmrTimer.isActive());
            QVERIFY(app.commands.entry(Command::mnuTimerEnable).checked);
        } else if (key == "Options/TimeDelay") {
            QCOMPARE(app.autoChange.gTimeDelay, 300000);
            QCOMPARE(app.tmrTimer.interval(), 300000);
        } else if (key == "Options/WittletStartMin") {
            QVERIFY(app.window.minimized());
            QVERIFY(app.commands.entry(Command::mnuWittletStartMin).checked);
        } else {
            QVERIFY(app.sig.gRtfFormat);
            QCOMPARE(app.sig.gSigFileName, QString("signature.rtf"));
        }
    }

    void saveRegistryEntriesWritesNow()
    {
        Started s;
        Application& app = *s.app;
        // The values are changed in memory only, so they can reach the file only through the Save
        // Registry command.
        app.autoChange.gTimerEnable = "1";
        app.autoChange.gTimeDelay = 120000;
        QVERIFY(app.commands.trigger(Command::mnuTbl_SaveReg));
        // A separate QSettings reads the file on disk, so the check does not go through the
        // program's own store.
        QSettings other(s.p.settings->fileName(), QSettings::IniFormat);
        QCOMPARE(other.value("Options/TimerEnable").toString(), QString("1"));
        QCOMPARE(other.value("Options/TimeDelay").toString(), QString("120000"));
    }
};

QTEST_GUILESS_MAIN(TroubleMenuTest)
#include "tst_troublemenu.moc"
