/*
 * Checks the program's three signature outputs (plain file, RTF file, clipboard) against golden
 * files and hand-built bytes, and checks what the write commands do around them: the trace lines,
 * tray picture, quip file state, error messages and the early end on an undefined file. Most tests
 * build a Running fixture, change fields, quip or signature settings through the Application's
 * members, then fire a command or call the signature writer directly. WriteSig and WriteSigRTF
 * leave the quip file closed, so a test calls ReopenQuip before each further write, while
 * CopyToClipBd leaves it open. The fake platform records dialogs, beeps, tray calls, clipboard
 * sets and process ends for the assertions.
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

// Builds "Field 1" to "Field 16", the same texts the Running fixture gives the sixteen fields, so
// a data row can start from them and change single entries.
QStringList fieldNames()
{
    QStringList names;
    for (int n = 1; n <= 16; ++n) names << QStringLiteral("Field %1").arg(n);
    return names;
}

// A running program with a quip file of three quips, record 2 on show, and a signature file
// defined in its directory.
struct Running : QuipsOnRecord {
    // Three quip records, record 2 on show; the second record's spaces around "Second quip" let
    // tests see whether a write stores the record as typed or trims it.
    Running()
        : QuipsOnRecord(quipRecords({"First quip", "  Second quip  ", "Third"}), 2,
                        [](Application& a) {
                            // The signature and fields files are placed in the program directory;
                            // sigFile() joins path and name directly, so the path must end in a
                            // separator.
                            const QString dir = withTrailingSeparator(a.platform.programDir);
                            a.sig.gSigFilePath = dir;
                            a.sig.gSigFileName = QStringLiteral("sig.txt");
                            a.fields.gFieldsFilePath = dir;
                            a.fields.gFieldsFileName = QStringLiteral("fields.dat");
                            for (int n = 1; n <= 16; ++n) {
                                a.fields.text(n) = QStringLiteral("Field %1").arg(n);
                                // Every field starts disabled with "0" and only field 1 is then
                                // enabled, so the default signature is "Field 1" plus the quip
                                // line.
                                a.fields.enabled(n) = QStringLiteral("0");
                            }
                            a.fields.enabled(1) = QStringLiteral("1");
                            a.fields.gQuipEnabled = QStringLiteral("1");
                        })
    {
        // The window is shown so commands use the quip in view, and the tray calls made while
        // starting are cleared so each test sees only the calls of its own command.
        app->window.setVisible(true);
        p.tray.calls.clear();
    }
    // Plain concatenation: with gSigFilePath "0" or a name "0" this still yields a path, which the
    // undefined-file tests rely on to reach the error.
    QString sigFile() const { return app->sig.gSigFilePath + app->sig.gSigFileName; }
    QByteArray sig() const { return readAll(sigFile()); }
    // Sets path and name as given, with no separator added, so the "0" values reach the writer
    // unchanged.
    void undefine(const QString& path, const QString& name)
    {
        app->sig.gSigFilePath = path;
        app->sig.gSigFileName = name;
    }
};

}  // namespace

// Each slot builds its own fixture, so no state carries over between rows or tests.
class SignatureTest : public QObject {
    Q_OBJECT

private slots:
    // One table of inputs for the three outputs; the expected bytes were built by hand from the
    // format rules.
    void threeOutputs_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("quipFlag");
        QTest::addColumn<QString>("quip");
        const QStringList names = fieldNames();
        // Sixteen "0" flags, the starting point that each row changes by index (index 0 is field
        // 1).
        QStringList off(16, "0");

        QTest::newRow("all-disabled") << off << names << "0"
                                      << "Unused quip";
        {
            // Only an exact "1" enables: an empty flag, "-1" and "True" do not.
            QStringList f = off;
            // Index 8 is field 9; index 0 blanks the flag of field 1, which the fixture had
            // enabled, so field 1 drops out too.
            f[8] = "1";
            f[0] = "";
            f[9] = "-1";
            f[10] = "True";
            QStringList t = names;
            t[8] = "Ninth line";
            QTest::newRow("field9-and-quip") << f << t << "1"
                                             << "The quip of the day";
        }
        {
            QStringList f = off;
            f[0] = f[1] = "1";
            QStringList t = names;
            t[0] = "";
            t[1] = "Second";
            QTest::newRow("enabled-empty-field") << f << t << "0"
                                                 << "Not written";
        }
        QTest::newRow("quip-250-spaces") << off << names << "1"
                                         << "";
        QTest::newRow("quip-leading-spaces-tab") << off << names << "1"
                                                 << "   \tTabbed  start and end\t   ";
        {
            QStringList t;
            for (int n = 1; n <= 16; ++n) t << QStringLiteral("Line %1 of the signature").arg(n);
            // Field 5 carries a backslash and braces so the RTF golden shows the escaping while
            // the plain and clipboard goldens show the text unchanged.
            t[4] = "C:\\Mail {sig}";  // escaped in the RTF, as it stands elsewhere
            t[11] = "  tel. +1 555 0100  ";
            QTest::newRow("all-fields") << QStringList(16, "1") << t << "1"
                                        << "  Middle of it all";
        }
    }
    void threeOutputs()
    {
        QFETCH(QStringList, flags);
        QFETCH(QStringList, texts);
        QFETCH(QString, quipFlag);
        QFETCH(QString, quip);
        // The fixture is built first and the row's flags, texts and quip then overwrite its
        // defaults; index n - 1 holds field n.
        Running r;
        for (int n = 1; n <= 16; ++n) {
            r.app->fields.enabled(n) = flags[n - 1];
            r.app->fields.text(n) = texts[n - 1];
        }
        r.app->fields.gQuipEnabled = quipFlag;
        r.app->quips.gQuip.setFromText(quip);
        const QString name = QTest::currentDataTag();

        QVERIFY(r.app->signature.WriteSig());
        // The golden files hold LF line ends: the output is passed to goldenFor with LF ends and
        // the golden is turned back to the platform's line end before the byte compare.
        QCOMPARE(r.sig(),
                 withSigLineEnds(goldenFor(withLfLineEnds(r.sig()), "signature", name + ".txt")));
        // WriteSig closes the quip file, so ReopenQuip must come before the RTF write below, and
        // again before the clipboard copy.
        QVERIFY(!r.app->quips.isOpen());  // the caller opens it again

        r.app->quips.ReopenQuip();
        // Only the name changes to .rtf; WriteSigRTF is called directly here, so the format flag
        // plays no part.
        r.app->sig.gSigFileName = "sig.rtf";
        QVERIFY(r.app->signature.WriteSigRTF());
        QCOMPARE_GOLDEN(r.sig(), "signature", name + ".rtf");
        QVERIFY(!r.app->quips.isOpen());

        r.app->quips.ReopenQuip();
        r.app->signature.CopyToClipBd();
        // The clipboard text is compared as Latin-1 bytes against the same golden store as the
        // files.
        const QByteArray clip = r.p.clipboard.text.toLatin1();
        QCOMPARE(clip,
                 withSigLineEnds(goldenFor(withLfLineEnds(clip), "signature", name + ".clip")));
        QVERIFY(r.app->quips.isOpen());  // the clipboard leaves the quip file alone
        QVERIFY(r.p.dialogs.messages.empty());
    }

    void fixedRtfLines()
    {
        // The frame lines of the RTF are pinned by length, so a changed header, opening or closing
        // fails here before any golden compare.
        QCOMPARE(qstrlen(SignatureOutput::kRtfHeader), 80u);
        QCOMPARE(qstrlen(SignatureOutput::kRtfOpening), 26u);
        QCOMPARE(qstrlen(SignatureOutput::kRtfClosing), 7u);
        // With nothing enabled the RTF is only its frame: four CR LF line ends, one after each
        // frame line.
        QCOMPARE(golden("signature", "all-disabled.rtf").count("\r\n"), 4);
        // Even with no field and no quip the clipboard carries the "--" line, stored with LF like
        // every golden.
        QCOMPARE(golden("signature", "all-disabled.clip"), QByteArray("--\n"));
    }

    // The plain signature and the clipboard end every line the platform's way, also the line
    // break inside a quip (stored as CR LF); the RTF document keeps CR LF.
    void lineEnds()
    {
        Running r;
        // A quip with a stored CR LF inside gives two output lines, ">> two" and "lines <<".
        r.app->quips.gQuip.setFromText("two\r\nlines");
        QVERIFY(r.app->signature.WriteSig());
        QCOMPARE(r.sig(), sigLines({"Field 1", ">> two", "lines <<"}));
        // Three line ends in all (Field 1, ">> two", "lines <<"), each a CR only where the
        // platform's line end holds one; on an LF platform no CR appears.
        QCOMPARE(r.sig().count('\r'), kSigLineEnd == "\n" ? 0 : 3);

        r.app->quips.ReopenQuip();
        r.app->sig.gSigFileName = "sig.rtf";
        QVERIFY(r.app->signature.WriteSigRTF());
        const QByteArray rtf = r.sig();
        // Four frame line ends plus three written lines make 7; the equal count of bare LF bytes
        // shows no LF stands without its CR.
        QCOMPARE(rtf.count("\r\n"), 7);
        QCOMPARE(rtf.count('\n'), 7);  // every line end is CR LF
        // The quip's own break is written as a raw CR LF with no \par, so only the line that
        // closes the quip gets \par.
        QVERIFY(rtf.contains("\r\nField 1\\par\r\n>> two\r\nlines <<\\par\r\n"));

        r.app->quips.ReopenQuip();
        r.app->signature.CopyToClipBd();
        QCOMPARE(r.p.clipboard.text, QString(sigLines({"--", "Field 1", ">> two", "lines <<"})));
    }

    void theFormatFlagAloneChoosesTheWriter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rtfFormat");
        QTest::newRow("rtf name, plain format") << "sig.rtf" << false;
        QTest::newRow("text name, rtf format") << "sig.txt" << true;
        // A name without an ending still gets RTF, since the file name is never looked at.
        QTest::newRow("no ending, rtf format") << "signature" << true;
    }
    void theFormatFlagAloneChoosesTheWriter()
    {
        QFETCH(QString, name);
        QFETCH(bool, rtfFormat);
        Running r;
        r.app->sig.gSigFileName = name;
        r.app->sig.gRtfFormat = rtfFormat;
        // The command, not a direct writer call, is used so the choice between plain and RTF
        // writer made behind the menu command is what is tested.
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QCOMPARE(r.sig().startsWith("{\\rtf1"), rtfFormat);
        QCOMPARE(r.sig().contains(">> Second quip <<"), true);
    }

    void aLongerOldFileIsCutToTheNewSignature()
    {
        Running r;
        // A file of 10000 bytes, much longer than the new signature, checks that no tail of the
        // old content survives.
        QVERIFY(writeAll(r.sigFile(), QByteArray(10000, 'x')));
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QCOMPARE(r.sig(), sigLines({"Field 1", ">> Second quip <<"}));
    }

    void encodings()
    {
        // The plain text is in the platform's encoding, the RTF in Windows-1252, the clipboard
        // a text.
        Running r;
        // The UTF-8 bytes give an e with acute accent and the euro sign, two characters whose
        // bytes differ between the encodings checked below.
        r.app->fields.text(1) = QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac 5");
        r.app->fields.gQuipEnabled = "0";
        QVERIFY(r.app->signature.WriteSig());
        QStringEncoder system(QStringConverter::System);
        // The plain file must equal the field encoded by the system converter, followed by one
        // platform line end.
        QCOMPARE(r.sig(), QByteArray(system.encode(r.app->fields.text(1)) + kSigLineEnd));
        r.app->sig.gSigFileName = "sig.rtf";
        QVERIFY(r.app->signature.WriteSigRTF());
        // In Windows-1252 the two characters are single bytes 0xE9 and 0x80, written raw before
        // \par.
        QVERIFY(r.sig().contains("Caf\xe9 \x80 5\\par\r\n"));
        r.app->signature.CopyToClipBd();
        // The clipboard holds text, not bytes, so the field comes back exactly as it was set.
        QCOMPARE(r.p.clipboard.text, "--" + kSigLineEnd + r.app->fields.text(1) + kSigLineEnd);
    }

    // Markup characters in a field or the quip are escaped; what a real RTF reader shows is what
    // was typed, and the lines around them are written as before.
    void rtfMarkupIsEscaped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("written");
        // Backslashes are doubled and braces get a backslash; a typed "\par" thus becomes "\\par"
        // and no longer breaks the line.
        QTest::newRow("path, braces, control word")
            << "C:\\Users\\jane {home} \\par x"
            << QByteArray("C:\\\\Users\\\\jane \\{home\\} \\\\par x\\par\r\n");
        QTest::newRow("object injection")
            << "{\\object\\objemb x}" << QByteArray("\\{\\\\object\\\\objemb x\\}\\par\r\n");
        // A trailing backslash is doubled, then followed by the real \par, giving three
        // backslashes in a row before "par".
        QTest::newRow("lone backslash at the end") << "a\\" << QByteArray("a\\\\\\par\r\n");
        QTest::newRow("Windows-1252 stays raw") << QString::fromUtf8("Caf\xc3\xa9 {\xe2\x82\xac}")
                                                << QByteArray("Caf\xe9 \\{\x80\\}\\par\r\n");
    }
    void rtfMarkupIsEscaped()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, written);
        Running r;
        r.app->fields.enabled(2) = "1";
        r.app->fields.text(2) = field;
        // The quip holds markup too, so escaping of the quip line is checked in every row.
        r.app->quips.gQuip.setFromText(QStringLiteral("quip \\b {bold}"));
        r.app->sig.gSigFileName = "sig.rtf";
        QVERIFY(r.app->signature.WriteSigRTF());
        const QByteArray rtf = r.sig();
        // Field 1 and the lines of the frame are as they always were.
        QVERIFY(rtf.startsWith(golden("signature", "all-disabled.rtf")
                                   .left(int(qstrlen(SignatureOutput::kRtfHeader) +
                                             qstrlen(SignatureOutput::kRtfOpening) + 4))));
        QVERIFY(rtf.contains("\r\nField 1\\par\r\n" + written +
                             ">> quip \\\\b \\{bold\\} <<\\par\r\n"));
        QVERIFY(rtf.endsWith(QByteArray(SignatureOutput::kRtfClosing) + "\r\n" +
                             SignatureOutput::kRtfEnd + "\r\n"));

        // The rest needs the external unrtf reader and is skipped where it is not found, after the
        // byte checks above have already run.
        const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
        if (unrtf.isEmpty()) QSKIP("unrtf is not installed (scripts/deps.sh test installs it)");
        QProcess reader;
        reader.start(unrtf, {QStringLiteral("--text"), r.sigFile()});
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitCode(), 0);
        const QString shown = QString::fromLatin1(reader.readAllStandardOutput());
        // unrtf drops the bytes above 127 in its text output: those lines are judged by their
        // bytes above.
        const bool ascii =
            std::all_of(field.begin(), field.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii)
            QVERIFY2(shown.contains(QStringLiteral("\nField 1\n") + field + QLatin1Char('\n')),
                     qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("\n>> quip \\b {bold} <<\n")), qPrintable(shown));
    }

    // Each row fixes the command, the beep setting and the quip flag and gives the beeps expected.
    void beepAfterTheQuipLine_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("beepOnQuip");
        QTest::addColumn<QString>("quipFlag");
        QTest::addColumn<int>("beeps");
        QTest::newRow("write, beep on") << Command::mnuWriteSig << true << "1" << 1;
        QTest::newRow("write, beep off") << Command::mnuWriteSig << false << "1" << 0;
        QTest::newRow("write, quip disabled") << Command::mnuWriteSig << true << "0" << 0;
        QTest::newRow("clipboard never beeps") << Command::mnuEdit_CopyToClipBd << true << "1" << 0;
    }
    void beepAfterTheQuipLine()
    {
        QFETCH(Command, command);
        QFETCH(bool, beepOnQuip);
        QFETCH(QString, quipFlag);
        QFETCH(int, beeps);
        // Every row runs twice, once with the plain format and once with RTF, each on a fresh
        // fixture, so both writers must beep the same way.
        for (bool rtf : {false, true}) {
            Running r;
            r.app->sig.gRtfFormat = rtf;
            r.app->trace.BeepOnQuip = beepOnQuip;
            r.app->fields.gQuipEnabled = quipFlag;
            QVERIFY(r.app->commands.trigger(command));
            QCOMPARE(r.p.dialogs.beeps, beeps);
        }
    }

    void aWriteShowsItsPictureInTheTray()
    {
        Running r;
        QVERIFY(!r.app->tray.tmrIcon.isActive());
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        // The write asks the tray for its alternate picture once and starts the icon timer with
        // 2000 ms.
        QCOMPARE(r.p.tray.calls, QStringList({"modify:alternate"}));
        QVERIFY(r.app->tray.tmrIcon.isActive());
        QCOMPARE(r.app->tray.tmrIcon.interval(), 2000);

        // A second fixture is used for the copy so the tray calls it records are only the copy's,
        // which must be none.
        Running c;
        c.app->commands.trigger(Command::mnuEdit_CopyToClipBd);
        QVERIFY(c.p.tray.calls.isEmpty());
    }

    void traceGoldenLines_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("level");
        // Four outputs times four trace levels give 16 rows, named such as "writesig-3".
        for (const char* output : {"writesig", "writesigrtf", "copytoclipbd", "failure"})
            for (int level = 1; level <= 4; ++level)
                QTest::addRow("%s-%d", output, level) << output << level;
    }
    void traceGoldenLines()
    {
        QFETCH(QString, output);
        QFETCH(int, level);
        // This test builds its own platform and application instead of Running, with field 9 as
        // the only enabled field and a one-record quip file, so its traces match goldens shared
        // with the trace test.
        FakePlatform p;
        writeAll(p.file("quip.dat"), quipRecords({"The quip of the day"}));
        Application app(p.platform());
        app.sig.gSigFilePath = withTrailingSeparator(p.programDir());
        app.sig.gSigFileName = "sig.txt";
        for (int n = 1; n <= 16; ++n) {
            app.fields.text(n) = QStringLiteral("Field %1").arg(n);
            app.fields.enabled(n) = "0";
        }
        app.fields.enabled(9) = "1";
        app.fields.text(9) = "Ninth line";
        app.fields.gQuipEnabled = "1";
        for (TraceLevel l :
             {TraceLevel::WriteSig, TraceLevel::WriteSigRTF, TraceLevel::CopyToClipBd})
            app.trace.setLevel(l, int16_t(level));
        // Called before OpenQuip so the trace log is opened first, as the inline note on file
        // numbers says.
        app.keyPreview(20);  // the log takes file number 1
        app.quips.OpenQuip();
        app.quips.setCurrentRecord(1);
        app.current.ShowCurrentRecord();

        if (output == "writesig") QVERIFY(app.signature.WriteSig());
        if (output == "writesigrtf") QVERIFY(app.signature.WriteSigRTF());
        if (output == "copytoclipbd") app.signature.CopyToClipBd();
        if (output == "failure") {
            // A file name of "0" makes writeSignature fail, which gives the failure trace.
            app.sig.gSigFileName = "0";
            QVERIFY(!app.signature.writeSignature());
        }
        // keyPreview is called again only while the program has not ended.
        if (!app.ended()) app.keyPreview(20);
        // Where this run writes the same trace as the trace test's (its lower levels), the one
        // golden file there is compared; the failure, and the deepest levels, which name this
        // run's own fields and file, have files of their own here.
        const QString name = QStringLiteral("%1-%2.log").arg(output).arg(level);
        // A golden under "signature" is used where this output has its own; otherwise the shared
        // one under "trouble" is compared, in both cases with the signature path passed to the
        // compare.
        if (QFile::exists(goldenPath("signature", "trace-" + name)))
            QCOMPARE_GOLDEN(readAll(p.file("debuglog.txt")), "signature", "trace-" + name,
                            app.sig.gSigFilePath);
        else
            QCOMPARE_GOLDEN(readAll(p.file("debuglog.txt")), "trouble", name, app.sig.gSigFilePath);
    }

    // An undefined signature file ends the program on the spot: message, trace line, the trace
    // log closed, the tray icon removed, and nothing saved that ShutDown would have saved.
    void undefinedSignatureFileEndsWithoutShutDown_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rtf");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("recordSaved");  // by the command itself, before the write
        // A path or name of "0" counts as undefined; rows cover either one, both, RTF, write and
        // exit, and the tray write with the window hidden.
        QTest::newRow("write, path 0") << Command::mnuWriteSig << "0"
                                       << "sig.txt" << false << true << true;
        QTest::newRow("write, name 0") << Command::mnuWriteSig << "dir"
                                       << "0" << false << true << true;
        QTest::newRow("rtf, both 0") << Command::mnuWriteSig << "0"
                                     << "0" << true << true << true;
        QTest::newRow("write and exit") << Command::mnuWriteSigExit << "dir"
                                        << "0" << false << true << true;
        // With the window hidden, the tray write does not store the box's edit before failing, so
        // the row expects quip.dat unchanged.
        QTest::newRow("tray write") << Command::mnuPopWrite << "0"
                                    << "sig.txt" << true << false << false;
    }
    void undefinedSignatureFileEndsWithoutShutDown()
    {
        QFETCH(Command, command);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, rtf);
        QFETCH(bool, visible);
        QFETCH(bool, recordSaved);
        Running r;
        // A known fields file is written first, so any save by ShutDown would show as changed
        // bytes.
        const QByteArray fieldsBefore = "\"1\",\"kept\"\r\n";
        QVERIFY(writeAll(r.p.file("fields.dat"), fieldsBefore));
        const QByteArray quipsBefore = readAll(r.p.file("quip.dat"));
        // "dir" stands for the program directory with a trailing separator; other values are
        // passed unchanged.
        r.undefine(path == "dir" ? withTrailingSeparator(r.p.programDir()) : path, name);
        r.app->sig.gRtfFormat = rtf;
        r.app->window.setVisible(visible);
        r.app->trace.setLevel(TraceLevel::WriteSig, 4);
        r.app->trace.setLevel(TraceLevel::WriteSigRTF, 4);
        r.app->keyPreview(20);
        // The trace log's file number is taken before the command so the test can check afterwards
        // that it is free again.
        const int16_t logNumber = r.app->trace.gLogFileNum;
        r.app->quipBox.setText("Edited but not saved");

        QVERIFY(r.app->commands.trigger(command));

        QCOMPARE(r.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(r.p.dialogs.messages[0].text,
                 QString("Can't write to Signature file; path or name invalid."));
        QCOMPARE(r.p.dialogs.messages[0].title, QString("Error in registry setting:"));
        QCOMPARE(r.p.dialogs.messages[0].style, 48);
        QCOMPARE(r.p.process.ends, 1);
        QVERIFY(r.app->ended());
        // The trace line is the last one in the log, since the log is closed right after it.
        QVERIFY(readAll(r.p.file("debuglog.txt"))
                    .endsWith("  Bad Sig file path or file name, shutting down.\r\n"));
        QVERIFY(!r.app->fileNumbers.inUse(logNumber));  // the trace log is closed
        // The last tray call is the removal, and no alternate picture was ever asked for.
        QCOMPARE(r.p.tray.calls.last(), QString("remove"));
        QVERIFY(!r.p.tray.calls.contains("modify:alternate"));
        QVERIFY(!r.app->quips.isOpen());  // not opened again after the end

        // Nothing of ShutDown ran: record, fields file and settings stay as they were.
        const QByteArray quipsAfter = readAll(r.p.file("quip.dat"));
        // Reads the 20 bytes at offset 250, where the test expects record 2's text, and requires
        // the edit there only in rows where the command itself stored it.
        QCOMPARE(quipsAfter.mid(250, 20) == QByteArray("Edited but not saved"), recordSaved);
        if (!recordSaved) QCOMPARE(quipsAfter, quipsBefore);
        QCOMPARE(readAll(r.p.file("fields.dat")), fieldsBefore);
        // Settings are synced before reading so an absent TimeDelay shows that nothing saved the
        // settings.
        r.p.settings->sync();
        QCOMPARE(r.p.settings->ReadSetting("Options", "TimeDelay", "absent"), QString("absent"));
        QVERIFY(!QFile::exists(r.p.file("sig.txt")));

        // And no later handler runs.
        const int32_t record = r.app->quips.gCurrentRecord;
        // Once ended, a further command and ShutDown do nothing: the record stays, no second end,
        // no second message, no settings saved.
        r.app->commands.trigger(Command::mnuNext);
        r.app->commands.trigger(Command::mnuWriteSig);
        r.app->ShutDown();
        QCOMPARE(r.app->quips.gCurrentRecord, record);
        QCOMPARE(r.p.process.ends, 1);
        QCOMPARE(r.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(r.p.settings->ReadSetting("Options", "TimeDelay", "absent"), QString("absent"));
    }

    // A signature file that cannot be written: the old one stays, a message names the file and
    // the reason, and the program goes on with the quip file open again.
    void unwritableSignatureFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("rtf");
        // (A writable file in a read-only folder is rewritten in place: see test_saving.)
        for (const char* kind : {"missing folder", "read-only file", "read-only folder, no file"}) {
            QTest::addRow("%s, plain", kind) << kind << false;
            QTest::addRow("%s, rtf", kind) << kind << true;
        }
    }
    void unwritableSignatureFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, rtf);
        Running r;
        r.app->sig.gRtfFormat = rtf;
        // ReadOnly makes its path read-only for its lifetime; it is reset before the old file is
        // read and the folder is listed.
        std::unique_ptr<ReadOnly> readOnly;
        const QByteArray old = "old signature\r\n";
        if (kind == "missing folder") {
            r.app->sig.gSigFilePath = r.p.file("no such folder") + "/";
        } else {
            QDir(r.p.programDir()).mkdir("mail");
            r.app->sig.gSigFilePath = r.p.file("mail") + "/";
            if (kind == "read-only file") QVERIFY(writeAll(r.sigFile(), old));
            readOnly = std::make_unique<ReadOnly>(kind == "read-only file" ? r.sigFile()
                                                                           : r.p.file("mail"));
            // Where the file system cannot enforce read-only access, the case cannot fail the
            // write and is skipped.
            if (!readOnly->effective()) QSKIP("this file system cannot make the path read-only");
        }

        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));

        QVERIFY(!r.app->ended());
        QCOMPARE(r.p.process.ends, 0);
        QCOMPARE(r.p.dialogs.messages.size(), size_t(1));
        const FakeDialogs::Message& m = r.p.dialogs.messages[0];
        QVERIFY2(m.text.startsWith("Can't write to the signature file " + r.sigFile() + ": "),
                 qPrintable(m.text));
        // The message must go on past the colon, so a reason follows the file name.
        QVERIFY(m.text.size() > ("Can't write to the signature file " + r.sigFile() + ": ").size());
        QCOMPARE(m.style, MsgStyle::Exclamation);
        // After the failure the quip file is open again and writable, and the tray keeps the
        // program's picture with no timer running.
        QVERIFY(r.app->quips.isOpen());
        QVERIFY(r.app->quips.file().writable());
        QCOMPARE(r.p.tray.current, TrayPicture::Program);
        QVERIFY(!r.app->tray.tmrIcon.isActive());
        readOnly.reset();
        if (kind == "missing folder")
            QVERIFY(!QFileInfo::exists(r.p.file("no such folder")));
        else if (kind == "read-only file")
            QCOMPARE(r.sig(), old);
        // Hidden files are listed too, so a temporary file left by a failed write would raise the
        // count; only the old read-only file may remain.
        QCOMPARE(QDir(r.app->sig.gSigFilePath).entryList(QDir::Files | QDir::Hidden).size(),
                 kind == "read-only file" ? 1 : 0);  // no temporary file left behind

        // The program goes on: the next write to a good place works, and so does a file number.
        r.app->sig.gSigFilePath = withTrailingSeparator(r.p.programDir());
        // Pointing the path back to the program directory shows the failed write left nothing in a
        // state that stops the next one.
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QVERIFY(r.sig().contains(">> Second quip <<"));
        QVERIFY(r.app->quips.isOpen());
    }

    void writeSigWritesTheBoxAndReopens()
    {
        Running r;
        r.app->quipBox.setText("Edited in the box");
        // The quip file's number is taken before the write; after the reopen it must be the same.
        const int16_t number = r.app->quips.gFileNum;
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QCOMPARE(r.sig(), sigLines({"Field 1", ">> Edited in the box <<"}));
        QVERIFY(r.app->quips.isOpen());
        QCOMPARE(r.app->quips.gFileNum, number);
        QCOMPARE(r.app->quips.gCurrentRecord, 2);
        // The box still shows the edit after the reopen, so the record was not read anew into it.
        QCOMPARE(r.app->quipBox.text(), QString("Edited in the box"));  // not read anew
        QVERIFY(!r.app->ended());
    }

    void writeSigAndExitWritesTheEditedQuipThenShutsDown()
    {
        Running r;
        r.app->quipBox.setText("Edited in the box");
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSigExit));
        QCOMPARE(r.sig(), sigLines({"Field 1", ">> Edited in the box <<"}));
        // The edit is stored in record 2 of quip.dat at offset 250 before the shutdown.
        QCOMPARE(readAll(r.p.file("quip.dat")).mid(250, 17), QByteArray("Edited in the box"));
        QVERIFY(r.app->ended());
        QCOMPARE(r.p.process.ends, 1);
        QVERIFY(!r.app->quips.isOpen());
        // ShutDown ran in full: the settings were saved.
        QCOMPARE(r.p.settings->ReadSetting("Options", "TimeDelay", "absent"), QString("60000"));
        QCOMPARE(r.p.tray.calls.last(), QString("remove"));
    }

    void copyWorksWithoutASignatureFile()
    {
        Running r;
        // Both path and name are "0": copying needs no signature file and raises no message or
        // end.
        r.undefine("0", "0");
        QVERIFY(r.app->commands.trigger(Command::mnuEdit_CopyToClipBd));
        QCOMPARE(r.p.clipboard.text, QString(sigLines({"--", "Field 1", ">> Second quip <<"})));
        QCOMPARE(r.p.clipboard.sets, 1);
        QVERIFY(!r.app->ended());
        QVERIFY(r.p.dialogs.messages.empty());
        QVERIFY(r.app->quips.isOpen());
    }

    // The tray's write and copy pick a random quip only while the window is hidden, and drop an
    // edit in the box as every random pick does; with the window in view they use the quip in
    // view, read anew from the file once the box's edit is stored in it.
    void trayCommands_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("quip");
        QTest::addColumn<QByteArray>("quipDat");
        // Hidden rows leave quip.dat as it was; visible rows store the box's edit in record 2.
        const QByteArray untouched = quipRecords({"First quip", "  Second quip  ", "Third"});
        const QByteArray edited = quipRecords({"First quip", "Unsaved edit", "Third"});
        QTest::newRow("write, hidden")
            << Command::mnuPopWrite << false << 3 << "Third" << untouched;
        QTest::newRow("write, visible")
            << Command::mnuPopWrite << true << 2 << "Unsaved edit" << edited;
        QTest::newRow("copy, hidden") << Command::mnuPopCopy << false << 3 << "Third" << untouched;
        QTest::newRow("copy, visible")
            << Command::mnuPopCopy << true << 2 << "Unsaved edit" << edited;
    }
    void trayCommands()
    {
        QFETCH(Command, command);
        QFETCH(bool, visible);
        QFETCH(int, record);
        QFETCH(QString, quip);
        QFETCH(QByteArray, quipDat);
        Running r;
        r.app->window.setVisible(visible);
        // The one random value 0.9 picks record 3, the last of three, as the hidden rows expect.
        r.p.random.values = {0.9f};  // the last of three records
        r.app->quipBox.setText("Unsaved edit");
        QVERIFY(r.app->commands.trigger(command));
        QCOMPARE(r.app->quips.gCurrentRecord, record);
        QCOMPARE(r.app->quipBox.text(), quip);  // shown anew
        // In every row the box shows the quip anew and is no longer marked as edited.
        QVERIFY(!r.app->quipBox.edited());
        const QByteArray expected = sigLines({"Field 1", ">> " + quip + " <<"});
        if (command == Command::mnuPopWrite)
            QCOMPARE(r.sig(), expected);
        else
            QCOMPARE(r.p.clipboard.text, QString("--" + kSigLineEnd + expected));
        QVERIFY(r.app->quips.isOpen());
        // quip.dat is compared whole, so a hidden pick must drop the edit and a visible one must
        // store only record 2.
        QCOMPARE(readAll(r.p.file("quip.dat")), quipDat);
    }

    // "Write to Sig file" writes the quip as the box shows it: a typed quip, new or changed, is
    // stored first, as "Write to Sig file and Exit" stores it; an untouched record is written
    // neither to the signature nor to quip.dat differently (its spaces stay as they were).
    void writeSigWritesWhatTheBoxShows_data()
    {
        QTest::addColumn<bool>("addNew");
        QTest::addColumn<QString>("typed");  // null: nothing typed
        QTest::addColumn<QString>("quip");
        QTest::addColumn<QByteArray>("quipDat");
        // (Add New stores the record it leaves as the box shows it, as it always has.)
        QTest::newRow("a new quip")
            << true << "A new quip"
            << "A new quip" << quipRecords({"First quip", "Second quip", "Third", "A new quip"});
        QTest::newRow("a changed quip")
            << false << "Second quip, changed"
            << "Second quip, changed"
            << quipRecords({"First quip", "Second quip, changed", "Third"});
        // A null typed string means the box is not touched; an empty string would still count as
        // typing.
        QTest::newRow("untouched") << false << QString() << "Second quip"
                                   << quipRecords({"First quip", "  Second quip  ", "Third"});
        QTest::newRow("typed, then typed back")
            << false << "Second quip"
            << "Second quip" << quipRecords({"First quip", "  Second quip  ", "Third"});
    }
    void writeSigWritesWhatTheBoxShows()
    {
        QFETCH(bool, addNew);
        QFETCH(QString, typed);
        QFETCH(QString, quip);
        QFETCH(QByteArray, quipDat);
        Running r;
        // Add New leaves record 2 and adds a fourth record, so the typed text lands in the new
        // record.
        if (addNew) QVERIFY(r.app->commands.trigger(Command::mnuAddNew));
        if (!typed.isNull()) {
            // Two texts are set so the box counts as edited; in the "typed back" row the final
            // text equals what the box showed, and quip.dat keeps the record's spaces.
            r.app->quipBox.setText(typed + " and more");
            r.app->quipBox.setText(typed);
        }
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QCOMPARE(r.sig(), sigLines({"Field 1", ">> " + quip + " <<"}));
        // quip.dat must match exactly: stored only when the text changed, trimmed as the box shows
        // it.
        QCOMPARE(readAll(r.p.file("quip.dat")), quipDat);
        QCOMPARE(r.app->quipBox.text(), quip);
        QVERIFY(r.app->quips.isOpen());
        QVERIFY(r.p.dialogs.messages.empty());
    }
};

// The tests run without a GUI application; the fake platform stands in for the windowing parts.
QTEST_GUILESS_MAIN(SignatureTest)

#include "tst_signature.moc"
