#include <QtTest>
#include <cstdio>
#include <random>

#include "FieldsTestSupport.h"
#include "fields/FieldItems.h"
#include "platform/DataDir.h"
#include "support/Golden.h"
#include "support/KillPoint.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Every byte that a text between quotes can hold: all but the double quote and the line ends.
QString everyTextByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        if (b != '"' && b != '\r' && b != '\n') bytes += char(b);
    return Cp1252::decode(bytes);
}

// What the fields in memory hold, for comparing before and after.
QStringList memory(const Fields& f)
{
    QStringList all;
    for (int n = 1; n <= 16; ++n) all << f.enabled(n) << f.text(n);
    all << f.gQuipEnabled;
    return all;
}

const QStringList kTexts = {"Jane Doe", "Example Ltd.", "+1 555 0100", "jane@example.com",
                            "five",     "six",          "seven",       "eight",
                            "nine",     "ten",          "eleven",      "twelve",
                            "thirteen", "fourteen",     "fifteen",     "sixteen"};
const QStringList kFlags = {"1", "1", "0", "1", "0", "0", "1", "0",
                            "1", "0", "1", "1", "0", "0", "0", "1"};

// Sixteen fields of half a megabyte each: a save of 8 MB, whose flush takes most of the time
// after its last byte, so that the kills keyed to that point land inside the write.
QStringList bigTexts(char letter)
{
    return repeated(QString(1 << 19, QLatin1Char(letter)), 16);
}

}  // namespace

class FieldsFileTest : public QObject {
    Q_OBJECT

private slots:
    void theDefaultFileIsFieldsDatInTheProgramDirectory()
    {
        FieldsApp f;
        QCOMPARE(f.app.fields.gFieldsFilePath, f.p.programDir() + pathSeparator());
        QCOMPARE(f.app.fields.gFieldsFileName, QString("fields.dat"));
    }

    void aSavedFileComesBackByteForByte_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("quip");
        QTest::newRow("mixed flags") << kFlags << kTexts << "1";
        QTest::newRow("all enabled") << repeated("1", 16) << kTexts << "1";
        QTest::newRow("all disabled, empty texts") << repeated("0", 16) << repeated("", 16) << "0";
        QTest::newRow("every Windows-1252 byte")
            << kFlags
            << QStringList({everyTextByte(), "Grüße", "€ ‰ œ Ÿ", "naïve café"}) + kTexts.mid(4)
            << "1";
        QTest::newRow("commas, spaces and tabs")
            << kFlags
            << QStringList({"Doe, Jane", ",", " leading", "trailing ", "   ", "\t", "a,b,c", ""}) +
                   kTexts.mid(8)
            << "0";
    }
    void aSavedFileComesBackByteForByte()
    {
        QFETCH(QStringList, flags);
        QFETCH(QStringList, texts);
        QFETCH(QString, quip);
        FieldsApp f;
        const QByteArray file = currentFormat(flags, texts, quip);
        QVERIFY(f.put(file));
        f.load();
        QCOMPARE(f.app.fields.LineNo, int16_t(17));
        for (int n = 1; n <= 16; ++n) {
            QCOMPARE(f.app.fields.text(n), texts.at(n - 1));
            QCOMPARE(f.app.fields.enabled(n), flags.at(n - 1));
        }
        QCOMPARE(f.app.fields.gQuipEnabled, quip);
        QCOMPARE(f.onDisk(), file);  // reading changes nothing on disk
        f.app.fieldsFile.SaveFields();
        QCOMPARE(f.onDisk(), file);
        QVERIFY(f.p.dialogs.messages.empty());
    }

    void saveWritesWindows1252AndCrLf()
    {
        FieldsApp f;
        f.app.fields.enabled(1) = "1";
        f.app.fields.text(1) = QString::fromUtf8("Grüße, € 5");
        f.app.fields.gQuipEnabled = "0";
        f.app.fieldsFile.SaveFields();
        QByteArray expected =
            "\"1\",\"Gr\xFC\xDF"
            "e, \x80 5\"\r\n";
        for (int n = 2; n <= 16; ++n) expected += "\"\",\"\"\r\n";
        expected += "\"0\"\r\n";
        QCOMPARE(f.onDisk(), expected);
    }

    void anOldFormatFileIsConvertedAndWrittenBackCurrent()
    {
        FieldsApp f;
        const QByteArray old =
            cp1252Lines({"\"1\",\"one\"", "\"0\",\"two\"", "\"1\",\"three\"", "\"\",\"four\"",
                         "\"1\",\"five\"", "\"0\",\"six\"", "\"x\",\"seven\"", "\"1\",\"eight\""});
        QVERIFY(f.put(old));
        f.app.fieldsFile.GetFields();
        QCOMPARE(f.app.fields.LineNo, int16_t(8));
        QCOMPARE(f.app.fields.gQuipEnabled, QString("1"));
        f.app.fieldsFile.ShowFields();

        const QStringList flags = {"1", "0", "1", "",  "0", "0", "0", "0",
                                   "1", "0", "x", "1", "0", "0", "0", "0"};
        const QStringList texts = {"one",  "two", "three", "four",  "", "", "", "",
                                   "five", "six", "seven", "eight", "", "", "", ""};
        Fields expected;
        for (int n = 1; n <= 16; ++n) {
            expected.enabled(n) = flags.at(n - 1);
            expected.text(n) = texts.at(n - 1);
        }
        expected.gQuipEnabled = "1";
        QCOMPARE(memory(f.app.fields), memory(expected));
        // The window shows the converted rows: old field 5 is field 9, enabled.
        const FieldRows& rows = f.app.fieldRows;
        QVERIFY(rows.checked(9) && rows.menuMark(9) && rows.colour(9) == TextColour::Black);
        QCOMPARE(rows.text(9), QString("five"));
        QVERIFY(!rows.checked(5) && !rows.menuMark(5) && rows.colour(5) == TextColour::Grey);
        QCOMPARE(rows.text(5), QString());
        QVERIFY(rows.checked(FieldRows::kQuipRow) && rows.menuMark(FieldRows::kQuipRow));

        QCOMPARE(f.onDisk(), old);  // on disk it stays old until the next save
        f.app.fieldsFile.SaveFields();
        QCOMPARE(f.onDisk(), currentFormat(flags, texts, "1"));
    }

    void theNumberOfItemsDecidesTheFormat_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("lineNo");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("flag8");
        QTest::newRow("16 items on one line")
            << QByteArray(
                   "\"1\",\"a\",\"0\",\"b\",\"1\",\"c\",\"1\",\"d\",\"1\",\"e\",\"1\",\"f\","
                   "\"1\",\"g\",\"0\",\"h\"\r\n")
            << 8 << "a"
            << "0";
        QTest::newRow("33 items one to a line, blank lines between") <<
            [] {
                QByteArray b;
                for (int i = 1; i <= 33; ++i) b += "\r\n  \"v" + QByteArray::number(i) + "\"\r\n";
                return b;
            }() << 17 << "v2"
                                                                     << "v15";
        QTest::newRow("unquoted items") << QByteArray(
                                               "1,one\r\n0,two\r\n1,three\r\n1,four\r\n"
                                               "1,five\r\n1,six\r\n1,seven\r\n0,eight\r\n")
                                        << 8 << "one"
                                        << "0";
        // A double quote inside a text, as a hand edit leaves it: not followed by a comma or a
        // line end, it cannot close the item, so the text stays whole.
        QTest::newRow("a double quote inside a text")
            << currentFormat(kFlags, QStringList({"say \"hi\" twice"}) + kTexts.mid(1), "1") << 17
            << "say \"hi\" twice"
            << "0";
        QTest::newRow("no line end after the last item")
            << itemsFile(33).chopped(2) << 17 << "item2"
            << "item15";
    }
    void theNumberOfItemsDecidesTheFormat()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, lineNo);
        QFETCH(QString, text1);
        QFETCH(QString, flag8);
        FieldsApp f;
        QVERIFY(f.put(file));
        f.app.fieldsFile.GetFields();
        QCOMPARE(f.app.fields.LineNo, int16_t(lineNo));
        QCOMPARE(f.app.fields.text(1), text1);
        QCOMPARE(f.app.fields.enabled(8), flag8);
        QVERIFY(f.p.dialogs.modelessShown.empty());
        QVERIFY(!f.app.tmrShowFields.isActive());
    }

    void aFileThatIsNotAFieldsFileOpensTheChooser_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n\r\n") << 0;
        QTest::newRow("8 items") << itemsFile(8) << 8;
        QTest::newRow("17 items") << itemsFile(17) << 17;
        QTest::newRow("32 items") << itemsFile(32) << 32;
        QTest::newRow("34 items") << itemsFile(34) << 34;
        QTest::newRow("40 items") << itemsFile(40) << 40;
        // LineNo is a 16-bit count.
        QTest::newRow("more items than LineNo holds") << itemsFile(40000) << 32767;
        QTest::newRow("17 lines with one item too many")
            << currentFormat(kFlags, kTexts, "1").replace("\"1\"\r\n", "\"1\",\"extra\"\r\n") << 34;
    }
    void aFileThatIsNotAFieldsFileOpensTheChooser()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        FieldsApp f;
        QVERIFY(f.put(currentFormat(kFlags, kTexts, "1")));
        f.load();
        const QStringList before = memory(f.app.fields);

        QVERIFY(f.put(file));
        f.app.trace.setLevel(TraceLevel::ShowFields, 4);
        f.app.trace.turnOn();
        f.load();
        // The count is logged as it is, however many items there are.
        QCOMPARE(f.app.fields.LineNo, int16_t(count));
        QVERIFY(readAll(f.p.file("debuglog.txt"))
                    .contains("LineNo = " + QByteArray::number(count) + " \r\n"));
        QCOMPARE(f.p.dialogs.modelessShown, std::vector<ChooserId>{ChooserId::SelectFieldsFile});
        QVERIFY(f.app.tmrShowFields.isActive());
        QVERIFY(f.p.dialogs.messages.empty());
        // The fields stay as they were, also after eight items (LineNo 8 is no old-format file).
        QCOMPARE(memory(f.app.fields), before);
        QCOMPARE(f.app.fieldRows.text(13), QString("thirteen"));
        QCOMPARE(f.onDisk(), file);
        // The fields in memory are not this file's: a save leaves the user's file as it is.
        f.app.fieldsFile.SaveFields();
        QCOMPARE(f.onDisk(), file);
    }

    // Started on a file that is not a fields file and quit while its chooser is still open: the
    // file the user had is not replaced by empty fields.
    void quittingBeforeAFieldsFileWasChosenKeepsTheFile()
    {
        FieldsApp f;
        const QByteArray notes("my notes, not fields\r\n");
        QVERIFY(f.put(notes));
        f.app.startUp();
        QVERIFY(f.p.dialogs.isChooserVisible(ChooserId::SelectFieldsFile));
        f.app.ShutDown();
        QCOMPARE(f.onDisk(), notes);
        // Saved under another name (Save Fields File As), the fields are written there.
        FieldsApp g;
        QVERIFY(g.put(notes));
        g.app.startUp();
        g.app.fields.gFieldsFileName = "elsewhere.dat";
        g.app.ShutDown();
        QCOMPARE(g.onDisk(), notes);
        QVERIFY(QFile::exists(g.p.file("elsewhere.dat")));
    }

    void tenMegabytesOfJunkAreRefused_data()
    {
        QTest::addColumn<QByteArray>("junk");
        constexpr int kSize = 10 * 1024 * 1024;
        std::mt19937 engine(20240611);
        QByteArray random(kSize, Qt::Uninitialized);
        for (char& c : random) c = char(engine() & 0xFF);
        QTest::newRow("random bytes") << random;
        QTest::newRow("one long bare item") << QByteArray(kSize, 'x');
        QTest::newRow("one quote never closed") << QByteArray(kSize, 'x').prepend('"');
        QTest::newRow("commas") << QByteArray(kSize, ',');
        QTest::newRow("line ends") << QByteArray(kSize, '\n');
    }
    void tenMegabytesOfJunkAreRefused()
    {
        QFETCH(QByteArray, junk);
        FieldsApp f;
        QVERIFY(f.put(currentFormat(kFlags, kTexts, "1")));
        f.load();
        const QStringList before = memory(f.app.fields);
        QVERIFY(f.put(junk));
        f.load();
        QVERIFY(f.app.fields.LineNo != 16 && f.app.fields.LineNo != 33);
        QCOMPARE(f.p.dialogs.modelessShown, std::vector<ChooserId>{ChooserId::SelectFieldsFile});
        QCOMPARE(memory(f.app.fields), before);
        QCOMPARE(f.app.fieldRows.text(1), QString("Jane Doe"));
    }

    void aCommaInsideAQuotedTextSurvives()
    {
        FieldsApp f;
        f.app.fields.enabled(3) = "1";
        f.app.fields.text(3) = "Doe, Jane, Example Ltd.";
        f.app.fieldsFile.SaveFields();
        QVERIFY(f.onDisk().contains("\"1\",\"Doe, Jane, Example Ltd.\"\r\n"));
        f.app.fields.text(3).clear();
        f.load();
        QCOMPARE(f.app.fields.LineNo, int16_t(17));
        QCOMPARE(f.app.fields.text(3), QString("Doe, Jane, Example Ltd."));
        QCOMPARE(f.app.fieldRows.text(3), QString("Doe, Jane, Example Ltd."));
    }

    // A double quote in a text is written doubled, so that the item's closing quote is the one
    // quote followed by a comma or a line end; every text comes back as it was.
    void textsWithDoubleQuotesComeBackWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("line");  // line 3 as SaveFields writes it
        QTest::newRow("quoted words")
            << "say \"hi\" twice" << QByteArray("\"1\",\"say \"\"hi\"\" twice\"");
        QTest::newRow("a lone quote") << "\"" << QByteArray("\"1\",\"\"\"\"");
        QTest::newRow("two quotes") << "\"\"" << QByteArray("\"1\",\"\"\"\"\"\"");
        QTest::newRow("quote first") << "\"a" << QByteArray("\"1\",\"\"\"a\"");
        QTest::newRow("quote last") << "5' 11\"" << QByteArray("\"1\",\"5' 11\"\"\"");
        QTest::newRow("quote, comma, quote") << "a\",\"b" << QByteArray("\"1\",\"a\"\",\"\"b\"");
        QTest::newRow("quote, spaces, comma") << "x\"  , y" << QByteArray("\"1\",\"x\"\"  , y\"");
        QTest::newRow("quote and tab at the end") << "x\"\t" << QByteArray("\"1\",\"x\"\"\t\"");
        QTest::newRow("no quote: written as always") << "a, b" << QByteArray("\"1\",\"a, b\"");
    }
    void textsWithDoubleQuotesComeBackWhole()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, line);
        FieldsApp f;
        QVERIFY(f.put(currentFormat(kFlags, kTexts, "1")));
        f.load();
        f.app.fieldRows.setText(3, text);  // typed or pasted into the box
        f.app.fields.enabled(3) = "1";
        f.app.fieldsFile.SaveFields();
        QVERIFY(f.p.dialogs.messages.empty());
        const QByteArray saved = f.onDisk();
        QCOMPARE(saved.split('\n').at(2), line + "\r");

        FieldsApp g;  // the next start
        QVERIFY(g.put(saved));
        g.load();
        QCOMPARE(g.app.fields.LineNo, int16_t(17));
        QCOMPARE(g.app.fields.text(3), text);
        QCOMPARE(g.app.fieldRows.text(3), text);
        for (int n : {1, 2, 4, 16}) QCOMPARE(g.app.fields.text(n), kTexts.at(n - 1));
        QCOMPARE(g.app.fields.gQuipEnabled, QString("1"));
        g.app.fieldsFile.SaveFields();
        QCOMPARE(g.onDisk(), saved);
    }

    // Any text of quotes, commas, spaces and tabs comes back from the line it is written as, in
    // either place on the line.
    void textsOfQuotesAndCommasComeBackFromTheirLine()
    {
        const QString alphabet = QStringLiteral("\", \tab");
        std::mt19937 engine(20261213);
        for (int i = 0; i < 2000; ++i) {
            QStringList pair;
            for (int k = 0; k < 2; ++k) {
                QString text;
                for (unsigned n = engine() % 9; n > 0; --n)
                    text += alphabet.at(qsizetype(engine() % unsigned(alphabet.size())));
                pair << text;
            }
            const QByteArray line = Cp1252::encode(fieldsLine(pair));
            QCOMPARE(readFieldItems(line.repeated(3)), pair + pair + pair);
        }
    }

    // Files edited by hand, or written by the earlier program (which wrote a quote inside a text
    // as it is): a quote that is not followed by a comma or a line end is part of the text.
    void handEditedQuotesAreReadWhole_data()
    {
        QTest::addColumn<QByteArray>("line");  // line 1
        QTest::addColumn<QString>("text");
        QTest::newRow("quoted words")
            << QByteArray("\"1\",\"say \"hi\" twice\"") << "say \"hi\" twice";
        QTest::newRow("quoted word at the end")
            << QByteArray("\"1\",\"He said \"hi\"\"") << "He said \"hi\"";
        QTest::newRow("one quote inside") << QByteArray("\"1\",\"12\" ruler\"") << "12\" ruler";
        QTest::newRow("quote at the end") << QByteArray("\"1\",\"5' 11\"\"") << "5' 11\"";
        QTest::newRow("a lone quote") << QByteArray("\"1\",\"\"\"") << "\"";
        QTest::newRow("spaces after the closing quote")
            << QByteArray("\"1\" ,\"text\"  ") << "text";
        QTest::newRow("no closing quote on the line: the first quote ends the item")
            << QByteArray("\"1\",\"ab\"cd") << "ab";
    }
    void handEditedQuotesAreReadWhole()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        FieldsApp f;
        QByteArray file = currentFormat(kFlags, kTexts, "1");
        file.replace(0, file.indexOf('\r'), line);
        QVERIFY(f.put(file));
        f.load();
        QCOMPARE(f.app.fields.LineNo, int16_t(17));
        QCOMPARE(f.app.fields.enabled(1), QString("1"));
        QCOMPARE(f.app.fields.text(1), text);
        QCOMPARE(f.app.fieldRows.text(1), text);
        QCOMPARE(f.app.fields.text(2), kTexts.at(1));
        // Saved and read again, the text stays as it was read.
        f.app.fieldsFile.SaveFields();
        FieldsApp g;
        QVERIFY(g.put(f.onDisk()));
        g.load();
        QCOMPARE(g.app.fields.text(1), text);
    }

    void flagsAreKeptAsReadUnlessTheirBoxChanges()
    {
        // The boxes of field 1 and of the quip start set: clearing them stores "0". The other
        // boxes start clear and stay so, leaving the flags as they were read.
        FieldsApp f;
        QStringList flags = repeated("", 16);
        flags[2] = "yes";
        flags[3] = "0";
        flags[4] = "1";
        QVERIFY(f.put(currentFormat(flags, kTexts, "")));
        f.load();
        f.app.fieldsFile.SaveFields();
        QStringList saved = flags;
        saved[0] = "0";
        QCOMPARE(f.onDisk(), currentFormat(saved, kTexts, "0"));
        QCOMPARE(f.app.fields.enabled(2), QString());
        QVERIFY(!f.app.fieldRows.checked(3) && !f.app.fieldRows.menuMark(3));
        QVERIFY(f.app.fieldRows.checked(5) && f.app.fieldRows.menuMark(5));
    }

    // What is typed reaches the fields file shortly after the last key, through the same safe
    // write, with no trace line at any level; the fields not touched stay as the file had them.
    // The wait is for the program's own timer to have run, never for a time.
    void typedFieldsReachTheFile_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");  // null: the row's box is clicked instead
        QTest::newRow("a text typed") << 3 << "+1 555 0199";
        QTest::newRow("a text emptied") << 1 << "";
        QTest::newRow("a box ticked") << 3 << QString();
        QTest::newRow("a box cleared") << 1 << QString();
        QTest::newRow("the quip's box cleared") << int(FieldRows::kQuipRow) << QString();
    }
    void typedFieldsReachTheFile()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        FieldsApp f;
        QVERIFY(f.put(currentFormat(kFlags, kTexts, "1")));
        f.load();
        for (const TraceLevelInfo& info : kTraceLevels)
            f.app.trace.setLevel(info.level, info.maximum);
        f.app.keyPreview(20);           // the trace on, every routine at its most detail
        f.app.fieldsFile.SaveFields();  // which the trace shows
        const QByteArray traceBefore = readAll(f.p.file("debuglog.txt"));
        QVERIFY(traceBefore.contains("Saving fields to: "));

        QStringList texts = kTexts;
        QStringList flags = kFlags;
        QString quip = "1";
        if (!text.isNull()) {
            f.app.fieldRows.setText(row, text + "…");
            f.app.fieldRows.setText(row, text);
            texts[row - 1] = text;
        } else {
            const bool ticked = !f.app.fieldRows.checked(row);
            f.app.fieldRows.setChecked(row, ticked);
            (row == FieldRows::kQuipRow ? quip : flags[row - 1]) = ticked ? "1" : "0";
        }
        QVERIFY(f.app.fieldsFile.typedSaveTimer().isActive());
        QTRY_COMPARE_WITH_TIMEOUT(f.onDisk(), currentFormat(flags, texts, quip), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.app.fieldsFile.typedSaveTimer().isActive(), 30000);
        QCOMPARE(readAll(f.p.file("debuglog.txt")), traceBefore);
        QVERIFY(f.p.dialogs.messages.empty());
        QCOMPARE(QDir(f.p.programDir()).entryList({"fields.dat*"}, QDir::Files),
                 QStringList{"fields.dat"});  // no file left beside it
    }

    // Only what changed is written: a field typed and typed back, the fields shown after a
    // read (whose boxes change state as they are set), or fields not yet read leave the file
    // as it is, even when it differs from what the program would write.
    void nothingChangedNothingWritten_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("typed back") << "typed back";
        QTest::newRow("shown again") << "shown again";
        QTest::newRow("before the first read") << "not read";
    }
    void nothingChangedNothingWritten()
    {
        QFETCH(QString, how);
        FieldsApp f;
        // A file as an older tool leaves it: fields the program would write otherwise.
        const QByteArray handMade = QByteArray("1,Jane\r\n").repeated(16) + "1\r\n";
        QVERIFY(f.put(handMade));
        if (how != "not read") f.load();
        if (how == "typed back") {
            const QString before = f.app.fieldRows.text(2);
            f.app.fieldRows.setText(2, before + "x");
            f.app.fieldRows.setText(2, before);
        } else if (how == "shown again") {
            f.load();
        } else {
            f.app.fieldRows.setText(2, "typed before any read");
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f.app.fieldsFile.typedSaveTimer().isActive(), 30000);
        QCOMPARE(f.onDisk(), handMade);
    }

    void traceLines_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("goldenName");
        for (int level : {1, 2, 3})
            QTest::addRow("GetFields %d", level) << "old"
                                                 << "GetFields" << level << "getfields-1.txt";
        QTest::newRow("GetFields 4") << "old"
                                     << "GetFields" << 4 << "getfields-4.txt";
        QTest::newRow("GetFields 0") << "old"
                                     << "GetFields" << 0 << "";
        for (int level : {1, 2, 3})
            QTest::addRow("ShowFields %d", level) << "old"
                                                  << "ShowFields" << level << "showfields-1.txt";
        QTest::newRow("ShowFields 4, old format") << "old"
                                                  << "ShowFields" << 4 << "showfields-4-old.txt";
        QTest::newRow("ShowFields 4, current format")
            << "current"
            << "ShowFields" << 4 << "showfields-4-current.txt";
        for (int level : {1, 2, 3})
            QTest::addRow("SaveFields %d", level) << "old"
                                                  << "SaveFields" << level << "savefields-1.txt";
        QTest::newRow("SaveFields 4") << "old"
                                      << "SaveFields" << 4 << "savefields-4.txt";
        QTest::newRow("SaveFields 0") << "old"
                                      << "SaveFields" << 0 << "";
        QTest::newRow("missing at start-up, 1") << "missing"
                                                << "GetFields" << 1 << "getfields-1.txt";
        QTest::newRow("missing at start-up, 2") << "missing"
                                                << "GetFields" << 2 << "getfields-missing-2.txt";
        QTest::newRow("missing at start-up, 4") << "missing"
                                                << "GetFields" << 4 << "getfields-missing-4.txt";
        QTest::newRow("missing at a reload, 2")
            << "missing"
            << "reload" << 2 << "getfields-missing-reload-2.txt";
        QTest::newRow("not a fields file, 4") << "junk"
                                              << "GetFields" << 4 << "getfields-4.txt";
        QTest::newRow("cannot write, 4") << "directory"
                                         << "SaveFields" << 4 << "savefields-unwritable-4.txt";
    }
    void traceLines()
    {
        QFETCH(QString, setup);
        QFETCH(QString, routine);
        QFETCH(int, level);
        QFETCH(QString, goldenName);
        FieldsApp f;
        if (setup == "old") f.put(itemsFile(16));
        if (setup == "current") f.put(itemsFile(33));
        if (setup == "junk") f.put(itemsFile(5));
        // A save that fails: the fields were read (or started empty) before the file went bad.
        const bool breaksBeforeSave = setup == "directory" && routine == "SaveFields";
        if (setup == "directory" && !breaksBeforeSave) QDir().mkdir(f.path());
        const TraceLevel which = routine == "ShowFields"   ? TraceLevel::ShowFields
                                 : routine == "SaveFields" ? TraceLevel::SaveFields
                                                           : TraceLevel::GetFields;
        if (routine != "GetFields") f.app.fieldsFile.GetFields();
        if (breaksBeforeSave) QDir().mkdir(f.path());
        f.app.trace.setLevel(which, int16_t(level));
        f.app.keyPreview(20);
        if (routine == "ShowFields") f.app.fieldsFile.ShowFields();
        if (routine == "SaveFields") f.app.fieldsFile.SaveFields();
        if (routine == "GetFields" || routine == "reload") f.app.fieldsFile.GetFields();
        f.app.keyPreview(20);
        if (goldenName.isEmpty())
            QCOMPARE(readAll(f.p.file("debuglog.txt")), QByteArray());
        else
            QCOMPARE_GOLDEN(readAll(f.p.file("debuglog.txt")), "fields", goldenName,
                            f.p.programDir());
    }

    void aMissingFileAtStartUpStartsWithEmptyFields()
    {
        FieldsApp f;
        f.app.startUp();
        QVERIFY(!f.app.ended());
        QCOMPARE(f.p.process.ends, 0);
        QVERIFY(f.p.dialogs.messages.empty());
        QCOMPARE(f.app.fields.IfFileExists, QString());
        for (int n = 1; n <= 16; ++n) {
            QCOMPARE(f.app.fields.text(n), QString());
            QCOMPARE(f.app.fields.enabled(n), QString("0"));
            QCOMPARE(f.app.fieldRows.text(n), QString());
            QVERIFY(!f.app.fieldRows.checked(n) && !f.app.fieldRows.menuMark(n));
        }
        QCOMPARE(f.app.fields.gQuipEnabled, QString("1"));
        QVERIFY(f.app.fieldRows.checked(FieldRows::kQuipRow));
        QVERIFY(f.app.fieldRows.menuMark(FieldRows::kQuipRow));
        QVERIFY(f.app.quips.isOpen());  // the start-up went on
        QVERIFY(!QFile::exists(f.path()));

        f.app.ShutDown();
        QCOMPARE(f.onDisk(), currentFormat(repeated("0", 16), repeated("", 16), "1"));
    }

    void aFileThatCannotBeReadKeepsTheFields()
    {
        FieldsApp f;
        QVERIFY(f.put(currentFormat(kFlags, kTexts, "1")));
        f.load();
        const QStringList before = memory(f.app.fields);
        QVERIFY(QFile::remove(f.path()));
        QVERIFY(QDir().mkdir(f.path()));  // exists, and cannot be read as a file
        f.load();
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        const QString text = f.p.dialogs.messages.front().text;
        QVERIFY2(text.startsWith("Can't read the fields file " + f.path() + ": ") &&
                     text.size() > ("Can't read the fields file " + f.path() + ": ").size(),
                 qPrintable(text));
        QCOMPARE(f.p.dialogs.messages.front().style, MsgStyle::Exclamation);
        QCOMPARE(memory(f.app.fields), before);
        QVERIFY(f.p.dialogs.modelessShown.empty());
        f.app.fieldsFile.SaveFields();  // nothing is written over what could not be read
        QVERIFY(QFileInfo(f.path()).isDir());
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
    }

    void aFileThatCannotBeWrittenIsReportedAndKept_data()
    {
        QTest::addColumn<QString>("obstacle");
        // (A writable file in a read-only directory is rewritten in place: see test_saving.)
        QTest::newRow("read-only file") << "file";
        QTest::newRow("read-only directory, no file yet") << "directory, no file";
        QTest::newRow("a directory of that name") << "in the way";
    }
    void aFileThatCannotBeWrittenIsReportedAndKept()
    {
        QFETCH(QString, obstacle);
        FieldsApp f;
        const QByteArray old = currentFormat(kFlags, kTexts, "1");
        if (obstacle == "in the way")
            QVERIFY(QDir().mkdir(f.path()));
        else if (obstacle != "directory, no file")
            QVERIFY(f.put(old));
        for (int n = 1; n <= 16; ++n) {
            f.app.fields.enabled(n) = "1";
            f.app.fields.text(n) = "new " + QString::number(n);
        }
        const QStringList before = memory(f.app.fields);
        {
            std::optional<ReadOnly> ro;
            ro.emplace(obstacle == "file" ? f.path() : f.p.programDir());
            if (obstacle == "in the way") ro.reset();
            if (ro && !ro->effective()) QSKIP("cannot make a path read-only here");
            f.app.fieldsFile.SaveFields();
        }
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        const QString text = f.p.dialogs.messages.front().text;
        const QString start = "Can't write the fields file " + f.path() + ": ";
        QVERIFY2(text.startsWith(start) && text.size() > start.size(), qPrintable(text));
        QCOMPARE(memory(f.app.fields), before);
        if (obstacle == "in the way")
            QVERIFY(QFileInfo(f.path()).isDir());
        else if (obstacle == "directory, no file")
            QVERIFY(!QFile::exists(f.path()));
        else
            QCOMPARE(f.onDisk(), old);
        // Nothing half-written is left beside it.
        const bool hadFile = obstacle == "file";
        QCOMPARE(QDir(f.p.programDir()).entryList({"fields.dat*"}, QDir::Files),
                 hadFile ? QStringList({"fields.dat"}) : QStringList());
    }

    void killedWhileSavingLeavesTheOldFileOrTheNewOne()
    {
        if (!kKillPointsSupported) QSKIP("kill points need /proc");
        FieldsApp f;
        const QByteArray old = currentFormat(repeated("0", 16), repeated("old", 16), "0");
        const QByteArray a = currentFormat(repeated("1", 16), bigTexts('a'), "1");
        const QByteArray b = currentFormat(repeated("1", 16), bigTexts('b'), "1");
        // Kill k lets the child finish k % 3 saves, then freezes it once the next save has put
        // (k % 10) tenths of the file on disk, up to all of it (its flush and rename), and kills
        // it there.
        for (int k = 0; k < 20; ++k) {
            QVERIFY(f.put(old));
            QProcess child;
            child.start(QStringLiteral(WITTLET_FIELDS_SAVE_CHILD), {f.path()});
            QVERIFY(child.waitForStarted());
            QByteArray said;
            while (said.count("saved") < k % 3) {
                QVERIFY(child.waitForReadyRead(60000));
                said += child.readAllStandardOutput();
            }
            QString why;
            QVERIFY2(killInsideWrite(child, f.p.programDir(), anyFileBut("fields.dat"),
                                     a.size() * (k % 10 + 1) / 10, &why),
                     qPrintable(why));
            said += child.readAllStandardOutput();
            // The saves alternate b, a, b, …; the kill fell inside the one after the last done.
            const int saved = int(said.count("saved"));
            const QByteArray& expected = saved == 0 ? old : saved % 2 == 1 ? b : a;
            const QByteArray now = f.onDisk();
            QVERIFY2(now == expected, qPrintable(QString("kill %1 inside save %2: %3 bytes, not "
                                                         "the last whole save")
                                                     .arg(k)
                                                     .arg(saved + 1)
                                                     .arg(now.size())));
            // Nothing unfinished is left beside it either.
            QCOMPARE(QDir(f.p.programDir()).entryList({"fields.dat*"}, QDir::Files),
                     QStringList({"fields.dat"}));
        }
    }
};

QTEST_GUILESS_MAIN(FieldsFileTest)

#include "tst_fieldsfile.moc"
