/*
 * Checks how the app copes when it starts on a file that is not a fields file. Start-up still
 * finishes and shows the SelectFieldsFile chooser modelessly, while tmrShowFields ticks without
 * reloading until the chooser is hidden; the next tick then reloads, or shows the chooser again.
 * Each test builds a FieldsApp, writes the fields file with put and drives the timer through tick.
 * Other tests cover a reload whose file has vanished, the quip file staying open once across a
 * reload, and the traced order of start-up and shutdown.
 */
#include <QtTest>

#include "FieldsTestSupport.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Content that start-up rejects as a fields file, so the Waiting fixture ends with the chooser up.
const QByteArray kNotFields = itemsFile(9);

QByteArray fileA()
{
    // Sixteen enabled fields A1 to A16 with the quip enabled; fileB below is the opposite, with
    // every flag "0" and texts B1 to B16.
    return currentFormat(repeated("1", 16), numbered("A", 16), "1");
}
QByteArray fileB()
{
    return currentFormat(repeated("0", 16), numbered("B", 16), "0");
}

// A tick as the timer gives it: through its timeout signal.
void tick(Application& app)
{
    // Emitting timeout synchronously runs the timer's slot at once, without waiting out the 1000
    // ms interval; a failed QVERIFY here returns from tick only, after the failure is recorded.
    QVERIFY(QMetaObject::invokeMethod(&app.tmrShowFields, "timeout"));
}

// Started on a file that is not a fields file: the chooser is up and the timer waits for it.
struct Waiting : FieldsApp {
    Waiting()
    {
        // Two quip records are written before startUp so the quip file can open; a later test
        // expects gLastRecord to be 2.
        writeAll(p.file("quip.dat"), quipRecords({"one", "two"}));
        put(kNotFields);
        app.startUp();
    }
};

}  // namespace

class FieldsReloadTest : public QObject {
    Q_OBJECT

private slots:
    void startUpGoesOnWhileTheChooserWaits()
    {
        Waiting f;
        QCOMPARE(f.p.dialogs.modelessShown, std::vector<ChooserId>{ChooserId::SelectFieldsFile});
        QVERIFY(f.app.tmrShowFields.isActive());
        QCOMPARE(f.app.tmrShowFields.interval(), 1000);
        QVERIFY(f.app.quips.isOpen());
        QVERIFY(f.app.window.visible());
        QVERIFY(!f.app.ended());
    }

    void noReloadWhileTheChooserIsVisible()
    {
        Waiting f;
        QVERIFY(f.put(fileA()));
        f.app.fieldRows.setText(4, "typed meanwhile");
        const QString flags = f.app.fields.enabled(4);
        // Five hundred ticks with the chooser visible must change nothing: the typed text and
        // flags stay, and the chooser is not shown a second time.
        for (int i = 0; i < 500; ++i) tick(f.app);
        QVERIFY(f.app.tmrShowFields.isActive());
        QCOMPARE(f.app.fields.text(4), QString("typed meanwhile"));
        QCOMPARE(f.app.fields.enabled(4), flags);
        QCOMPARE(f.p.dialogs.modelessShown.size(), size_t(1));
    }

    void theNextTickAfterTheChooserClosesReloads()
    {
        Waiting f;
        tick(f.app);
        QVERIFY(f.put(fileA()));
        // Edits made while the chooser is open are replaced by the file's content.
        f.app.fieldRows.setText(2, "typed meanwhile");
        // Field 3 is toggled from the menu and the quip row unchecked, so the checks below prove
        // the reload put every flag back from the file.
        f.app.commands.trigger(Command::mnuOptions_Field3);
        f.app.fieldRows.setChecked(FieldRows::kQuipRow, false);
        // Hiding the chooser is what lets the next tick reload; after that tick the timer is
        // stopped.
        f.p.dialogs.setChooserVisible(ChooserId::SelectFieldsFile, false);
        tick(f.app);
        QVERIFY(!f.app.tmrShowFields.isActive());
        QCOMPARE(f.app.fields.LineNo, int16_t(17));
        for (int n = 1; n <= 16; ++n) {
            QCOMPARE(f.app.fields.text(n), QString("A%1").arg(n));
            QCOMPARE(f.app.fieldRows.text(n), QString("A%1").arg(n));
            QCOMPARE(f.app.fields.enabled(n), QString("1"));
            QVERIFY(f.app.fieldRows.checked(n) && f.app.fieldRows.menuMark(n));
        }
        QVERIFY(f.app.fieldRows.checked(FieldRows::kQuipRow));
        QCOMPARE(f.app.fields.gQuipEnabled, QString("1"));
    }

    void theQuipFileEndsUpOpenOnce()
    {
        Waiting f;
        QVERIFY(f.app.quips.isOpen());
        // The reload must reuse this file number, not open the quip file again: the number stays
        // in use and the next one stays free.
        const int16_t number = f.app.quips.gFileNum;
        QVERIFY(f.put(fileA()));
        f.p.dialogs.setChooserVisible(ChooserId::SelectFieldsFile, false);
        tick(f.app);
        QVERIFY(f.app.quips.isOpen());
        QCOMPARE(f.app.quips.gFileNum, number);
        QVERIFY(f.app.fileNumbers.inUse(number));
        QVERIFY(!f.app.fileNumbers.inUse(int16_t(number + 1)));
        QCOMPARE(f.app.quips.gLastRecord, 2);
        // Still one open file: the shutdown saves the record shown and ends once.
        f.app.quipBox.setText("changed");
        f.app.ShutDown();
        QVERIFY(readAll(f.p.file("quip.dat")).contains("changed"));
        QCOMPARE(f.onDisk(), fileA());
    }

    void aFileStillNotAFieldsFileWaitsAgain()
    {
        Waiting f;
        // The hidden chooser leaves the same non-fields file in place, so the tick shows the
        // chooser a second time and keeps the timer running.
        f.p.dialogs.setChooserVisible(ChooserId::SelectFieldsFile, false);
        tick(f.app);
        QCOMPARE(f.p.dialogs.modelessShown.size(), size_t(2));
        QVERIFY(f.p.dialogs.isChooserVisible(ChooserId::SelectFieldsFile));
        QVERIFY(f.app.tmrShowFields.isActive());
        QVERIFY(f.app.quips.isOpen());
    }

    void aReloadThatFindsNoFileKeepsTheFields()
    {
        FieldsApp f;
        QVERIFY(f.put(fileA()));
        f.app.startUp();
        f.app.fieldRows.setText(5, "typed");
        // The user picked a file and it vanished before the reload.
        f.app.fields.gFieldsFileName = "gone.dat";
        f.app.tmrShowFields.start();
        tick(f.app);
        QVERIFY(!f.app.ended());
        QCOMPARE(f.p.process.ends, 0);
        QVERIFY(!f.app.tmrShowFields.isActive());
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages.front().text,
                 "The fields file " + f.p.file("gone.dat") +
                     " does not exist. The fields shown are kept.");
        QCOMPARE(f.p.dialogs.messages.front().style, MsgStyle::Exclamation);
        QCOMPARE(f.app.fields.text(5), QString("typed"));
        QCOMPARE(f.app.fieldRows.text(5), QString("typed"));
        QCOMPARE(f.app.fields.text(6), QString("A6"));
        QVERIFY(f.app.quips.isOpen());
        // The next save creates the file under the new name with the fields shown.
        f.app.ShutDown();
        // Each saved line is the flag, then the text, both quoted; field 5 holds the typed text,
        // fields 1 to 4 keep the texts read from fileA.
        QVERIFY(readAll(f.p.file("gone.dat"))
                    .startsWith(cp1252Lines({"\"1\",\"A1\"", "\"1\",\"A2\"", "\"1\",\"A3\"",
                                             "\"1\",\"A4\"", "\"1\",\"typed\""})));
    }

    void startUpOrderAndShutdown()
    {
        FieldsApp f;
        QVERIFY(f.put(fileB()));
        for (TraceLevel level : {TraceLevel::GetFields, TraceLevel::ShowFields,
                                 TraceLevel::SaveFields, TraceLevel::OpenQuip})
            f.app.trace.setLevel(level, 1);
        f.app.keyPreview(20);
        f.app.startUp();
        f.app.fieldRows.setText(16, "last words");
        f.app.ShutDown();
        QCOMPARE(readAll(f.p.file("debuglog.txt")),
                 crlfLines({"GetFields()", "End GetFields()", "ShowFields()", "End ShowFields()",
                            "OpenQuip()", "End OpenQuip()",
                            // again after the start-up's signature write
                            "OpenQuip()", "End OpenQuip()", "SaveFields()", "End SaveFields()"}));
        // Only field 16's text changes; its flag stays "0" because the shutdown saves the flags as
        // they were loaded.
        QByteArray expected = fileB();
        expected.replace("\"0\",\"B16\"", "\"0\",\"last words\"");
        QCOMPARE(f.onDisk(), expected);
    }
};

QTEST_GUILESS_MAIN(FieldsReloadTest)

#include "tst_fieldsreload.moc"
