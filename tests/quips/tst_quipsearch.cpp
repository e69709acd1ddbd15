/*
 * Tests the quip search. Find asks for a phrase, upper-cases it with the Windows-1252 table and
 * saves the shown record. It then shows the first record, counting from record 1, whose
 * space-trimmed text holds the phrase. Find Next goes on after whatever record is shown and stops
 * at the last one, with no wrap. The Searching fixture builds quip.dat from 250-byte records and
 * opens it on a chosen record with Find Next disabled. It scripts the prompt's answer on the fake
 * platform and collects the messages shown. Lower cases call firstMatch directly, across read
 * blocks and at every scan width, and check it against a plain reference search.
 */
#include <QtTest>

#include "application/Application.h"
#include "platform/Cp1252.h"
#include "support/FakePlatform.h"
#include "support/QuipsOnRecord.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Record n holds kQuips[n - 1]. Record 4 is empty, and record 2 has spaces at both ends, so its
// trimmed text "say HELLO" is what a search can match and what the box shows.
const QStringList kQuips = {
    "Hello world",    // 1
    "  say HELLO  ",  // 2
    "nothing here",   // 3
    "",               // 4
    "hello again",    // 5
    "Straße und Öl",  // 6
    "world peace",    // 7
};

// A collection opened and showing one record, Find Next disabled as at start-up.
struct Searching : QuipsOnRecord {
    // The hook given to QuipsOnRecord turns Find Next off on the Application, so each case starts
    // as at start-up and can see whether a search turned it on.
    explicit Searching(int record, const QByteArray& bytes = quipRecords(kQuips))
        : QuipsOnRecord(bytes, record,
                        [](Application& a) { a.commands.setEnabled(Command::mnuFindNext, false); })
    {
    }
    bool findNextEnabled() const { return app->commands.entry(Command::mnuFindNext).enabled; }
    // An answer of std::nullopt plays a cancelled prompt. QVERIFY inside this helper returns only
    // from the helper, but the failure is still recorded for the test.
    void find(const std::optional<QString>& answer)
    {
        // One queued answer, so a second prompt within the same Find would find nothing scripted.
        p.dialogs.promptAnswers = {answer};
        QVERIFY(app->commands.trigger(Command::mnuFind));
    }
    // Keeps only each message's text; find() checks the style and title of the first message
    // separately.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& m : p.dialogs.messages) texts << m.text;
        return texts;
    }
};

}  // namespace

class QuipSearchTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the answer, the record shown before the search, the record shown after it,
    // the phrase kept for Find Next, the one message expected and whether Find Next ends up
    // enabled.
    void find_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("phrase");   // SearchPhrase afterwards
        QTest::addColumn<QString>("message");  // empty when none
        QTest::addColumn<bool>("nextEnabled");
        using A = std::optional<QString>;

        // Record 3 is shown, yet the search runs from record 1, whose "Hello world" matches once
        // upper-cased.
        QTest::newRow("hello finds Hello") << A("hello") << 3 << 1 << "HELLO"
                                           << "" << true;
        QTest::newRow("mixed case") << A("hElLo WoRlD") << 7 << 1 << "HELLO WORLD"
                                    << "" << true;
        // Record 5, "hello again", would match, but record 1 matches first, so the shown record
        // gets no preference.
        QTest::newRow("from record 1 though the shown record matches")
            << A("hello") << 5 << 1 << "HELLO"
            << "" << true;
        // Only record 5 holds AGAIN, so the shown record is found again and stays on show.
        QTest::newRow("the shown record when none before matches")
            << A("AGAIN") << 5 << 5 << "AGAIN"
            << "" << true;
        // Matches record 2 only after its spaces are trimmed and its text is upper-cased.
        QTest::newRow("inside a quip") << A("say hello") << 1 << 2 << "SAY HELLO"
                                       << "" << true;
        // On no match the record stays 3, Find Next stays off and the message quotes the
        // upper-cased phrase.
        QTest::newRow("not found, upper-cased in the message")
            << A("hello there") << 3 << 3 << "HELLO THERE"
            << "Phrase HELLO THERE not found!" << false;
        // A space at an end of the phrase matches only inside a quip, never at its trimmed edge.
        QTest::newRow("trailing space") << A("world ") << 1 << 7 << "WORLD "
                                        << "" << true;
        // Record 1 starts with Hello and has nothing before it; trimmed record 2 has "say" and a
        // space before HELLO.
        QTest::newRow("leading space") << A(" hello") << 1 << 2 << " HELLO"
                                       << "" << true;
        // Trimmed record 2 ends at HELLO, so no quip has HELLO between spaces. The message keeps
        // both spaces, which puts two spaces on each side of the word.
        QTest::newRow("spaces at both ends") << A(" hello ") << 1 << 1 << " HELLO "
                                             << "Phrase  HELLO  not found!" << false;
        // Three spaces are a real phrase, unlike the empty answer, but no trimmed quip holds three
        // spaces in a row.
        QTest::newRow("only spaces") << A("   ") << 1 << 1 << "   "
                                     << "Phrase     not found!" << false;
        // Upper-casing reaches beyond ASCII: "ÖL" matches the "Öl" of record 6.
        QTest::newRow("beyond ASCII") << A("öL") << 1 << 6 << "ÖL"
                                      << "" << true;
        // ß has no single upper-case form here and stays ß, so "STRAßE" matches record 6.
        QTest::newRow("ß stays ß") << A("straße") << 1 << 6 << "STRAßE"
                                   << "" << true;
        // ß is not spelt out as SS, so "STRASSE" matches nothing.
        QTest::newRow("ß is not SS") << A("strasse") << 1 << 1 << "STRASSE"
                                     << "Phrase STRASSE not found!" << false;
        // A character outside the code page cannot stand in any record. The message quotes the
        // phrase as typed, upper-cased.
        QTest::newRow("outside Windows-1252") << A("hello ☃") << 2 << 2 << "HELLO ☃"
                                              << "Phrase HELLO ☃ not found!" << false;
        // Letters outside the code page are still upper-cased in the kept phrase and in the
        // message.
        QTest::newRow("outside, upper-cased") << A("łódź") << 2 << 2 << "ŁÓDŹ"
                                              << "Phrase ŁÓDŹ not found!" << false;
        // 251 characters, one more than a record holds, so no record can contain the phrase.
        QTest::newRow("longer than a record")
            << A(QString(251, 'a')) << 2 << 2 << QString(251, 'A')
            << "Phrase " + QString(251, 'A') + " not found!" << false;
        // Cancelling clears the phrase, shows no message, keeps the record and leaves Find Next as
        // it was: off here.
        QTest::newRow("cancel") << A() << 3 << 3 << ""
                                << "" << false;
        // An empty answer is treated exactly like a cancel.
        QTest::newRow("empty answer") << A("") << 3 << 3 << ""
                                      << "" << false;
    }
    void find()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, start);
        QFETCH(int, shown);
        QFETCH(QString, phrase);
        QFETCH(QString, message);
        QFETCH(bool, nextEnabled);

        // Opens the collection on the row's start record with Find Next off.
        Searching s(start);
        s.find(answer);
        // Exactly one prompt is shown per Find, even when the search fails.
        QCOMPARE(s.p.dialogs.prompts, QStringList({"Search|Search for:"}));
        QCOMPARE(s.app->search.SearchPhrase, phrase);
        QCOMPARE(s.app->quips.gCurrentRecord, shown);
        // The box holds the trimmed text of the record now shown.
        QCOMPARE(s.app->quipBox.text(), trimSpaces(kQuips[shown - 1]));
        // The caption names the shown record out of the seven records.
        QCOMPARE(s.app->window.caption(), CurrentQuip::recordCaption(shown, 7));
        QCOMPARE(s.findNextEnabled(), nextEnabled);
        // At most one message; an empty message column means none was shown.
        QCOMPARE(s.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(s.p.dialogs.messages[0].style, MsgStyle::OkOnly);  // OK, no icon
            QCOMPARE(s.p.dialogs.messages[0].title, QString());         // the application's title
        }
        // Only the save of the shown record writes: its text as the box holds it, trimmed.
        QStringList saved = kQuips;
        // The only change expected in the file is the start record saved as the box held it. For
        // start 2, "  say HELLO  " is written back as "say HELLO"; moving to another record writes
        // nothing more.
        saved[start - 1] = trimSpaces(saved[start - 1]);
        QCOMPARE(readAll(s.p.file("quip.dat")), quipRecords(saved));
    }

    // kQuips has no "findme", so a match at record 3 shows the edited box text was saved before
    // the search read the file.
    void findSavesTheShownRecordFirst()
    {
        Searching s(3);
        s.app->quipBox.setText("findme now");
        s.find(QString("FINDME"));
        QCOMPARE(s.app->quips.gCurrentRecord, 3);
        // Record 3 starts at byte (3 - 1) * 250 = 500; the saved text is padded with spaces to the
        // full 250 bytes.
        QCOMPARE(readAll(s.p.file("quip.dat")).mid(500, 250),
                 QByteArray("findme now").leftJustified(250));
    }

    // Find "hello" shows record 1, then Find Next visits 2 ("say HELLO") and 5 ("hello again"),
    // each time starting after the shown record.
    void findNextGoesOnAndNeverWraps()
    {
        Searching s(3);
        s.find(QString("hello"));
        QCOMPARE(s.app->quips.gCurrentRecord, 1);
        QVERIFY(s.app->commands.trigger(Command::mnuFindNext));
        QCOMPARE(s.app->quips.gCurrentRecord, 2);
        QVERIFY(s.app->commands.trigger(Command::mnuFindNext));
        QCOMPARE(s.app->quips.gCurrentRecord, 5);
        QVERIFY(s.messages().isEmpty());
        QVERIFY(s.findNextEnabled());

        // No match after record 5: reported, disabled, and record 1 is never reached again.
        QVERIFY(s.app->commands.trigger(Command::mnuFindNext));
        // Nothing matches after record 5, so the shown record stays put and the search does not
        // restart at record 1.
        QCOMPARE(s.app->quips.gCurrentRecord, 5);
        QCOMPARE(s.messages(), QStringList({"Phrase HELLO not found!"}));
        QVERIFY(!s.findNextEnabled());
        // trigger returns false for a disabled item, and the message count below shows it added
        // nothing.
        QVERIFY(!s.app->commands.trigger(Command::mnuFindNext));  // a disabled item does nothing
        QCOMPARE(s.p.dialogs.messages.size(), size_t(1));
    }

    // Find Next starts after the record on show, not after the last match.
    void findNextStartsAfterTheRecordOnShow()
    {
        Searching s(3);
        s.find(QString("world"));
        // Record 1 is the first to hold WORLD.
        QCOMPARE(s.app->quips.gCurrentRecord, 1);
        // Moved by another command: Find Next goes on from there.
        QVERIFY(s.app->commands.trigger(Command::mnuEnd));
        QVERIFY(s.app->commands.trigger(Command::mnuFindNext));
        QCOMPARE(s.app->quips.gCurrentRecord, 7);
        // Nothing lies after record 7, so Find Next reports the phrase as not found even though
        // the shown record holds it.
        QCOMPARE(s.messages(), QStringList({"Phrase WORLD not found!"}));
        QVERIFY(!s.findNextEnabled());
    }

    // The first Find turns Find Next on; the cancelled second Find clears the phrase without
    // turning it off.
    void aCancelledFindLeavesFindNextWithAnEmptyPhrase()
    {
        Searching s(3);
        s.find(QString("hello"));
        QVERIFY(s.findNextEnabled());
        s.find(std::nullopt);
        QCOMPARE(s.app->search.SearchPhrase, QString());
        QVERIFY(s.findNextEnabled());
        QCOMPARE(s.app->quips.gCurrentRecord, 1);
        // The empty phrase stands in every quip whose trimmed text is not empty.
        QVERIFY(s.app->commands.trigger(Command::mnuFindNext));
        // From record 1, the next record with non-empty trimmed text is 2.
        QCOMPARE(s.app->quips.gCurrentRecord, 2);
        QVERIFY(s.app->commands.trigger(Command::mnuNext));
        // mnuNext moves to record 3, so this search starts at 4, which is empty.
        QVERIFY(s.app->commands.trigger(Command::mnuFindNext));
        QCOMPARE(s.app->quips.gCurrentRecord, 5);  // the empty record 4 is passed over
        QVERIFY(s.messages().isEmpty());
    }

    // full is "abc…z" repeated to 250 lower-case letters, the length of a whole record.
    void aPhraseOf250Characters_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("shown");
        QString full;
        for (int i = 0; i < 250; ++i) full += QChar('a' + i % 26);
        // Record 3 holds the same letters in upper case, so the lower-case phrase matches once
        // upper-cased.
        QTest::newRow("matches the full record") << full << 3;
        QTest::newRow("upper case") << full.toUpper() << 3;
        // Differs only in the last character, so no record matches and the shown record stays 1.
        QTest::newRow("one character different") << full.left(249) + "!" << 1;
        // One character longer than a record, so it cannot match even though its first 250
        // characters do.
        QTest::newRow("251 characters") << full + "z" << 1;
    }
    void aPhraseOf250Characters()
    {
        QFETCH(QString, phrase);
        QFETCH(int, shown);
        QString full;
        for (int i = 0; i < 250; ++i) full += QChar('A' + i % 26);
        // Records 1, 2 and 4 are short; record 3 fills all 250 bytes with no space to trim.
        Searching s(1, quipRecords({"short", "also short", full, "last"}));
        s.find(phrase);
        QCOMPARE(s.app->quips.gCurrentRecord, shown);
        // Record 1, the start, holds no match, so shown == 1 means the search failed and the
        // message quotes the upper-cased phrase.
        if (shown == 1)
            QCOMPARE(s.messages(), QStringList({"Phrase " + phrase.toUpper() + " not found!"}));
        else
            QVERIFY(s.messages().isEmpty());
    }

    // The search reads the file in blocks of many records: a match is found in any record, and
    // text that runs from one record into the next is no match.
    void matchesAcrossBlocksAndRecords_data()
    {
        // 0 means the phrase stands in no record; found == 0 means firstMatch reports no match.
        QTest::addColumn<int>("record");  // where the phrase stands; 0: nowhere
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("found");
        // kBlockRecords is the number of records the search reads per block, so the rows sit at
        // and around block edges.
        const int block = int(QuipSearch::kBlockRecords);
        QTest::newRow("record 1") << 1 << 1 << 1;
        QTest::newRow("last of the first block") << block << 1 << block;
        QTest::newRow("first of the second block") << block + 1 << 1 << block + 1;
        // The last record of the file lies in a third block that holds only 7 records.
        QTest::newRow("last record") << 2 * block + 7 << 1 << 2 * block + 7;
        // The search starts at block + 3 and finds the phrase two records further on, inside the
        // same block.
        QTest::newRow("from inside a block") << block + 5 << block + 3 << block + 5;
        // The search starts one record past the phrase, so it finds nothing.
        QTest::newRow("from after it") << block + 5 << block + 6 << 0;
        QTest::newRow("nowhere") << 0 << 1 << 0;
    }
    void matchesAcrossBlocksAndRecords()
    {
        QFETCH(int, record);
        QFETCH(int, from);
        QFETCH(int, found);
        // Two full blocks plus a part-filled third.
        const int count = 2 * int(QuipSearch::kBlockRecords) + 7;
        // Every record is full, 250 characters with no space at its end, and ends in "NEEDLE",
        // so every boundary holds "NEEDLEneedle": only a match inside one record counts.
        QByteArray bytes;
        for (int i = 1; i <= count; ++i) {
            // For i = 12 this is "needle12 " padded with 'x' to 244 bytes, followed by "NEEDLE":
            // 250 bytes in all.
            QByteArray r = QByteArray("needle") + QByteArray::number(i) + " ";
            r = r.leftJustified(244, 'x') + "NEEDLE";
            // Replacing 10 bytes with the 11 of "Pin Cushion" makes 251 bytes, and left(250) cuts
            // the record back to record size.
            if (i == record) r.replace(100, 10, "Pin Cushion");
            bytes += r.left(250);
        }
        Searching s(1, bytes);
        // A phrase that only stands across the join of two records must give 0.
        QCOMPARE(s.app->search.firstMatch("needleneedle", 1, count), 0);
        QCOMPARE(s.app->search.firstMatch(Cp1252::toUpper("pin cushion"), from, count), found);
        // No record number is longer than count, so "NEEDLE" followed by count can match only the
        // last record.
        QCOMPARE(s.app->search.firstMatch("NEEDLE" + QString::number(count), 1, count), count);
    }

    // 250 + 125 = 375 bytes: a full record, then a part record that the collection still counts as
    // record 2.
    void aShortLastRecordIsSearched()
    {
        // 375 bytes: record 2 holds 125 bytes, the rest reads as spaces.
        const QByteArray bytes =
            quipRecords({"first"}) + QByteArray("tail of it").leftJustified(125);
        Searching s(1, bytes);
        // The short tail counts as a record of its own.
        QCOMPARE(s.app->quips.gLastRecord, 2);
        QCOMPARE(s.app->search.firstMatch("OF IT", 1, 2), 2);
        // The padding is trimmed away like any trailing spaces, so a phrase that needs a space
        // after "IT" fails.
        QCOMPARE(s.app->search.firstMatch("OF IT ", 1, 2), 0);  // its trimmed text ends there
    }

    // The phrase at every place of the last record of a block, where the vector loops hand over
    // to the shorter ones, and of the last record of the file.
    void everyPlaceInARecord_data()
    {
        // Each row sets the widest scan firstMatch may use, so all three widths run the same
        // checks.
        QTest::addColumn<QuipSearch::Scan>("scan");
        QTest::newRow("plain") << QuipSearch::Scan::Plain;
        QTest::newRow("sse2") << QuipSearch::Scan::Sse2;
        QTest::newRow("avx2") << QuipSearch::Scan::Avx2;
    }
    void everyPlaceInARecord()
    {
        QFETCH(QuipSearch::Scan, scan);
        // Record count - 1 is the last of the first block; record count is the whole second block
        // and the last of the file.
        const int count = int(QuipSearch::kBlockRecords) + 1;
        const QByteArray filler(250, 'x');
        QByteArray bytes;
        for (int i = 0; i < count; ++i) bytes += filler;
        Searching s(1, bytes);
        s.app->search.widestScan = scan;
        // The test opens the file beside the application and rewrites single records in place
        // between searches.
        QFile file(s.p.file("quip.dat"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        for (const int record : {count - 1, count}) {
            // Every start at which the 3-byte "qzj" fits in a 250-byte record: 0 to 247.
            for (int at = 0; at + 3 <= 250; ++at) {
                QByteArray text = filler;
                text.replace(at, 3, "qzj");
                QVERIFY(file.seek(qint64(record - 1) * 250));
                QCOMPARE(file.write(text), qint64(250));
                // Flushed before each search, so the search's own read sees the new bytes.
                QVERIFY(file.flush());
                QCOMPARE(s.app->search.firstMatch("QZJ", 1, count), record);
            }
            // Restores the filler so that, in the next pass, the only match is in the next record
            // under test.
            QVERIFY(file.seek(qint64(record - 1) * 250));
            QCOMPARE(file.write(filler), qint64(250));
        }
    }

    // The matcher against a plain reference: trim the record's spaces, upper-case every byte
    // with the code page's table, look for the upper-cased phrase.
    void agreesWithAPlainSearch_data()
    {
        // true: 256 tiny records, one per byte value; false: random records and phrases from a
        // seeded generator.
        QTest::addColumn<bool>("everyByte");
        QTest::addColumn<QuipSearch::Scan>("scan");
        const std::pair<const char*, QuipSearch::Scan> scans[] = {
            {"plain", QuipSearch::Scan::Plain},
            {"sse2", QuipSearch::Scan::Sse2},
            {"avx2", QuipSearch::Scan::Avx2}};
        for (const auto& [name, scan] : scans) {
            QTest::addRow("every byte value, %s", name) << true << scan;
            QTest::addRow("random records and phrases, %s", name) << false << scan;
        }
    }
    // firstMatch must give the same record as a plain reference: trim spaces only, upper-case each
    // byte by the code-page table, then search the trimmed text.
    void agreesWithAPlainSearch()
    {
        QFETCH(bool, everyByte);
        QFETCH(QuipSearch::Scan, scan);
        // Maps each byte through the byte overload of Cp1252::toUpper.
        auto upper = [](QByteArray bytes) {
            for (char& c : bytes) c = char(Cp1252::toUpper(static_cast<unsigned char>(c)));
            return bytes;
        };
        // Trims only ' ', not line breaks, at both ends, then upper-cases the rest.
        auto trimmedUpper = [&upper](const QByteArray& record) {
            qsizetype first = 0;
            qsizetype last = record.size();
            while (first < last && record.at(first) == ' ') ++first;
            while (last > first && record.at(last - 1) == ' ') --last;
            return upper(record.mid(first, last - first));
        };
        quint32 seed = 2024;
        // A linear congruential generator with a fixed seed, so each run builds the same data.
        // Dropping the low 8 bits, the weakest in such a generator, before % n gives a value from
        // 0 to n - 1.
        auto next = [&seed](quint32 n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };

        std::vector<QByteArray> records;
        std::vector<QByteArray> phrases;
        // 256 records "[b]" and 512 phrases: each byte alone, and each byte in brackets.
        if (everyByte) {
            for (int b = 0; b < 256; ++b) {
                records.push_back(QByteArray("[") + char(b) + "]");
                phrases.push_back(QByteArray(1, char(b)));
                phrases.push_back(QByteArray("[") + char(b) + "]");
            }
        } else {
            // Both cases of letters inside and outside ASCII, spaces, line breaks.
            const QByteArray alphabet("aAbB \xe9\xc9\x9a\x8a\xff\x9fxX.\r\n");
            for (int r = 0; r < 3000; ++r) {
                QByteArray text;
                // 0 to 250 characters, so some records are empty and some fill all 250 bytes.
                const int length = int(next(251));
                for (int i = 0; i < length; ++i) text += alphabet.at(int(next(alphabet.size())));
                records.push_back(text);
            }
            for (int k = 0; k < 400; ++k) {
                QByteArray phrase;
                // Phrases of 1 to 5 characters.
                const int length = 1 + int(next(5));
                for (int i = 0; i < length; ++i) phrase += alphabet.at(int(next(alphabet.size())));
                phrases.push_back(phrase);
            }
        }
        QByteArray bytes;
        // Padding to 250 with spaces matches how records are stored; the reference trims the
        // padding off again.
        for (const QByteArray& r : records) bytes += r.leftJustified(250, ' ');
        Searching s(1, bytes);
        s.app->search.widestScan = scan;
        const int count = int(records.size());
        for (const QByteArray& phrase : phrases) {
            // With every byte, each search starts at record 1; otherwise at a random record.
            const int from = everyByte ? 1 : 1 + int(next(quint32(count)));
            int expected = 0;
            // The first record from `from` whose trimmed, upper-cased text contains the
            // upper-cased phrase, or 0 when none does.
            for (int r = from; r <= count && expected == 0; ++r)
                if (trimmedUpper(records[size_t(r - 1)]).contains(upper(phrase))) expected = r;
            // firstMatch takes a QString, so the bytes are decoded from the code page and
            // upper-cased as Find would do.
            const QString upperPhrase = Cp1252::toUpper(Cp1252::decode(phrase));
            QCOMPARE(s.app->search.firstMatch(upperPhrase, from, count), expected);
        }
        // Spot-checks the QString overload: ÿ, é and ł gain upper-case forms, while ß and µ stay
        // as they are.
        QCOMPARE(Cp1252::toUpper("abc ÿ ß é µ ł"), QString("ABC Ÿ ß É µ Ł"));
    }
};

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(QuipSearchTest)

#include "tst_quipsearch.moc"
