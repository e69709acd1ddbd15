/*
 * Runs each traced routine of the program at every level from 0 up to its scenario's maximum and
 * compares the debuglog.txt it leaves, byte for byte, with a golden file. Fixture builds a
 * temporary program directory holding quips, a CP-1252 fields file, a signature file and timer and
 * position settings, and only then constructs the Application. Each Scenario pairs a row name and
 * a top level with a lambda that switches the trace on and drives one routine. traces_data expands
 * every scenario into one row per level, and traces runs that row on a fresh Fixture and hides the
 * program directory as <Dir>. Most scenarios start the program before tracing, so start-up lines
 * stay out of their logs.
 */
#include <QtTest>
#include <functional>

#include "application/Application.h"
#include "platform/Cp1252.h"
#include "platform/DataDir.h"
#include "support/FakeChooser.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// The traces of the program's routines, byte for byte, against the files in golden/: the
// program directory stands there as <Dir> (with its separator). WITTLET_UPDATE_GOLDEN=1 writes
// the files anew from the program's output (to be read through before they are committed).

// A fixture collection, fields file and signature file in a temporary program directory.
struct Fixture {
    FakePlatform p;
    std::unique_ptr<Application> app;

    Fixture()
    {
        // The second quip has leading and trailing blanks and an inner tab, so the quip routines
        // are traced on text that is not plain.
        writeAll(p.file("quip.dat"),
                 quipRecords({"First quip", "  Second quip\twith a tab  ", "Third quip"}));
        QStringList lines;
        for (int i = 1; i <= 16; ++i)
            lines << QStringLiteral("\"%1\",\"Line %2\"").arg(i % 3 == 0 ? "0" : "1").arg(i);
        // A seventeenth line that has the flag alone and no text field.
        lines << QStringLiteral("\"1\"");
        QByteArray fields;
        // Each line is encoded to CP-1252 and ended with CR LF before the whole file is written at
        // once.
        for (const QString& l : lines) fields += Cp1252::encode(l) + "\r\n";
        writeAll(p.file("fields.dat"), fields);
        p.defineSignatureFile();
        // These settings are written before the Application exists, so the program finds the timer
        // on with a delay of 120000 and the given positions in place from the start.
        p.settings->WriteSetting("Options", "TimerEnable", "1");
        p.settings->WriteSetting("Options", "TimeDelay", "120000");
        p.settings->WriteSetting("Options", "VPos", "1200");
        p.settings->WriteSetting("Options", "HPos", "2400");
        // A single fixed random value, so every run makes the same choices and the logs can be
        // compared byte for byte.
        p.random.values = {0.5f};
        app = std::make_unique<Application>(p.platform());
    }
    // The trailing separator is part of the replaced text, so a logged "<program dir>/sig.txt"
    // becomes "<Dir>sig.txt".
    QString dir() const { return withTrailingSeparator(p.programDir()); }
    QByteArray log() const { return readAll(p.file("debuglog.txt")); }

    // The trace switched on with one routine's level set; every other level stays 0.
    void traceAt(TraceLevel level, int value)
    {
        app->trace.turnOn();
        app->trace.setLevel(level, int16_t(value));
    }
    // Each level is clamped to that level's own maximum from kTraceLevels; a value of 4 sets 3 on
    // a level whose maximum is 3.
    void traceAllAt(int value)
    {
        app->trace.turnOn();
        for (const TraceLevelInfo& info : kTraceLevels)
            app->trace.setLevel(info.level, int16_t(std::min<int>(value, info.maximum)));
    }
    // Started with the trace off, then switched on at the level.
    void startThenTrace(TraceLevel level, int value)
    {
        app->startUp();
        traceAt(level, value);
    }
};

// One traced routine: the name prefixes the row names and golden files, and maximum is the highest
// level given a row.
struct Scenario {
    const char* name;
    TraceLevel level;  // the level that governs it; the whole run sets every level
    int maximum;
    // Receives the fresh fixture of the row and the level under test.
    std::function<void(Fixture&, int)> run;
};

// The static vector is built once, so the indices that traces_data stores in its rows still refer
// to the same entries when traces runs.
const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all = {
        {"startup-shutdown", TraceLevel::OpenQuip, 4,
         [](Fixture& f, int value) {
             f.traceAllAt(value);
             f.app->startUp();
             f.app->ShutDown();
         }},
        // The first start: no signature file yet, so GetRegistry waits in the signature-file
        // chooser, whose OK writes its lines nested inside GetRegistry's.
        {"first-start", TraceLevel::SigFileForm, 4,
         [](Fixture& f, int value) {
             // Both SigFile keys are overwritten with "0" before start-up, which gives the
             // first-start state described above.
             f.p.settings->WriteSetting("SigFile", "Path", "0");
             f.p.settings->WriteSetting("SigFile", "Name", "0");
             // The callback captures the fixture by reference; that is valid because the modal
             // wait happens inside startUp, while f is still alive.
             f.p.dialogs.onShowModal = [&f](ChooserId) {
                 FakeChooserView chooser(f.p.programDir(), "sig.txt");
                 f.app->sigFileChoice.storeChosenFile(chooser);
             };
             f.traceAllAt(value);
             f.app->startUp();
         }},
        {"getfields", TraceLevel::GetFields, 4,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::GetFields, value);
             f.app->fieldsFile.GetFields();
         }},
        {"showfields", TraceLevel::ShowFields, 4,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::ShowFields, value);
             f.app->fieldsFile.ShowFields();
         }},
        {"savefields", TraceLevel::SaveFields, 4,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::SaveFields, value);
             f.app->fieldsFile.SaveFields();
         }},
        {"writesig", TraceLevel::WriteSig, 4,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::WriteSig, value);
             f.app->commands.trigger(Command::mnuWriteSig);
         }},
        {"writesigrtf", TraceLevel::WriteSigRTF, 4,
         [](Fixture& f, int value) {
             // With an .rtf signature file defined, the same write command is traced at the
             // WriteSigRTF level.
             f.p.defineSignatureFile("sig.rtf");
             f.startThenTrace(TraceLevel::WriteSigRTF, value);
             f.app->commands.trigger(Command::mnuWriteSig);
         }},
        {"copytoclipbd", TraceLevel::CopyToClipBd, 4,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::CopyToClipBd, value);
             f.app->commands.trigger(Command::mnuEdit_CopyToClipBd);
         }},
        {"getregistry", TraceLevel::GetRegistry, 3,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::GetRegistry, value);
             f.app->commands.trigger(Command::mnuTbl_GetReg);
         }},
        {"saveregistry", TraceLevel::SaveRegistry, 4,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::SaveRegistry, value);
             f.app->commands.trigger(Command::mnuTbl_SaveReg);
         }},
        {"openquip", TraceLevel::OpenQuip, 3,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::OpenQuip, value);
             f.app->quips.OpenQuip();
         }},
        {"showcurrentrecord", TraceLevel::ShowCurrentRecord, 3,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::ShowCurrentRecord, value);
             f.app->commands.trigger(Command::mnuNext);
         }},
        {"sigfile-ok", TraceLevel::SigFileForm, 4,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::SigFileForm, value);
             FakeChooserView chooser(f.p.programDir(), "other.txt");
             f.app->sigFileChoice.storeChosenFile(chooser);
         }},
        {"selectfields-ok", TraceLevel::SelectFieldsForm, 4,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::SelectFieldsForm, value);
             // home.txt is a copy of fields.dat, so the chooser loads the same records under
             // another name.
             writeAll(f.p.file("home.txt"), readAll(f.p.file("fields.dat")));
             FakeChooserView chooser(f.p.programDir(), "home.txt");
             f.app->fieldsFileChoice.loadChosenFile(chooser);
         }},
        {"saveas-ok", TraceLevel::SaveFieldsFileAsForm, 4,
         [](Fixture& f, int value) {
             f.startThenTrace(TraceLevel::SaveFieldsFileAsForm, value);
             FakeChooserView chooser(f.p.programDir(), "saved.txt");
             f.app->fieldsFileChoice.saveToChosenFile(chooser);
         }},
    };
    return all;
}

}  // namespace

class TraceGoldenTest : public QObject {
    Q_OBJECT

private slots:
    // Each scenario yields maximum + 1 rows, so getfields with a maximum of 4 yields getfields-0
    // through getfields-4, and each tag is also the name of its golden file.
    void traces_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<int>("level");
        for (size_t i = 0; i < scenarios().size(); ++i)
            for (int level = 0; level <= scenarios()[i].maximum; ++level)
                QTest::addRow("%s-%d", scenarios()[i].name, level) << int(i) << level;
    }
    void traces()
    {
        QFETCH(int, scenario);
        QFETCH(int, level);
        const Scenario& s = scenarios()[size_t(scenario)];
        // A new fixture for each row, so the log and the settings never carry anything over from
        // an earlier row.
        Fixture f;
        s.run(f, level);
        QByteArray actual = f.log();
        actual.replace(f.dir().toUtf8(), "<Dir>");
        if (level == 0) {
            // A level of 0 writes none of its routine's lines.
            QCOMPARE(actual, QByteArray());
            return;
        }
        // The golden file name is the row's data tag, for example "openquip-2.log", looked up
        // under "trouble".
        QCOMPARE_GOLDEN(actual, "trouble", QTest::currentDataTag() + QStringLiteral(".log"));
    }
};

QTEST_GUILESS_MAIN(TraceGoldenTest)
#include "tst_tracegolden.moc"
