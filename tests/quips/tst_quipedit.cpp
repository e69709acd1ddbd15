#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cerrno>
#include <cstring>

#include "application/Application.h"
#include "platform/DiskFiles.h"
#include "quips/CollectionRewrite.h"
#include "quips/FileSizeLimit.h"
#include "support/FakePlatform.h"
#include "support/KillPoint.h"
#include "support/QuipsOnRecord.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

const QStringList kFive = {"First quip", "Second quip", "Third quip", "Fourth quip", "Fifth quip"};

// A collection opened and showing one record, as the program has it after start-up.
struct Collection : QuipsOnRecord {
    using QuipsOnRecord::QuipsOnRecord;
    QByteArray bytes() const { return quipDat(); }
    QString tmp() const { return p.file("quip.tmp"); }
};

QString caption(int current, int last)
{
    return CurrentQuip::recordCaption(current, last);
}

}  // namespace

class QuipEditTest : public QObject {
    Q_OBJECT

private slots:
    void deleteRecord_data()
    {
        QTest::addColumn<QStringList>("quips");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("edit");  // typed into the box before Delete; empty for none
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("shownText");

        QTest::newRow("3 of 5") << kFive << 3 << ""
                                << quipRecords(
                                       {"First quip", "Second quip", "Fourth quip", "Fifth quip"})
                                << 3 << "Fourth quip";
        QTest::newRow("5 of 5") << kFive << 5 << ""
                                << quipRecords(
                                       {"First quip", "Second quip", "Third quip", "Fourth quip"})
                                << 4 << "Fourth quip";
        QTest::newRow("1 of 5") << kFive << 1 << ""
                                << quipRecords(
                                       {"Second quip", "Third quip", "Fourth quip", "Fifth quip"})
                                << 1 << "Second quip";
        QTest::newRow("the only record")
            << QStringList{"alone"} << 1 << "" << QByteArray() << 1 << "";
        // The edit is saved into record 3 first and then leaves with it.
        QTest::newRow("an edit to the deleted record")
            << kFive << 3 << "edited"
            << quipRecords({"First quip", "Second quip", "Fourth quip", "Fifth quip"}) << 3
            << "Fourth quip";
        QTest::newRow("an edit to the only record")
            << QStringList{"alone"} << 1 << "edited" << QByteArray() << 1 << "";
    }
    void deleteRecord()
    {
        QFETCH(QStringList, quips);
        QFETCH(int, record);
        QFETCH(QString, edit);
        QFETCH(QByteArray, after);
        QFETCH(int, shown);
        QFETCH(QString, shownText);

        Collection c(quipRecords(quips), record);
        if (!edit.isEmpty()) c.app->quipBox.setText(edit);
        QSignalSpy focus(&c.app->quipBox, &QuipBox::focusRequested);
        QVERIFY(c.app->commands.trigger(Command::mnuDelete));

        QCOMPARE(c.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(c.p.dialogs.messages[0].text, QString("Delete this record?"));
        QCOMPARE(c.p.dialogs.messages[0].style, MsgStyle::YesNo);
        QCOMPARE(c.p.dialogs.messages[0].title, QString());  // the application's title
        QCOMPARE(c.bytes(), after);
        QCOMPARE(c.app->quips.gLastRecord, std::max(1, int(quips.size()) - 1));
        QCOMPARE(c.app->quips.gCurrentRecord, shown);
        QCOMPARE(c.app->quipBox.text(), shownText);
        QCOMPARE(c.app->window.caption(), caption(shown, c.app->quips.gLastRecord));
        QVERIFY(!QFileInfo::exists(c.tmp()));
        QVERIFY(c.app->quips.isOpen());
        QCOMPARE(focus.count(), 0);

        // The file that is open now is the new collection: a save lands in it.
        c.app->quipBox.setText("saved after");
        c.app->quips.SaveCurrentRecord();
        QCOMPARE(c.bytes().mid((shown - 1) * 250, 250),
                 QByteArray("saved after").leftJustified(250));
    }

    void theNewCollectionKeepsThePermissions()
    {
        Collection c(quipRecords(kFive), 3);
        const auto privateFile =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QVERIFY(QFile::setPermissions(c.p.file("quip.dat"), privateFile));
        QVERIFY(c.app->commands.trigger(Command::mnuDelete));
        QCOMPARE(c.bytes(),
                 quipRecords({"First quip", "Second quip", "Fourth quip", "Fifth quip"}));
        QCOMPARE(QFile::permissions(c.p.file("quip.dat")), privateFile);
    }

    void answeringNoChangesNothing()
    {
        Collection c(quipRecords(kFive), 3);
        c.p.dialogs.messageAnswers = {MsgResult::No};
        c.app->quipBox.setText("unsaved edit");
        QSignalSpy focus(&c.app->quipBox, &QuipBox::focusRequested);
        const int16_t fileNum = c.app->quips.gFileNum;

        QVERIFY(c.app->commands.trigger(Command::mnuDelete));
        QCOMPARE(c.bytes(), quipRecords(kFive));  // not even the edit is saved
        QCOMPARE(c.app->quips.gLastRecord, 5);
        QCOMPARE(c.app->quips.gCurrentRecord, 3);
        QCOMPARE(c.app->quips.gFileNum, fileNum);
        QCOMPARE(c.app->quipBox.text(), QString("unsaved edit"));
        QCOMPARE(focus.count(), 1);
        QVERIFY(!QFileInfo::exists(c.tmp()));
    }

    void aLeftoverQuipTmpIsRemovedFirst()
    {
        Collection c(quipRecords(kFive), 2);
        QVERIFY(writeAll(c.tmp(), QByteArray(777, 'x')));
        QVERIFY(c.app->commands.trigger(Command::mnuDelete));
        QCOMPARE(c.bytes(), quipRecords({"First quip", "Third quip", "Fourth quip", "Fifth quip"}));
        QVERIFY(!QFileInfo::exists(c.tmp()));
        QCOMPARE(c.p.dialogs.messages.size(), size_t(1));  // the question alone
    }

    void oddLengthsCopyWholeRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("record");
        QTest::addColumn<QByteArray>("after");
        // 375 bytes count two records; the second holds 125 bytes and is copied as a whole
        // record, its missing half as spaces.
        const QByteArray half = QByteArray("second").leftJustified(125, '.');
        QTest::newRow("375 bytes, delete 1")
            << quipRecords({"first"}) + half << 1 << half.leftJustified(250, ' ');
        QTest::newRow("375 bytes, delete 2")
            << quipRecords({"first"}) + half << 2 << quipRecords({"first"});
        // 625 bytes count two records: the 125 bytes beyond them are not part of the collection.
        QTest::newRow("625 bytes, delete 1")
            << quipRecords({"first", "second"}) + half << 1 << quipRecords({"second"});
    }
    void oddLengthsCopyWholeRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, record);
        QFETCH(QByteArray, after);
        Collection c(bytes, record);
        QVERIFY(c.app->commands.trigger(Command::mnuDelete));
        QCOMPARE(c.bytes(), after);
        QCOMPARE(c.app->quips.gLastRecord, 1);
    }

    // A quip.tmp left by a killed rewrite goes when the collection is opened (under the data
    // directory's lock), not at the next Delete or Import; the collection stays as it is.
    void aLeftoverQuipTmpGoesAtTheStart()
    {
        FakePlatform p;
        const QByteArray before = quipRecords(kFive);
        QVERIFY(writeAll(p.file("quip.dat"), before));
        QVERIFY(writeAll(p.file("quip.tmp"), quipRecords({"First quip", "Sec"})));
        Application app(p.platform());
        app.quips.OpenQuip();
        QVERIFY(!QFileInfo::exists(p.file("quip.tmp")));
        QCOMPARE(readAll(p.file("quip.dat")), before);
        QCOMPARE(app.quips.gLastRecord, 5);
    }

    // Several records in one rewrite, as a list of quips deletes them: the records named go,
    // those out of range or named twice count once or not at all, the rest stay in order.
    void removeSeveralRecords()
    {
        QStringList quips;
        for (int i = 1; i <= 2 * int(CollectionRewrite::kBlockRecords) + 5; ++i)
            quips << QString("quip %1").arg(i);
        Collection c(quipRecords(quips), 1);
        const QList<int32_t> gone = {int32_t(quips.size()),
                                     3,
                                     1,
                                     3,
                                     0,
                                     int32_t(quips.size()) + 1,
                                     int32_t(CollectionRewrite::kBlockRecords) + 1};
        QString failure;
        QVERIFY(CollectionRewrite::removeRecords(c.app->quips, c.tmp(), gone, &failure));
        QVERIFY(failure.isEmpty());
        QStringList expected = quips;
        expected.removeAt(quips.size() - 1);
        expected.removeAt(int(CollectionRewrite::kBlockRecords));
        expected.removeAt(2);
        expected.removeAt(0);
        QCOMPARE(c.bytes(), quipRecords(expected));
        QVERIFY(!QFileInfo::exists(c.tmp()));
        QVERIFY(c.app->quips.isOpen());
    }

    void aCollectionLargerThanACopyBlock_data()
    {
        QTest::addColumn<int>("record");
        const int blockRecords = int(CollectionRewrite::kBlockRecords);
        QTest::newRow("first") << 1;
        QTest::newRow("last of the first block") << blockRecords;
        QTest::newRow("first of the second block") << blockRecords + 1;
        QTest::newRow("last") << 2 * blockRecords + 3;
    }
    void aCollectionLargerThanACopyBlock()
    {
        QFETCH(int, record);
        const int count = 2 * int(CollectionRewrite::kBlockRecords) + 3;
        QStringList quips;
        for (int i = 1; i <= count; ++i) quips << QString("quip number %1").arg(i);
        Collection c(quipRecords(quips), record);
        QVERIFY(c.app->commands.trigger(Command::mnuDelete));
        QStringList expected = quips;
        expected.removeAt(record - 1);
        QCOMPARE(c.bytes(), quipRecords(expected));
        QCOMPARE(c.app->quips.gLastRecord, count - 1);
    }

    void whenQuipDatCannotBeReplaced_data()
    {
        QTest::addColumn<QString>("readOnly");  // "dir", "file" or "" for none
        QTest::addColumn<bool>("tmpIsADirectory");
        QTest::addColumn<QString>("detail");
        QTest::newRow("read-only directory") << "dir" << false << "quip.tmp cannot be created: ";
        QTest::newRow("read-only quip.dat") << "file" << false << "is open for reading only";
        QTest::newRow("quip.tmp is a directory") << "" << true << "quip.tmp cannot be removed: ";
    }
    void whenQuipDatCannotBeReplaced()
    {
        QFETCH(QString, readOnly);
        QFETCH(bool, tmpIsADirectory);
        QFETCH(QString, detail);

        FakePlatform p;
        const QByteArray original = quipRecords(kFive);
        QVERIFY(writeAll(p.file("quip.dat"), original));
        if (tmpIsADirectory) {
            QVERIFY(QDir(p.programDir()).mkpath("quip.tmp/inside"));
        }
        std::unique_ptr<ReadOnly> guard;
        if (readOnly == "dir") guard = std::make_unique<ReadOnly>(p.programDir());
        if (readOnly == "file") guard = std::make_unique<ReadOnly>(p.file("quip.dat"));
        if (guard && !guard->effective()) QSKIP("cannot make files read-only here");

        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.setCurrentRecord(3);
        app.current.ShowCurrentRecord();
        p.dialogs.messages.clear();
        QVERIFY(app.commands.trigger(Command::mnuDelete));

        QCOMPARE(readAll(p.file("quip.dat")), original);
        QCOMPARE(app.quips.gLastRecord, 5);
        QCOMPARE(app.quips.gCurrentRecord, 3);
        QCOMPARE(app.quipBox.text(), QString("Third quip"));
        QVERIFY(!QFileInfo(p.file("quip.tmp")).isFile());
        QVERIFY(app.quips.isOpen());
        QCOMPARE(p.dialogs.messages.size(), size_t(2));  // the question, then the failure
        const FakeDialogs::Message& failure = p.dialogs.messages[1];
        QCOMPARE(failure.style, MsgStyle::Exclamation);
        QCOMPARE(failure.title, QString());
        QVERIFY2(failure.text.startsWith("The record was not deleted, because the quip file " +
                                         p.file("quip.dat") + " cannot be replaced. "),
                 qPrintable(failure.text));
        QVERIFY2(failure.text.contains(detail), qPrintable(failure.text));
        QVERIFY2(failure.text.endsWith(". The collection is unchanged."), qPrintable(failure.text));
        // The reason is the system's, not an empty text.
        QVERIFY2(!failure.text.contains(": . "), qPrintable(failure.text));
    }

    void aCollectionThatCannotBeOpened()
    {
        FakePlatform p;
        QVERIFY(QDir(p.programDir()).mkdir("quip.dat"));
        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.setCurrentRecord(1);
        app.current.ShowCurrentRecord();
        p.dialogs.messages.clear();
        QVERIFY(app.commands.trigger(Command::mnuDelete));
        QVERIFY(
            p.dialogs.messages.back().text.contains(p.file("quip.dat") + " cannot be opened: "));
        QVERIFY(QFileInfo(p.file("quip.dat")).isDir());
        QVERIFY(!QFileInfo::exists(p.file("quip.tmp")));
        QCOMPARE(app.quips.gLastRecord, 1);

        p.dialogs.messages.clear();
        p.dialogs.promptAnswers = {QString("anything")};
        QVERIFY(app.commands.trigger(Command::mnuFind));
        QCOMPARE(p.dialogs.messages.back().text, QString("Phrase ANYTHING not found!"));
    }

    void aFailedDeletionKeepsTheSavedEdit()
    {
        FakePlatform p;
        QVERIFY(writeAll(p.file("quip.dat"), quipRecords(kFive)));
        ReadOnly dir(p.programDir());
        if (!dir.effective()) QSKIP("cannot make a directory read-only here");
        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.setCurrentRecord(2);
        app.current.ShowCurrentRecord();
        app.quipBox.setText("edited");
        QVERIFY(app.commands.trigger(Command::mnuDelete));
        // The edit was saved before the deletion began, so it outlives the failure.
        QCOMPARE(readAll(p.file("quip.dat")),
                 quipRecords({"First quip", "edited", "Third quip", "Fourth quip", "Fifth quip"}));
        QCOMPARE(app.quipBox.text(), QString("edited"));
    }

    void addNew_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("last");

        // An empty file counts one record: the box is saved as record 1, then record 2 follows.
        QTest::newRow("empty collection, box empty")
            << QByteArray() << 1 << "" << QByteArray(500, ' ') << 2;
        QTest::newRow("empty collection, box typed")
            << QByteArray() << 1 << "typed" << quipRecords({"typed", ""}) << 2;
        QTest::newRow("five, from record 2")
            << quipRecords(kFive) << 2 << "" << quipRecords(kFive) + QByteArray(250, ' ') << 6;
        QTest::newRow("five, an edit to record 2 is saved")
            << quipRecords(kFive) << 2 << "edited"
            << quipRecords({"First quip", "edited", "Third quip", "Fourth quip", "Fifth quip", ""})
            << 6;
        // A short last record (a file that is not a whole number of records) is filled up with
        // spaces before the new record: no zero bytes, and the other records as they were.
        const QByteArray half = QByteArray("second").leftJustified(125, '.');
        QTest::newRow("375 bytes, from record 1")
            << quipRecords({"first"}) + half << 1 << ""
            << quipRecords({"first"}) + half.leftJustified(250, ' ') + QByteArray(250, ' ') << 3;
        const QByteArray most = QByteArray("third").leftJustified(200, '.');
        QTest::newRow("700 bytes, from record 2")
            << quipRecords({"first", "second"}) + most << 2 << ""
            << quipRecords({"first", "second"}) + most.leftJustified(250, ' ') +
                   QByteArray(250, ' ')
            << 4;
    }
    void addNew()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, record);
        QFETCH(QString, edit);
        QFETCH(QByteArray, after);
        QFETCH(int, last);

        Collection c(before, record);
        if (!edit.isEmpty()) c.app->quipBox.setText(edit);
        QVERIFY(c.app->commands.trigger(Command::mnuAddNew));
        QCOMPARE(c.bytes(), after);
        QCOMPARE(c.app->quips.gLastRecord, last);
        QCOMPARE(c.app->quips.gCurrentRecord, last);
        QCOMPARE(c.app->quipBox.text(), QString());
        QCOMPARE(c.app->window.caption(), caption(last, last));
        QVERIFY(c.p.dialogs.messages.empty());

        // Typing nothing and moving on leaves the new record as 250 spaces on disk.
        QVERIFY(c.app->commands.trigger(Command::mnuBeginning));
        QCOMPARE(c.bytes(), after);
        QCOMPARE(c.bytes().right(250), QByteArray(250, ' '));
    }

    void addNewToAReadOnlyCollectionCountsNothing()
    {
        FakePlatform p;
        QVERIFY(writeAll(p.file("quip.dat"), quipRecords(kFive)));
        ReadOnly file(p.file("quip.dat"));
        if (!file.effective()) QSKIP("cannot make a file read-only here");
        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.setCurrentRecord(2);
        app.current.ShowCurrentRecord();
        QVERIFY(app.commands.trigger(Command::mnuAddNew));
        QCOMPARE(readAll(p.file("quip.dat")), quipRecords(kFive));
        QCOMPARE(app.quips.gLastRecord, 5);
        QCOMPARE(app.quips.gCurrentRecord, 2);
        QCOMPARE(app.quipBox.text(), QString("Second quip"));
        QCOMPARE(p.dialogs.beeps, 1);
        QCOMPARE(p.dialogs.messages.size(), size_t(1));  // "can be read but not written"
    }

    // With the disk full, Add New leaves the collection as it was: no fragment of the new record,
    // the same record count and record, the box showing that record, and a message that names
    // the file and the system's reason.
    void addNewOnAFullDisk_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("after");  // quip.dat after the failed Add New
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("shown");

        // The edit fits in place; the new record at the end does not.
        QTest::newRow("five, an edit to record 2")
            << quipRecords(kFive) << 2 << "edited"
            << quipRecords({"First quip", "edited", "Third quip", "Fourth quip", "Fifth quip"}) << 5
            << "edited";
        QTest::newRow("five, from the last")
            << quipRecords(kFive) << 5 << "" << quipRecords(kFive) << 5 << "Fifth quip";
        // Not even the box can be saved: nothing is added, and the typed text stays in the box,
        // where the user can still copy it, rather than being thrown away.
        QTest::newRow("empty collection, box typed")
            << QByteArray() << 1 << "typed" << QByteArray() << 1 << "typed";
    }
    void addNewOnAFullDisk()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, record);
        QFETCH(QString, edit);
        QFETCH(QByteArray, after);
        QFETCH(int, last);
        QFETCH(QString, shown);

        Collection c(before, record);
        if (!edit.isEmpty()) c.app->quipBox.setText(edit);
        {
            // Room for 96 bytes more: a record written piecemeal would leave a fragment.
            FileSizeLimit full(before.size() + 96);
            if (!full.effective()) QSKIP("cannot lower the file size limit here");
            QVERIFY(c.app->commands.trigger(Command::mnuAddNew));
        }
        QCOMPARE(c.bytes(), after);
        QCOMPARE(c.app->quips.gLastRecord, last);
        QCOMPARE(c.app->quips.gCurrentRecord, record);
        QCOMPARE(c.app->quipBox.text(), shown);
        QCOMPARE(c.app->window.caption(), caption(record, last));
        QCOMPARE(c.p.dialogs.beeps, 1);
        QCOMPARE(c.p.dialogs.messages.size(), size_t(1));
        const QString text = c.p.dialogs.messages[0].text;
        QVERIFY2(text.contains(c.p.file("quip.dat")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(text));

        // With room again, what is typed next lands in the record on show, and nowhere else.
        c.app->quipBox.setText("typed later");
        QVERIFY(c.app->commands.trigger(Command::mnuAddNew));
        QByteArray expected = after.leftJustified(last * 250, ' ');
        expected.replace((record - 1) * 250, 250, QByteArray("typed later").leftJustified(250));
        QCOMPARE(c.bytes(), expected + QByteArray(250, ' '));
        QCOMPARE(c.app->quips.gLastRecord, last + 1);
    }

    // A quip.dat that is a symbolic link stays one: the deletion replaces the file it points to,
    // with the new collection written beside that file.
    void deleteThroughASymbolicLink_data()
    {
        QTest::addColumn<QString>("target");  // the link's text, relative to the program directory
        QTest::addColumn<bool>("chain");      // through a second link
        QTest::newRow("relative") << "real/quips.dat" << false;
        QTest::newRow("absolute") << "" << false;
        QTest::newRow("a link to a link") << "real/quips.dat" << true;
    }
    void deleteThroughASymbolicLink()
    {
        QFETCH(QString, target);
        QFETCH(bool, chain);
        FakePlatform p;
        QVERIFY(QDir(p.programDir()).mkdir("real"));
        const QString real = p.file("real/quips.dat");
        QVERIFY(writeAll(real, quipRecords(kFive)));
        const QString linkText = target.isEmpty() ? real : target;
        if (chain) {
            QVERIFY(QFile::link(linkText, p.file("middle")));
            QVERIFY(QFile::link("middle", p.file("quip.dat")));
        } else {
            QVERIFY(QFile::link(linkText, p.file("quip.dat")));
        }

        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.setCurrentRecord(3);
        app.current.ShowCurrentRecord();
        QVERIFY(app.commands.trigger(Command::mnuDelete));

        QCOMPARE(p.dialogs.messages.size(), size_t(1));  // the question alone
        QVERIFY(QFileInfo(p.file("quip.dat")).isSymLink());
        QCOMPARE(QFileInfo(p.file("quip.dat")).symLinkTarget(),
                 QFileInfo(chain ? p.file("middle") : real).absoluteFilePath());
        const QByteArray four =
            quipRecords({"First quip", "Second quip", "Fourth quip", "Fifth quip"});
        QCOMPARE(readAll(real), four);
        QVERIFY(!QFileInfo::exists(p.file("quip.tmp")));
        QVERIFY(!QFileInfo::exists(p.file("real/quip.tmp")));
        QCOMPARE(app.quipBox.text(), QString("Fourth quip"));

        // The file open now is the real one: later saves reach it.
        app.quipBox.setText("saved after");
        app.quips.SaveCurrentRecord();
        QCOMPARE(readAll(real).mid(500, 250), QByteArray("saved after").leftJustified(250));
    }

    void replaceFileReplacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("new");
        const QString to = dir.filePath("old");
        QVERIFY(writeAll(from, "new bytes"));
        QVERIFY(writeAll(to, "old bytes, longer"));
        QString reason;
        QVERIFY(replaceFile(from, to, &reason));
        QCOMPARE(readAll(to), QByteArray("new bytes"));
        QVERIFY(!QFileInfo::exists(from));

        // A target that cannot be replaced: a directory that holds a file.
        QVERIFY(writeAll(from, "again"));
        QVERIFY(QDir(dir.path()).mkpath("full/inside"));
        QVERIFY(!replaceFile(from, dir.filePath("full"), &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(readAll(from), QByteArray("again"));
    }

    // A process that keeps deleting is killed at many moments; after every kill quip.dat is one
    // of the collections the deletions pass through, byte for byte, and the next deletion
    // removes whatever quip.tmp the killed one left. The quip list's deletion of several records
    // at once goes through the same rewrite.
    void aKilledDeletionLeavesTheOldOrTheNewCollection_data()
    {
        QTest::addColumn<int>("perDeletion");  // records each deletion removes
        QTest::newRow("Delete") << 1;
        QTest::newRow("two at once, from the quip list") << 2;
    }
    void aKilledDeletionLeavesTheOldOrTheNewCollection()
    {
        QFETCH(int, perDeletion);
        constexpr int kRecords = 20000;  // 5 MB: a deletion takes long enough to be hit inside
        constexpr int kRecord = 100;     // the record the child deletes, again and again
        QStringList quips;
        for (int i = 1; i <= kRecords; ++i)
            quips << QString("quip %1 ").arg(i).leftJustified(20 + i % 200, QChar('a' + i % 26));
        const QByteArray original = quipRecords(quips);

        FakePlatform p;
        QVERIFY(writeAll(p.file("quip.dat"), original));
        // After k deletions of record kRecord: the records before it, then those from kRecord + k.
        auto deletionsIn = [&](const QByteArray& bytes) -> int {
            if (bytes.size() % 250 != 0) return -1;
            const int k = kRecords - int(bytes.size() / 250);
            if (k < 0) return -1;
            const qint64 head = qint64(kRecord - 1) * 250;
            if (bytes.left(head) != original.left(head)) return -1;
            if (bytes.mid(head) != original.mid(head + qint64(k) * 250)) return -1;
            return k;
        };

        int deleted = 0;
        constexpr int kRounds = 40;
        for (int round = 0; round < kRounds; ++round) {
            if (!kKillPointsSupported) QSKIP("kill points need /proc");
            QProcess child;
            child.start(QStringLiteral(WITTLET_DELETE_CHILD),
                        {p.programDir(), QString::number(kRecord), QString::number(kRecords),
                         QString::number(perDeletion)});
            QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
            while (!child.canReadLine())
                QVERIFY2(child.waitForReadyRead(10000), "the child did not open the collection");
            QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
            // Frozen and killed inside a deletion once its new collection has reached a tenth,
            // two tenths, … of what a deletion writes (less than the next deletions write too).
            const qint64 writes = qint64(kRecords - deleted - perDeletion) * 250;
            QString why;
            QVERIFY2(killInsideWrite(child, p.programDir(), anyFileBut("quip.dat"),
                                     writes * (round % 10 + 1) / 11, &why),
                     qPrintable(why));

            const int k = deletionsIn(readAll(p.file("quip.dat")));
            QVERIFY2(k >= deleted, qPrintable(QString("round %1: quip.dat is neither the old nor "
                                                      "a new collection")
                                                  .arg(round)));
            deleted = k;
        }
        qInfo("%d kills inside a deletion, %d records deleted", kRounds, deleted);
        QVERIFY(deleted < kRecords - kRecord);

        // A deletion after the last kill removes the leftover and goes on from where quip.dat is.
        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.setCurrentRecord(kRecord);
        app.current.ShowCurrentRecord();
        QVERIFY(app.commands.trigger(Command::mnuDelete));
        QCOMPARE(deletionsIn(readAll(p.file("quip.dat"))), deleted + 1);
        QVERIFY(!QFileInfo::exists(p.file("quip.tmp")));
    }
};

QTEST_GUILESS_MAIN(QuipEditTest)

#include "tst_quipedit.moc"
