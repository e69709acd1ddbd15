#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>

#include "application/Application.h"
#include "platform/Cp1252.h"
#include "quips/CollectionRewrite.h"
#include "quips/QuipListModel.h"
#include "support/FakePlatform.h"
#include "support/QuipsOnRecord.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

const QStringList kFive = {"First quip", "Second quip", "Third quip", "Fourth quip", "Fifth quip"};

// A quip.dat of Windows-1252 records (the texts may hold any character it can hold).
QByteArray cp1252Records(const QStringList& quips)
{
    QByteArray bytes;
    for (const QString& q : quips) bytes += Cp1252::encode(q).leftJustified(250, ' ', true);
    return bytes;
}

// What the list shows: "number|text" for every row.
QStringList rowsOf(const QuipListModel& list)
{
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row)
        rows << list.index(row, QuipListModel::NumberColumn).data().toString() + "|" +
                    list.index(row, QuipListModel::TextColumn).data().toString();
    return rows;
}

QList<int> recordsOf(const QuipListModel& list)
{
    QList<int> records;
    for (int row = 0; row < list.rowCount(); ++row) records << list.recordAt(row);
    return records;
}

// Waits until the list's search has gone through the collection, as the list reports it.
bool searchDone(QuipListModel& list)
{
    if (!list.searching()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return true;
    }
    QSignalSpy finished(&list.search(), &QuipListSearch::finished);
    if (!list.searching()) return true;
    const bool ok = finished.wait(20000);
    QCoreApplication::processEvents();
    return ok;
}

}  // namespace

class QuipListTest : public QObject {
    Q_OBJECT

private slots:
    // Every record in record order, its text trimmed and on one line; the record on show as the
    // quip box holds it; and quip.dat not touched by reading every row.
    void theTableOfASmallCollection()
    {
        const QByteArray before =
            quipRecords({"  First quip  ", "Two\r\nlines", "Third quip"}) + QByteArray(200, 'x');
        QuipsOnRecord c(before, 1);
        QuipListModel& list = c.app->quipList;
        list.setPhrase(QString());
        QCOMPARE(list.rowCount(), 4);
        QCOMPARE(list.columnCount(), 2);
        // The fourth record is the 200 bytes left at the end, as the main window counts and reads
        // it.
        QCOMPARE(rowsOf(list), QStringList({"1|First quip", "2|Two lines", "3|Third quip",
                                            "4|" + QString(200, 'x')}));
        QCOMPARE(list.index(1, 1).data(Qt::EditRole).toString(), QString("Two\r\nlines"));
        QCOMPARE(list.index(1, 0).data(Qt::AccessibleTextRole).toString(), QString("Record 2"));
        QCOMPARE(list.countText(), QString("4 of 4"));

        // An edit in the quip box shows in its row at once, and nothing is written yet.
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        c.app->quipBox.setText("Typed in the box");
        QVERIFY(!changed.isEmpty());
        QCOMPARE(list.index(0, 1).data().toString(), QString("Typed in the box"));
        QCOMPARE(c.quipDat(), before);

        // Moving on in the main window saves the box: the row reads what is stored now.
        QVERIFY(c.app->commands.trigger(Command::mnuNext));
        QCOMPARE(list.index(0, 1).data().toString(), QString("Typed in the box"));
        QCOMPARE(list.index(1, 1).data().toString(), QString("Two lines"));
    }

    // Reading and searching leave quip.dat as it was, byte for byte, also when its length is no
    // whole number of records.
    void openingSearchingAndScrollingWriteNothing()
    {
        QStringList quips;
        for (int i = 1; i <= 3000; ++i) quips << QString("quip %1 of many").arg(i);
        const QByteArray before = quipRecords(quips) + "tail";
        QuipsOnRecord c(before, 1500);
        QuipListModel& list = c.app->quipList;
        for (int row = list.rowCount() - 1; row >= 0; row -= 7) list.index(row, 1).data();
        list.setPhrase("of MANY");
        QVERIFY(searchDone(list));
        QCOMPARE(list.rowCount(), 3000);
        list.setPhrase("quip 2999 ");
        QVERIFY(searchDone(list));
        QCOMPARE(recordsOf(list), QList<int>({2999}));
        QCOMPARE(c.quipDat(), before);
    }

    // The same matching as Find: case-blind beyond ASCII, inside one record's trimmed text.
    void searchNarrowsTheRows_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QList<int>>("records");
        QTest::newRow("every quip") << "quip" << QList<int>({1, 2, 3, 4, 5});
        QTest::newRow("one") << "tHIRD" << QList<int>({3});
        QTest::newRow("beyond ASCII, either case") << QString::fromUtf8("ÉTÉ") << QList<int>({4});
        QTest::newRow("a character Windows-1252 lacks")
            << QString::fromUtf8("\u0101") << QList<int>();
        QTest::newRow("none") << "nowhere" << QList<int>();
        // A phrase that spans two records is no match: the text ends at its record.
        QTest::newRow("across records") << "quip Second" << QList<int>();
    }
    void searchNarrowsTheRows()
    {
        QFETCH(QString, phrase);
        QFETCH(QList<int>, records);
        const QByteArray before =
            cp1252Records({"First quip", "Second quip", "Third quip",
                           QString::fromUtf8("Un été de quip"), "Fifth quip"});
        QuipsOnRecord c(before, 1);
        QuipListModel& list = c.app->quipList;
        list.setPhrase(phrase);
        QVERIFY(searchDone(list));
        QCOMPARE(recordsOf(list), records);
        QCOMPARE(list.countText(), QString("%1 of 5").arg(records.size()));
        list.setPhrase(QString());
        QCOMPARE(list.rowCount(), 5);
        QCOMPARE(c.quipDat(), before);
    }

    // Matches are handed over as they are found, and the count says how many of how many.
    void aLargeCollectionStreamsItsMatches()
    {
        const int count = 3 * int(QuipListSearch::kBlockRecords) + 11;
        QStringList quips;
        for (int i = 1; i <= count; ++i) quips << (i % 1000 == 7 ? "needle here" : "hay");
        QuipsOnRecord c(quipRecords(quips), 1);
        QuipListModel& list = c.app->quipList;
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        list.setPhrase("NEEDLE");
        QVERIFY(searchDone(list));
        QList<int> expected;
        for (int i = 1; i <= count; ++i)
            if (i % 1000 == 7) expected << i;
        QCOMPARE(recordsOf(list), expected);
        QVERIFY(inserted.size() >= 1);
        QCOMPARE(list.countText(), QString("%1 of %2").arg(expected.size()).arg("12,299"));
    }

    // A new key cancels the running search: its worker stops at the next block, its matches
    // never reach the rows, and only the new search's do.
    void aNewPhraseCancelsTheRunningSearch()
    {
        const int count = 8 * int(QuipListSearch::kBlockRecords);
        QStringList quips;
        for (int i = 1; i <= count; ++i) quips << (i == count - 3 ? "apple pie" : "apple");
        QuipsOnRecord c(quipRecords(quips), 1);
        QuipListModel& list = c.app->quipList;
        QuipListSearch& search = list.search();

        QSemaphore reached;
        QSemaphore go;
        std::atomic<int> firstBlocks{0};
        std::atomic<quint64> firstSearch{0};
        search.afterBlock = [&](quint64 number, qint64) {
            if (firstSearch == 0) firstSearch = number;
            if (number != firstSearch) return;
            if (++firstBlocks == 1) {
                reached.release();
                go.acquire();
            }
        };
        QSignalSpy finished(&search, &QuipListSearch::finished);
        list.setPhrase("apple");
        QVERIFY(reached.tryAcquire(1, 20000));
        search.requestCancel();
        go.release();
        list.setPhrase("apple p");  // waits for the first worker, then starts anew
        QVERIFY(searchDone(list));
        QCOMPARE(firstBlocks.load(), 1);
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.at(0).at(0).toULongLong() != firstSearch.load());
        QCOMPARE(recordsOf(list), QList<int>({count - 3}));
    }

    // A rewrite of quip.dat first stops the search that reads it; the list then reads the new
    // collection, and the search runs again over it.
    void aDeletionStopsTheSearchAndSearchesAgain()
    {
        QStringList quips;
        for (int i = 1; i <= 2 * int(QuipListSearch::kBlockRecords); ++i)
            quips << QString("quip %1").arg(i);
        QuipsOnRecord c(quipRecords(quips), 2);
        QuipListModel& list = c.app->quipList;
        bool runningAtReplace = true;
        c.app->quips.addReplaceListener([&](bool replacing) {
            if (replacing) runningAtReplace = list.searching();
        });
        list.setPhrase("quip 1");
        QVERIFY(c.app->commands.trigger(Command::mnuDelete));  // record 2 goes; answered Yes
        QVERIFY(!runningAtReplace);
        QVERIFY(searchDone(list));
        QCoreApplication::processEvents();
        QVERIFY(searchDone(list));
        // Records after the second moved up one: "quip 10" is record 9 now.
        QCOMPARE(list.recordAt(0), 1);
        QCOMPARE(list.index(1, 1).data().toString(), QString("quip 10"));
        QCOMPARE(list.recordAt(1), 9);
        QCOMPARE(list.totalCount(), qint64(quips.size() - 1));
    }

    // Several records go in one rewrite after one question that names how many and shows the
    // first; the record on show stays on show, or the one after it when it went.
    void deleteSeveral_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("question");
        QTest::newRow("two around the one on show")
            << 3 << QList<int>({3, 1}) << QStringList({"First quip", "Third quip", "Fifth quip"})
            << 2 << "Delete these 2 quips?\n\nThe first, record 2: Second quip";
        QTest::newRow("the one on show among them")
            << 3 << QList<int>({2, 3}) << QStringList({"First quip", "Second quip", "Fifth quip"})
            << 3 << "Delete these 2 quips?\n\nThe first, record 3: Third quip";
        QTest::newRow("one") << 1 << QList<int>({4})
                             << QStringList(
                                    {"First quip", "Second quip", "Third quip", "Fourth quip"})
                             << 1 << "Delete this quip?\n\nRecord 5: Fifth quip";
        QTest::newRow("the last ones, with the one on show")
            << 5 << QList<int>({3, 4}) << QStringList({"First quip", "Second quip", "Third quip"})
            << 3 << "Delete these 2 quips?\n\nThe first, record 4: Fourth quip";
        QTest::newRow("all") << 2 << QList<int>({0, 1, 2, 3, 4}) << QStringList() << 1
                             << "Delete these 5 quips?\n\nThe first, record 1: First quip";
    }
    void deleteSeveral()
    {
        QFETCH(int, current);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, after);
        QFETCH(int, shown);
        QFETCH(QString, question);
        QuipsOnRecord c(quipRecords(kFive), current);
        QuipListModel& list = c.app->quipList;
        c.p.dialogs.messages.clear();
        QVERIFY(list.deleteRows(std::vector<int>(rows.begin(), rows.end())));
        QCOMPARE(c.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(c.p.dialogs.messages[0].text, question);
        QCOMPARE(c.p.dialogs.messages[0].style, MsgStyle::YesNo | MsgStyle::Question);
        QCOMPARE(c.quipDat(), quipRecords(after));
        QVERIFY(!QFileInfo::exists(c.p.file("quip.tmp")));
        QCOMPARE(c.app->quips.gLastRecord, std::max<int>(1, int(after.size())));
        QCOMPARE(c.app->quips.gCurrentRecord, shown);
        QCOMPARE(c.app->quipBox.text(), after.isEmpty() ? QString() : after[shown - 1]);
        QCOMPARE(c.app->window.caption(),
                 CurrentQuip::recordCaption(shown, std::max<int>(1, int(after.size()))));
        QCoreApplication::processEvents();
        QCOMPARE(list.rowCount(), std::max<int>(1, int(after.size())));
        if (!after.isEmpty()) QCOMPARE(list.index(0, 1).data().toString(), after[0]);
    }

    // No changes the collection not at all; an edit in the box stays in the box.
    void deleteSeveralAnsweredNo()
    {
        QuipsOnRecord c(quipRecords(kFive), 2);
        c.app->quipBox.setText("edited, unsaved");
        c.p.dialogs.messageAnswers.push_back(MsgResult::No);
        QVERIFY(!c.app->quipList.deleteRows({0, 2}));
        QCOMPARE(c.quipDat(), quipRecords(kFive));
        QCOMPARE(c.app->quips.gLastRecord, 5);
        QCOMPARE(c.app->quipBox.text(), QString("edited, unsaved"));
    }

    // Runs that cross the copy blocks come through whole.
    void deleteSeveralInALargeCollection()
    {
        const int block = int(CollectionRewrite::kBlockRecords);
        const int count = 2 * block + 5;
        QStringList quips;
        for (int i = 1; i <= count; ++i) quips << QString("quip number %1").arg(i);
        QuipsOnRecord c(quipRecords(quips), 1);
        const std::vector<int32_t> gone = {1, block, block + 1, 2 * block + 5};
        QVERIFY(c.app->editor.deleteRecords({gone.rbegin(), gone.rend()}));
        QStringList expected;
        for (int i = 1; i <= count; ++i)
            if (std::find(gone.begin(), gone.end(), i) == gone.end()) expected << quips[i - 1];
        QCOMPARE(c.quipDat(), quipRecords(expected));
        QCOMPARE(c.app->quips.gLastRecord, count - 4);
    }

    // A failed rewrite leaves the collection as it was and says so once.
    void deleteSeveralWhenQuipTmpCannotGo()
    {
        QuipsOnRecord c(quipRecords(kFive), 1);
        QVERIFY(QDir(c.p.programDir()).mkpath("quip.tmp/inside"));
        c.p.dialogs.messages.clear();
        QVERIFY(!c.app->quipList.deleteRows({1, 3}));
        QCOMPARE(c.quipDat(), quipRecords(kFive));
        QCOMPARE(c.p.dialogs.messages.size(), size_t(2));
        QVERIFY2(c.p.dialogs.messages[1].text.startsWith("The 2 records were not deleted"),
                 qPrintable(c.p.dialogs.messages[1].text));
        QCOMPARE(c.app->quips.gLastRecord, 5);
    }

    // An edit in place is stored as the quip box stores it; what the quip box refuses is refused
    // with the beep, and nothing is written. Only the edited record changes.
    void editInPlace_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("another record") << 1 << 3 << "A new fourth" << true;
        QTest::newRow("the record on show") << 2 << 1 << "A new second" << true;
        QTest::newRow("a line break") << 1 << 2 << "two\r\nlines" << true;
        QTest::newRow("250 stored characters") << 1 << 2 << QString(248, 'a') + "\r\n" << true;
        QTest::newRow("251 stored characters") << 1 << 2 << QString(249, 'a') + "\r\nb" << false;
        QTest::newRow("Windows-1252 lacks it") << 1 << 2 << QString::fromUtf8("ko\u0101n") << false;
    }
    void editInPlace()
    {
        QFETCH(int, current);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QuipsOnRecord c(quipRecords(kFive), current);
        QuipListModel& list = c.app->quipList;
        QCOMPARE(list.setData(list.index(row, 1), text), accepted);
        QStringList expected = kFive;
        if (accepted) expected[row] = text;
        QCOMPARE(c.quipDat(), cp1252Records(expected));
        QCOMPARE(c.p.dialogs.beeps, accepted ? 0 : 1);
        QCOMPARE(list.index(row, 1).data(Qt::EditRole).toString(), expected[row]);
        QCOMPARE(c.app->quipBox.text(), expected[current - 1]);
        QCOMPARE(c.app->quips.gCurrentRecord, current);
    }

    // Enter or a double-click: the quip box is saved first, then the record is on show.
    void makeCurrentSavesTheBoxFirst()
    {
        QuipsOnRecord c(quipRecords(kFive), 1);
        c.app->quipBox.setText("edited first");
        QuipListModel& list = c.app->quipList;
        list.setPhrase("fourth");
        QVERIFY(searchDone(list));
        list.makeCurrent(0);
        QCOMPARE(c.app->quips.gCurrentRecord, 4);
        QCOMPARE(c.app->quipBox.text(), QString("Fourth quip"));
        QCOMPARE(c.app->window.caption(), CurrentQuip::recordCaption(4, 5));
        QStringList expected = kFive;
        expected[0] = "edited first";
        QCOMPARE(c.quipDat(), quipRecords(expected));
    }

    // "Add": a new empty record at the end, on show, as Add New makes it; the list grows.
    void addAppendsAsAddNew()
    {
        QuipsOnRecord c(quipRecords(kFive), 2);
        QuipListModel& list = c.app->quipList;
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QCOMPARE(list.addQuip(), 5);
        QCOMPARE(list.rowCount(), 6);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(c.app->quips.gCurrentRecord, 6);
        QCOMPARE(c.quipDat(), quipRecords(kFive) + QByteArray(250, ' '));
        QCOMPARE(c.app->window.caption(), CurrentQuip::recordCaption(6, 6));
    }

    // A change made elsewhere (the main window's Add New and Delete, an import) reaches the
    // rows: no stale row, no stale count.
    void changesElsewhereReachTheRows()
    {
        QuipsOnRecord c(quipRecords(kFive), 5);
        QuipListModel& list = c.app->quipList;
        QVERIFY(c.app->commands.trigger(Command::mnuAddNew));
        QCOMPARE(list.rowCount(), 6);
        c.app->quipBox.setText("typed into the new one");
        QCOMPARE(list.index(5, 1).data().toString(), QString("typed into the new one"));
        QVERIFY(c.app->commands.trigger(Command::mnuBeginning));
        QCOMPARE(list.index(5, 1).data().toString(), QString("typed into the new one"));
        QVERIFY(c.app->commands.trigger(Command::mnuDelete));
        QCoreApplication::processEvents();
        QCOMPARE(list.rowCount(), 5);
        QCOMPARE(list.index(0, 1).data().toString(), QString("Second quip"));
        QCOMPARE(list.index(4, 1).data().toString(), QString("typed into the new one"));
    }
};

QTEST_GUILESS_MAIN(QuipListTest)

#include "tst_quiplist.moc"
