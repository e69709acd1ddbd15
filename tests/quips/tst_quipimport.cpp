/*
 * Tests importing text files into quip.dat's 250-byte records and exporting the records back out
 * as a fortune file. Most tests build a Collection and write input.txt beside quip.dat. They then
 * call transfer.importFile or exportFile directly, or go through commands.trigger with canned
 * file-dialog answers. Checks cover the ImportReport or ExportReport, the exact bytes of quip.dat,
 * gLastRecord, and that no quip.tmp is left behind. The FakePlatform records every message,
 * progress step and file dialog. Two tests run the import in the WITTLET_IMPORT_CHILD process, so
 * that a blocking read or a kill in mid-write cannot hang or break the test process.
 */
#include <sys/stat.h>
#include <sys/types.h>

#include <QtTest>
#include <cerrno>
#include <cstring>

#include "application/Application.h"
#include "platform/Cp1252.h"
#include "quips/FileSizeLimit.h"
#include "support/FakePlatform.h"
#include "support/KillPoint.h"
#include "support/QuipsOnRecord.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

using Outcome = ImportReport::Outcome;

// Records of Windows-1252 bytes, each filled to 250 with spaces.
QByteArray records(const QList<QByteArray>& quips)
{
    QByteArray bytes;
    // The third argument of leftJustified truncates, so every entry is exactly 250 bytes: "One"
    // becomes 3 bytes and 247 spaces, and a 300-byte quip is cut to its first 250.
    for (const QByteArray& q : quips) bytes += q.leftJustified(250, ' ', true);
    return bytes;
}

QByteArray utf16le(const QString& text)
{
    // The bytes FF FE are the little-endian byte order mark. The code units of utf16() are copied
    // in the host's byte order, two bytes each, so the result is little-endian only on a
    // little-endian machine.
    return QByteArray("\xFF\xFE", 2) +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// A started collection with the given quip.dat, showing record 1, and a file to import.
struct Collection : QuipsOnRecord {
    // Record 1 is the record the collection starts on, and therefore the one a menu command saves
    // the quip box into before it acts.
    explicit Collection(const QByteArray& quipDat) : QuipsOnRecord(quipDat, 1) {}
    QString input(const QByteArray& bytes)
    {
        // Every call writes the same input.txt, so a test that imports twice reads whatever was
        // written last.
        const QString path = p.file("input.txt");
        writeAll(path, bytes);
        return path;
    }
};

}  // namespace

// Each private slot is one test case. A slot ending in _data supplies rows, and the slot of the
// same name runs once per row and reads them with QFETCH or QTEST.
class QuipImportTest : public QObject {
    Q_OBJECT

private slots:
    // Each input with the records it adds and what the report counts.
    void inputs_data()
    {
        // Each row gives quip.dat before the import and the input file's bytes. It then gives the
        // records expected at the end, as stored Windows-1252 bytes with CR LF line breaks,
        // followed by the report fields. QTEST looks columns up by name, so these names must match
        // the strings used in inputs().
        QTest::addColumn<QByteArray>("before");  // quip.dat
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<QByteArray>>("added");  // the new records, as stored
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("fortune");
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<int>("tooLong");
        QTest::addColumn<int>("notCp1252");
        // The line numbers, counted from 1 in the input, of the skipped entries the report names;
        // at most five are named.
        QTest::addColumn<QList<qint64>>("unfitLines");
        // Kept as an int and compared with int(report.outcome), so the column needs no registered
        // meta type for the enum.
        QTest::addColumn<int>("outcome");
        // Two full records, 500 bytes: imports into it must start at record 3.
        const QByteArray two = records({"Old quip", "Another"});
        const int imported = int(Outcome::Imported);
        const int nothing = int(Outcome::NothingNew);
        using Bytes = QList<QByteArray>;
        using Lines = QList<qint64>;

        // A line holding only % separates fortune entries. The lines inside one entry are joined
        // with CR LF, and the final newline adds nothing.
        QTest::newRow("fortune, %") << two << QByteArray("One\n%\nTwo lines\nsecond\n%\nThree\n")
                                    << Bytes{"One", "Two lines\r\nsecond", "Three"} << "UTF-8"
                                    << true << 0 << 0 << 0 << Lines{} << imported;
        // %% separates as well. Each entry is trimmed as a whole, so the inner spaces after "Two"
        // and the tab before "indented" stay. The empty entry between two %% lines adds no record.
        QTest::newRow("fortune, %%, blank lines at the ends of entries")
            << two << QByteArray("%%\n\nOne\n\n%%\n  Two  \n\tindented\n%%\n%%\n")
            << Bytes{"One", "Two  \r\n\tindented"} << "UTF-8" << true << 0 << 0 << 0 << Lines{}
            << imported;
        // With no separators, each line is a quip of its own, trimmed. Lines of only whitespace
        // are skipped, and a last line without a newline still counts.
        QTest::newRow("one a line")
            << two << QByteArray("Alpha\n\n   \nBeta  \n  Gamma") << Bytes{"Alpha", "Beta", "Gamma"}
            << "UTF-8" << false << 0 << 0 << 0 << Lines{} << imported;
        // CR LF line ends give the same entries as LF.
        QTest::newRow("CR LF") << two << QByteArray("One\r\n%\r\nTwo\r\nlines\r\n%\r\n")
                               << Bytes{"One", "Two\r\nlines"} << "UTF-8" << true << 0 << 0 << 0
                               << Lines{} << imported;
        // A lone CR also ends a line.
        QTest::newRow("CR alone") << two << QByteArray("One\rTwo\r") << Bytes{"One", "Two"}
                                  << "UTF-8" << false << 0 << 0 << 0 << Lines{} << imported;
        // The leading mark is dropped, and the text is converted to Windows-1252 bytes for
        // storage.
        QTest::newRow("UTF-8 with BOM")
            << two
            << QByteArray(
                   "\xEF\xBB\xBF"
                   "Caf\xC3\xA9 \xE2\x82\xAC\n")
            << Bytes{"Caf\xE9 \x80"} << "UTF-8" << false << 0 << 0 << 0 << Lines{} << imported;
        // Without a mark, input that is valid UTF-8 is still read as UTF-8.
        QTest::newRow("UTF-8 without BOM")
            << two << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC\n\xC5\x93uvre\n")
            << Bytes{"Caf\xE9 \x80", "\x9Cuvre"} << "UTF-8" << false << 0 << 0 << 0 << Lines{}
            << imported;
        // Input that is not valid UTF-8 is read as Windows-1252 and its bytes are stored
        // unchanged.
        QTest::newRow("Windows-1252") << two << QByteArray("Caf\xE9 \x80 5\n\x9Cuvre\n")
                                      << Bytes{"Caf\xE9 \x80 5", "\x9Cuvre"} << "Windows-1252"
                                      << false << 0 << 0 << 0 << Lines{} << imported;
        // A UTF-8 mark decides even when what follows is not valid UTF-8: the entry is refused,
        // not read as Windows-1252.
        QTest::newRow("the BOM wins")
            << two
            << QByteArray(
                   "\xEF\xBB\xBF"
                   "ok\nCaf\xE9\n")
            << Bytes{"ok"} << "UTF-8" << false << 0 << 0 << 1 << Lines{2} << imported;
        // UTF-16 input is recognised by its mark and converted like the UTF-8 rows; the % line
        // makes it a fortune file.
        QTest::newRow("UTF-16 with BOM")
            << two << utf16le(QString::fromUtf8("Hi \xC3\xA9\n%\nthere\n"))
            << Bytes{"Hi \xE9", "there"} << "UTF-16LE" << true << 0 << 0 << 0 << Lines{}
            << imported;
        QTest::newRow("over-long entry")
            << two << QByteArray(251, 'x') + "\nok\n" + QByteArray(250, 'y') + "\n"
            << Bytes{"ok", QByteArray(250, 'y')} << "UTF-8" << false << 0 << 1 << 0 << Lines{1}
            << imported;
        // 125 + CR LF + 124 = 251 stored characters.
        QTest::newRow("a line break counts two")
            << two
            << "%\n" + QByteArray(125, 'a') + "\n" + QByteArray(124, 'b') + "\n%\n" +
                   QByteArray(124, 'c') + "\n" + QByteArray(124, 'd') + "\n"
            << Bytes{QByteArray(124, 'c') + "\r\n" + QByteArray(124, 'd')} << "UTF-8" << true << 0
            << 1 << 0 << Lines{2} << imported;
        QTest::newRow("non-1252 character")
            << two << QByteArray("Smile \xE2\x98\xBA\nok\n") << Bytes{"ok"} << "UTF-8" << false << 0
            << 0 << 1 << Lines{1} << imported;
        // "Old quip" matches the collection, the second "New" matches the one just before it, and
        // "  Another  " matches after trimming, which makes 3. "OLD QUIP" is imported, so the
        // comparison respects case.
        QTest::newRow("duplicates, of the collection and of the file")
            << two << QByteArray("Old quip\nNew\nNew\n  Another  \nOLD QUIP\n")
            << Bytes{"New", "OLD QUIP"} << "UTF-8" << false << 3 << 0 << 0 << Lines{} << imported;
        // When every entry is a duplicate, the outcome is NothingNew and quip.dat must stay as it
        // was.
        QTest::newRow("nothing but duplicates")
            << two << QByteArray("Old quip\n%\nAnother\n") << Bytes{} << "UTF-8" << true << 2 << 0
            << 0 << Lines{} << nothing;
        QTest::newRow("the first five unfit are named")
            << two
            << QByteArray(300, 'x') + "\n" + QByteArray(300, 'x') + "\nok\n\xE2\x98\xBA\n" +
                   QByteArray(300, 'x') + "\n" + QByteArray(300, 'x') + "\n" +
                   QByteArray(300, 'x') + "\n"
            << Bytes{"ok"} << "UTF-8" << false << 0 << 5 << 1 << Lines{1, 2, 4, 5, 6} << imported;
        // An empty input still reports UTF-8 and imports nothing.
        QTest::newRow("empty file") << two << QByteArray() << Bytes{} << "UTF-8" << false << 0 << 0
                                    << 0 << Lines{} << nothing;
        QByteArray binary;
        // 37 is odd, so i * 37 mod 256 runs through all 256 byte values, NUL included, and each
        // appears four times in the 1024 bytes.
        for (int i = 0; i < 1024; ++i) binary += char((i * 37) & 0xFF);
        QTest::newRow("binary file") << two << binary << Bytes{} << "" << false << 0 << 0 << 0
                                     << Lines{} << int(Outcome::NotText);
        // Eight control bytes against one space, one letter and one newline: this must be refused
        // as not text even though no byte is zero. No encoding is reported for it.
        QTest::newRow("controls without NUL are binary too")
            << two << QByteArray("\x01\x02\x03\x04 a\x05\x06\x07\x0E\n") << Bytes{} << "" << false
            << 0 << 0 << 0 << Lines{} << int(Outcome::NotText);
        // An empty quip.dat holds no record yet: the imported ones begin at the first.
        QTest::newRow("into an empty collection")
            << QByteArray() << QByteArray("One\nTwo\n") << Bytes{"One", "Two"} << "UTF-8" << false
            << 0 << 0 << 0 << Lines{} << imported;
        // A file that ends short of its last record: the record is kept, filled with spaces.
        QTest::newRow("after a short last record")
            << QByteArray("Old quip").leftJustified(250) + QByteArray("Short").leftJustified(150)
            << QByteArray("One\n") << Bytes{"One"} << "UTF-8" << false << 0 << 0 << 0 << Lines{}
            << imported;
    }
    // Imports each row's input and checks the report, the resulting bytes, the record count, and
    // what the program then shows.
    void inputs()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, input);
        QFETCH(QList<QByteArray>, added);
        QFETCH(QList<qint64>, unfitLines);
        QFETCH(int, outcome);
        Collection c(before);
        // Taken before the import, so rows that add nothing can show that the count did not move.
        const int lastBefore = c.app->quips.gLastRecord;
        const ImportReport report = c.app->transfer.importFile(c.input(input));

        QCOMPARE(int(report.outcome), outcome);
        QTEST(report.encoding, "encoding");
        QTEST(report.fortune, "fortune");
        QCOMPARE(report.imported, qint64(added.size()));
        QTEST(int(report.duplicates), "duplicates");
        QTEST(int(report.tooLong), "tooLong");
        QTEST(int(report.notCp1252), "notCp1252");
        QList<qint64> named;
        for (const ImportReport::Unfit& u : report.firstUnfit) named << u.line;
        QCOMPARE(named, unfitLines);

        // The records quip.dat counts, rounded to the nearest whole record: 400 bytes gives (400 +
        // 125) / 250 = 2. An empty quip.dat counts as 0 here, so imports into it begin at record
        // 1.
        const qint64 kept = before.isEmpty() ? 0 : (before.size() + 125) / 250;
        // The old bytes are padded with spaces up to whole records, and the new records follow.
        // With nothing added, the file must be unchanged byte for byte.
        const QByteArray expected =
            added.isEmpty() ? before : before.leftJustified(kept * 250, ' ', true) + records(added);
        QCOMPARE(c.quipDat(), expected);
        QCOMPARE(c.app->quips.gLastRecord, added.isEmpty() ? lastBefore : int(kept + added.size()));
        if (!added.isEmpty()) QCOMPARE(report.firstNewRecord, int(kept + 1));
        // The temporary file must be gone after every outcome, not only after a successful import.
        QVERIFY(!QFileInfo::exists(c.p.file("quip.tmp")));
        // The collection reads as the program sees it afterwards.
        c.app->quips.setCurrentRecord(c.app->quips.gLastRecord);
        c.app->current.ShowCurrentRecord();
        // The box shows the quip without its padding, so it is compared with the stored bytes
        // trimmed.
        if (!added.isEmpty())
            QCOMPARE(Cp1252::encode(c.app->quipBox.text()), added.last().trimmed());
    }

    void theReportNamesWhatWasSkipped()
    {
        Collection c(records({"Old quip"}));
        QByteArray input = "Old quip\nNew\n";
        for (int i = 0; i < 7; ++i) input += QByteArray(260, 'x') + "\n";
        input += "\xE2\x98\xBA\n";
        const ImportReport report = c.app->transfer.importFile(c.input(input));
        QCOMPARE(report.text(),
                 QString("1 quip imported from %1 (UTF-8, one quip a line).\n"
                         "1 duplicate skipped.\n"
                         "7 entries skipped: longer than 250 characters.\n"
                         "1 entry skipped: a character that a quip cannot hold (outside "
                         "Windows-1252).\n"
                         "Skipped: line 3 (too long), line 4 (too long), line 5 (too long), line "
                         "6 (too long), line 7 (too long) and 3 more.")
                     .arg(c.p.file("input.txt")));
    }

    void throughTheMenu()
    {
        Collection c(records({"Old quip", "Another"}));
        // An unsaved edit to record 1, which the menu import must store before it changes the
        // collection.
        c.app->quipBox.setText("edited");
        // The faked open dialog answers with this path.
        c.p.dialogs.fileAnswers = {c.input("One\n%\nTwo\n")};
        QVERIFY(c.app->commands.trigger(Command::mnuFile_ImportQuips));
        // Each dialog is recorded as title, filter and open or save mode, joined by |.
        QCOMPARE(c.p.dialogs.fileDialogs,
                 QStringList({"Import Quips|" + QuipTransfer::fileFilter() + "|open"}));
        // The edit was kept first; the first new quip shows.
        QCOMPARE(c.quipDat(), records({"edited", "Another", "One", "Two"}));
        // After the import, the current record moves to the first new record: 2 old plus 1.
        QCOMPARE(c.app->quips.gCurrentRecord, 3);
        QCOMPARE(c.app->quipBox.text(), QString("One"));
        QCOMPARE(c.app->window.caption(), CurrentQuip::recordCaption(3, 4));
        QCOMPARE(c.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(c.p.dialogs.messages[0].text,
                 "2 quips imported from " + c.p.file("input.txt") + " (UTF-8, fortune file).");
        QCOMPARE(c.p.dialogs.messages[0].style, MsgStyle::Information);
        QCOMPARE(c.p.dialogs.messages[0].title, QString("Import Quips"));
        // The progress ended, however short the import.
        QVERIFY(!c.p.dialogs.progressReports.empty());
        // The last progress step must be complete, done equal to total, even for an import this
        // small.
        QCOMPARE(c.p.dialogs.progressReports.back(), std::make_pair(qint64(1), qint64(1)));
    }

    void aNewCollectionGetsNoEmptyFirstRecord()
    {
        // An empty quip.dat, whose single counted record must not survive as an empty first record
        // before the imported ones.
        Collection c{QByteArray()};
        c.p.dialogs.fileAnswers = {c.input("One\nTwo\n")};
        QVERIFY(c.app->commands.trigger(Command::mnuFile_ImportQuips));
        QCOMPARE(c.quipDat(), records({"One", "Two"}));
        QCOMPARE(c.app->quipBox.text(), QString("One"));
    }

    // With no answer queued, the chooser counts as cancelled.
    void aCancelledChooserDoesNothing()
    {
        Collection c(records({"Old quip"}));
        c.app->quipBox.setText("edited");
        QVERIFY(c.app->commands.trigger(Command::mnuFile_ImportQuips));
        QCOMPARE(c.p.dialogs.fileDialogs.size(), 1);
        // The edit in the box is neither saved nor lost: the save happens only once a file has
        // been chosen.
        QCOMPARE(c.quipDat(), records({"Old quip"}));
        QVERIFY(c.p.dialogs.messages.empty());
        QCOMPARE(c.app->quipBox.text(), QString("edited"));
    }

    void aMissingFileIsReported()
    {
        Collection c(records({"Old quip"}));
        c.p.dialogs.fileAnswers = {c.p.file("no such file")};
        QVERIFY(c.app->commands.trigger(Command::mnuFile_ImportQuips));
        QCOMPARE(c.quipDat(), records({"Old quip"}));
        QCOMPARE(c.p.dialogs.messages.size(), size_t(1));
        // Only the start of the message is fixed; the system's reason follows the colon.
        QVERIFY(c.p.dialogs.messages[0].text.startsWith(
            "No quips were imported: " + c.p.file("no such file") + " cannot be read: "));
        QCOMPARE(c.p.dialogs.messages[0].style, MsgStyle::Exclamation);
    }

    // Old fortune files underline and embolden by overstrike: the plain character is kept.
    // Other control characters are taken out, and the quips that lost some are counted.
    void controlCharacters_data()
    {
        // The input rows for the control-character checks.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<QByteArray>>("added");
        // The number of quips that lost at least one control character; overstruck characters are
        // not counted.
        QTest::addColumn<int>("cleaned");
        using Bytes = QList<QByteArray>;
        // Each "X, backspace, X" pair collapses to one X.
        QTest::newRow("bold") << QByteArray("B\bBo\bol\bld\bd text\n") << Bytes{"Bold text"} << 0;
        // Underscore, backspace and a letter keep the letter.
        QTest::newRow("underline")
            << QByteArray("_\bu_\bn_\bd_\be_\br line\n") << Bytes{"under line"} << 0;
        // Underscore and a double overstrike together still leave one X.
        QTest::newRow("bold and underlined") << QByteArray("_\bX\bX!\n") << Bytes{"X!"} << 0;
        QTest::newRow("fortune entry over lines")
            << QByteArray("%\nF\bFi\bir\brs\bst\bt\n_\bs_\be_\bc_\bo_\bn_\bd\n%\n")
            << Bytes{"First\r\nsecond"} << 0;
        // Only the ESC byte is removed, and the rest of each sequence stays as text. Both removals
        // are in the same quip, so cleaned is 1.
        QTest::newRow("escape sequence") << QByteArray("\x1B[1mLoud\x1B[0m quip\nPlain\n")
                                         << Bytes{"[1mLoud[0m quip", "Plain"} << 1;
        // The bell, a backspace with nothing after it, and DEL are each removed. They are in three
        // different quips, so cleaned is 3.
        QTest::newRow("bell, stray backspace, DEL")
            << QByteArray("Ring\x07 it\nback\b\nrub\x7Fout\n") << Bytes{"Ring it", "back", "rubout"}
            << 3;
        // A tab is kept, not cleaned.
        QTest::newRow("tabs stay") << QByteArray("a\tb\n") << Bytes{"a\tb"} << 0;
        // A line of nothing but control characters is a blank line, not an empty quip.
        QTest::newRow("old end-of-file mark")
            << QByteArray("One\nTwo\n\x1A") << Bytes{"One", "Two"} << 0;
        // Once decoded, a C1 control is removed too, not taken as a line break.
        QTest::newRow("a C1 control in UTF-8")
            << QByteArray("next\xC2\x85line\n") << Bytes{"nextline"} << 1;
    }
    void controlCharacters()
    {
        QFETCH(QByteArray, input);
        QFETCH(QList<QByteArray>, added);
        QFETCH(int, cleaned);
        const QByteArray before = records({"Old quip"});
        Collection c(before);
        const ImportReport report = c.app->transfer.importFile(c.input(input));
        QCOMPARE(report.outcome, Outcome::Imported);
        // The cleaned quips follow the single old record.
        QCOMPARE(c.quipDat(), before + records(added));
        QCOMPARE(report.cleaned, qint64(cleaned));
        const QString said = QStringLiteral("changed: control characters taken out.");
        // The sentence about control characters appears exactly when some quip was cleaned.
        QCOMPARE(report.text().contains(said), cleaned > 0);
        // The count agrees with the noun: "1 quip" but "3 quips".
        if (cleaned > 0)
            QVERIFY2(
                report.text().contains(
                    (cleaned == 1 ? QString("1 quip ") : QString("%1 quips ").arg(cleaned)) + said),
                qPrintable(report.text()));
    }

    // A pipe, a device or a folder named as the file to import is refused before it is read:
    // the import runs in a child process, so one that blocks or reads without end fails the test
    // instead of hanging it. The collection stays byte for byte.
    void onlyARegularFileIsRead_data()
    {
        // Which kind of input that is not a regular file the row names.
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("/dev/zero") << "/dev/zero";
        QTest::newRow("/dev/urandom") << "/dev/urandom";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a fifo") << "link";
    }
    void onlyARegularFileIsRead()
    {
        QFETCH(QString, kind);
        FakePlatform p;
        const QByteArray before = records({"Old quip", "Another"});
        QVERIFY(writeAll(p.file("quip.dat"), before));
        QString path = p.file("input");
        if (kind == "fifo" || kind == "link") {
            // A fifo with no writer, whose open or read would block.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
            if (kind == "link") {
                // A symbolic link to the fifo: the refusal must also hold when the named path is a
                // link.
                QVERIFY(QFile::link(path, p.file("link")));
                path = p.file("link");
            }
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            // The device paths are used as they are.
            path = kind;
        }
        QProcess child;
        // The child gets the program folder, where quip.dat lives, and the path to import.
        child.start(QStringLiteral(WITTLET_IMPORT_CHILD), {p.programDir(), path});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // The child's end is what the test waits for; a read that blocks shows as a child that
        // has not ended long after it should have.
        if (!child.waitForFinished(120000)) {
            child.kill();
            // Waiting again after kill reaps the child before its output is read.
            child.waitForFinished();
            QFAIL(qPrintable("the import did not end: " + child.readAllStandardOutput()));
        }
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // Exit code 1 together with a normal exit is what the child gives when the import is
        // refused.
        QCOMPARE(child.exitCode(), 1);
        const QString said = QString::fromUtf8(child.readAllStandardOutput());
        const QString why = kind == "folder" ? "it is a folder" : "it is not a regular file";
        // The child first prints "ready", then the refusal. A folder has its own reason, and every
        // other kind is "not a regular file".
        QCOMPARE(said, "ready\nNo quips were imported: " + path + " cannot be read: " + why + "\n");
        QCOMPARE(readAll(p.file("quip.dat")), before);
        QVERIFY(!QFileInfo::exists(p.file("quip.tmp")));
    }

    // Entries that cross the blocks in which the file is read, a line far longer than a block,
    // and duplicates found through a grown index all come out as from a file read whole.
    void blocksAndTheIndex()
    {
        // The block size the import reads in, used here to size the input.
        const qint64 block = QuipImport::kBlockBytes;
        QByteArray input;
        QList<QByteArray> expected;
        int n = 0;
        // Builds at least three blocks' worth of entries.
        while (input.size() < 3 * block) {
            // Entries of growing length, so that the block ends fall in every part of one.
            ++n;
            const QByteArray quip =
                "Quip " + QByteArray::number(n) + ' ' + QByteArray(n % 200, char('a' + n % 26));
            input += quip + "\r\n%\r\n";
            expected << quip;
        }
        // A line with no end for the length of several blocks: too long, and nothing held.
        input += QByteArray(2 * block + 17, 'z') + "\r\n%\r\n";
        const qint64 tooLongLine = input.count('\n') - 1;
        // Every quip again: duplicates of entries now in quip.tmp.
        for (const QByteArray& quip : expected) input += quip + "\r\n%\r\n";
        // Not repeated and not followed by %, so duplicates are one fewer than the expected quips.
        input += "Last\r\n";
        expected << "Last";

        const QByteArray before = records({"Old quip"});
        Collection c(before);
        const ImportReport report = c.app->transfer.importFile(c.input(input));
        QCOMPARE(report.outcome, Outcome::Imported);
        QVERIFY(report.fortune);
        QCOMPARE(report.imported, qint64(expected.size()));
        QCOMPARE(report.duplicates, qint64(expected.size() - 1));
        QCOMPARE(report.tooLong, qint64(1));
        QCOMPARE(report.firstUnfit.value(0).line, tooLongLine);
        QCOMPARE(c.quipDat(), before + records(expected));
    }

    // A long import tells its progress in steps, and stops when asked to, leaving the
    // collection as it was.
    void progressAndStop()
    {
        QByteArray input;
        // 20000 one-line quips, enough for many progress steps.
        for (int i = 0; i < 20000; ++i) input += "Quip number " + QByteArray::number(i) + "\n";
        {
            Collection c(records({"Old quip"}));
            // Forwards each step to the fake progress dialog. Its return value tells the import
            // whether to go on.
            const ImportReport report =
                c.app->transfer.importFile(c.input(input), [&](qint64 done, qint64 total) {
                    return c.p.dialogs.progress(QString(), done, total);
                });
            QCOMPARE(report.imported, qint64(20000));
            const auto& steps = c.p.dialogs.progressReports;
            // At least eight steps, each advancing done strictly and never past total.
            QVERIFY2(steps.size() >= 8, qPrintable(QString::number(steps.size())));
            for (size_t i = 1; i < steps.size(); ++i) {
                QVERIFY(steps[i].first > steps[i - 1].first);
                QVERIFY(steps[i].first <= steps[i].second);
            }
            QCOMPARE(steps.back().first, steps.back().second);
        }
        for (size_t stopAt : {1, 3, 7}) {
            Collection c(records({"Old quip"}));
            // The fake dialog asks to stop at that step. The report count then equals stopAt, so
            // no further step may follow a stop.
            c.p.dialogs.stopAt = stopAt;
            const ImportReport report =
                c.app->transfer.importFile(c.input(input), [&](qint64 done, qint64 total) {
                    return c.p.dialogs.progress(QString(), done, total);
                });
            QCOMPARE(report.outcome, Outcome::Cancelled);
            QCOMPARE(c.p.dialogs.progressReports.size(), stopAt);
            QCOMPARE(c.quipDat(), records({"Old quip"}));
            // A stopped import leaves both the count and the file as they were, and removes
            // quip.tmp.
            QCOMPARE(c.app->quips.gLastRecord, 1);
            QVERIFY(!QFileInfo::exists(c.p.file("quip.tmp")));
        }
    }

    // A full disk: quip.tmp cannot be written whole, so quip.dat stays the old collection.
    void aFullDiskLeavesTheOldCollection()
    {
        const QByteArray before = records({"Old quip", "Another", "Third"});
        Collection c(before);
        QByteArray input;
        for (int i = 0; i < 100; ++i) input += "Quip " + QByteArray::number(i) + "\n";
        c.p.dialogs.fileAnswers = {c.input(input)};
        {
            // 750 bytes of records plus 4000 bytes of room. quip.tmp would need 750 + 100 × 250 =
            // 25750 bytes, so its write fails with EFBIG.
            FileSizeLimit full(before.size() + 4000);
            if (!full.effective()) QSKIP("cannot lower the file size limit here");
            // The command itself still reports that it ran; the failure shows only as the message.
            QVERIFY(c.app->commands.trigger(Command::mnuFile_ImportQuips));
        }
        QCOMPARE(c.quipDat(), before);
        QCOMPARE(c.app->quips.gLastRecord, 3);
        // The current record stays at 1 instead of moving to a new record that was never made.
        QCOMPARE(c.app->quips.gCurrentRecord, 1);
        QVERIFY(!QFileInfo::exists(c.p.file("quip.tmp")));
        QCOMPARE(c.p.dialogs.messages.size(), size_t(1));
        const QString text = c.p.dialogs.messages[0].text;
        QVERIFY2(text.startsWith("No quips were imported, because the quip file cannot be "
                                 "replaced."),
                 qPrintable(text));
        QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(text));
        QVERIFY2(text.endsWith("The collection is unchanged."), qPrintable(text));

        // With room again, the same import goes through.
        c.p.dialogs.fileAnswers = {c.p.file("input.txt")};
        QVERIFY(c.app->commands.trigger(Command::mnuFile_ImportQuips));
        // 3 old records plus 100 new ones.
        QCOMPARE(c.app->quips.gLastRecord, 103);
        QCOMPARE(c.quipDat().size(), 103 * 250);
    }

    // The fortune files of Debian's fortunes-min import without a crash, and each entry is
    // either a record or counted as skipped; the strfile indexes beside them are binary.
    void debianFortunes()
    {
        // The folder a Debian fortunes-min package installs.
        const QDir dir(QStringLiteral("/usr/share/games/fortunes"));
        const QStringList names = dir.entryList(QDir::Files, QDir::Name);
        if (names.isEmpty())
            QSKIP("no fortune files in /usr/share/games/fortunes (Debian package fortunes-min)");
        Collection c{QByteArray()};
        qint64 imported = 0;
        for (const QString& name : names) {
            const ImportReport report = c.app->transfer.importFile(dir.filePath(name));
            // The strfile index files beside the fortune files must be refused as not text.
            if (name.endsWith(".dat")) {
                QCOMPARE(report.outcome, Outcome::NotText);
                continue;
            }
            QVERIFY2(report.outcome == Outcome::Imported || report.outcome == Outcome::NothingNew,
                     qPrintable(name + ": " + report.text()));
            // Any file that imports something must have been recognised as a fortune file.
            QVERIFY2(report.fortune || report.imported == 0, qPrintable(name));
            imported += report.imported;
            qInfo("%s", qPrintable(report.text()));
        }
        QVERIFY(imported > 100);
        // Starting from an empty collection, the file holds exactly the imported records.
        QCOMPARE(c.quipDat().size(), imported * 250);
        QCOMPARE(c.app->quips.gLastRecord, int(imported));
    }

    // Killed in the middle of an import, quip.dat is the old collection or the new one, byte for
    // byte, and a later import removes the leftover quip.tmp.
    void aKillLeavesTheOldOrTheNewCollection()
    {
        // Kill points watch the child's writes through /proc.
        if (!kKillPointsSupported) QSKIP("kill points need /proc");
        constexpr int kOld = 20000;
        constexpr int kNew = 20000;
        QList<QByteArray> old;
        for (int i = 0; i < kOld; ++i) old << "Old quip " + QByteArray::number(i);
        const QByteArray before = records(old);
        QByteArray input;
        QList<QByteArray> fresh;
        for (int i = 0; i < kNew; ++i) {
            fresh << "New quip " + QByteArray::number(i);
            input += fresh.last() + "\n%\n";
        }
        // 40000 records, 10000000 bytes, which is what a completed import leaves in quip.dat.
        const QByteArray after = before + records(fresh);

        FakePlatform p;
        writeAll(p.file("input.txt"), input);
        int killed = 0;
        constexpr int kRounds = 10;
        for (int round = 0; round < kRounds; ++round) {
            // Every round starts again from the old collection.
            QVERIFY(writeAll(p.file("quip.dat"), before));
            QProcess child;
            child.start(QStringLiteral(WITTLET_IMPORT_CHILD),
                        {p.programDir(), p.file("input.txt")});
            QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
            // "ready" means the child has opened the collection, so the kill can only land during
            // the import.
            while (!child.canReadLine())
                QVERIFY2(child.waitForReadyRead(10000), "the child did not open the collection");
            QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
            // Frozen and killed once quip.tmp has reached a tenth, two tenths, … of its size.
            QString why;
            // The child is frozen once the open quip.tmp reaches after.size() × (round + 1) / 11
            // bytes: 909090 in round 0 and 9090909 in round 9. It reports whether the kill fell
            // inside that write.
            const bool inside = killInsideWrite(
                child, p.programDir(),
                [](const QString& open) { return QFileInfo(open).fileName() == "quip.tmp"; },
                after.size() * (round + 1) / 11, &why, 1);
            const QByteArray now = readAll(p.file("quip.dat"));
            // At any kill point, quip.dat must be either the old collection or the new one, never
            // a mixture.
            QVERIFY2(now == before || now == after,
                     qPrintable(QString("round %1: quip.dat is neither the old nor the new "
                                        "collection (%2 bytes)")
                                    .arg(round)
                                    .arg(now.size())));
            if (inside) {
                ++killed;
                QCOMPARE(now, before);  // killed while writing quip.tmp: the rename never came
            }
        }
        qInfo("%d of %d imports killed inside the write of quip.tmp", killed, kRounds);
        // At least one of the ten rounds must have been killed inside the write, or the test
        // proved nothing.
        QVERIFY(killed > 0);

        // The import after the last kill removes the leftover and goes through.
        QVERIFY(writeAll(p.file("quip.dat"), before));
        Application app(p.platform());
        app.quips.OpenQuip();
        // A quip.tmp left by the last round may still be there; this import must succeed anyway
        // and remove it.
        const ImportReport report = app.transfer.importFile(p.file("input.txt"));
        QCOMPARE(report.outcome, Outcome::Imported);
        QCOMPARE(readAll(p.file("quip.dat")), after);
        QVERIFY(!QFileInfo::exists(p.file("quip.tmp")));
    }

    // Export: every quip that is not empty, as a UTF-8 fortune file with LF line ends.
    void exportWritesAFortuneFile()
    {
        // The records are a plain quip, an empty record, a two-line quip, one with padding and
        // high bytes, and one ending in %. A 200-byte short last record follows them, and it
        // counts as a quip too.
        Collection c(records({"One", "", "Two\r\nlines", "  Caf\xE9 \x80  ", "100 %"}) +
                     QByteArray("Short").leftJustified(200));
        const ExportReport report = c.app->transfer.exportFile(c.p.file("out.txt"));
        QVERIFY(report.written);
        QCOMPARE(report.exported, qint64(5));
        QCOMPARE(report.empty, qint64(1));
        // Quips are trimmed and CR LF becomes LF, and the text is re-encoded as UTF-8. Each quip
        // is followed by a % line. "100 %" is kept, because only a line holding nothing but %
        // separates entries.
        QCOMPARE(
            readAll(c.p.file("out.txt")),
            QByteArray("One\n%\nTwo\nlines\n%\nCaf\xC3\xA9 \xE2\x82\xAC\n%\n100 %\n%\nShort\n%\n"));
        QCOMPARE(report.text(),
                 "5 quips exported to " + c.p.file("out.txt") + ".\n1 empty record left out.");
    }

    // What is exported imports again as the same quips.
    void exportAndImportAgain()
    {
        QList<QByteArray> quips;
        for (int i = 0; i < 300; ++i)
            quips << (i % 7 == 0 ? QByteArray("Line one\r\n\tline two ") + QByteArray::number(i)
                                 : "Quip \xE9\x80\x9C " + QByteArray::number(i));
        Collection from(records(quips));
        QVERIFY(from.app->transfer.exportFile(from.p.file("out.txt")).written);
        Collection to{QByteArray()};
        const ImportReport report = to.app->transfer.importFile(from.p.file("out.txt"));
        QCOMPARE(report.imported, qint64(300));
        QCOMPARE(to.quipDat(), records(quips));
    }

    void exportThroughTheMenu()
    {
        Collection c(records({"One", "Two"}));
        // The edit is saved before the export, so record 1 is written out as "edited".
        c.app->quipBox.setText("edited");
        c.p.dialogs.fileAnswers = {c.p.file("out.txt")};
        QVERIFY(c.app->commands.trigger(Command::mnuFile_ExportQuips));
        QCOMPARE(c.p.dialogs.fileDialogs,
                 QStringList({"Export Quips|" + QuipTransfer::fileFilter() + "|save"}));
        QCOMPARE(readAll(c.p.file("out.txt")), QByteArray("edited\n%\nTwo\n%\n"));
        QCOMPARE(c.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(c.p.dialogs.messages[0].text, "2 quips exported to " + c.p.file("out.txt") + ".");
        QCOMPARE(c.p.dialogs.messages[0].style, MsgStyle::Information);

        // A place that cannot be written is told, and nothing is written.
        c.p.dialogs.fileAnswers = {c.p.file("no such folder/out.txt")};
        // The target folder does not exist. The export must report this, and must not create the
        // folder.
        QVERIFY(c.app->commands.trigger(Command::mnuFile_ExportQuips));
        QCOMPARE(c.p.dialogs.messages.size(), size_t(2));
        QVERIFY(c.p.dialogs.messages[1].text.startsWith("No quips were exported to " +
                                                        c.p.file("no such folder/out.txt") + ": "));
        QCOMPARE(c.p.dialogs.messages[1].style, MsgStyle::Exclamation);
        QVERIFY(!QFileInfo::exists(c.p.file("no such folder")));
    }
};

// Runs the tests with a core application, without a GUI.
QTEST_GUILESS_MAIN(QuipImportTest)

#include "tst_quipimport.moc"
