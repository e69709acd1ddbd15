// The quip box's unsaved edit as a draft beside the collection: written shortly after the last
// key, gone when the edit is stored or dropped, and put back into the box at the next start
// after a crash. The draft's timer is waited for through its own state, never the clock.

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/QuipsOnRecord.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

const QStringList kThree = {"First quip", "  Second quip  ", "Third quip"};

QString draftPath(const FakePlatform& p)
{
    return p.file(QStringLiteral("quip.draft"));
}

QJsonObject draftOf(const FakePlatform& p)
{
    return QJsonDocument::fromJson(readAll(draftPath(p))).object();
}

// A draft as a run that was killed leaves it: the record, what that record held, the text.
QByteArray draftFile(int record, const QString& stored, const QString& text)
{
    return QJsonDocument(QJsonObject{{"record", record}, {"stored", stored}, {"text", text}})
        .toJson();
}

// A program directory with three quips and a signature file, started as the window starts.
struct Started {
    FakePlatform p;
    std::unique_ptr<Application> app;
    explicit Started(const QByteArray& draft = QByteArray(),
                     const QByteArray& quipDat = quipRecords(kThree))
    {
        p.defineSignatureFile();
        writeAll(p.file("quip.dat"), quipDat);
        if (!draft.isNull()) writeAll(draftPath(p), draft);
        app = std::make_unique<Application>(p.platform());
        app->startUp();
    }
    QByteArray quipDat() const { return readAll(p.file("quip.dat")); }
};

}  // namespace

class QuipDraftTest : public QObject {
    Q_OBJECT

private slots:
    void anEditIsKeptAsADraft()
    {
        QuipsOnRecord c(quipRecords(kThree), 2);
        c.app->quipBox.setText("Second quip, chang");
        c.app->quipBox.setText("Second quip, changed");
        QVERIFY(c.app->quipDraft.timer().isActive());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(draftPath(c.p)), 30000);
        const QJsonObject draft = draftOf(c.p);
        QCOMPARE(draft.value("record").toInt(), 2);
        QCOMPARE(draft.value("text").toString(), QString("Second quip, changed"));
        QCOMPARE(draft.value("stored").toString(), QString("Second quip"));
        // The edit is not stored: the collection is as it was, byte for byte.
        QCOMPARE(c.quipDat(), quipRecords(kThree));
        QCOMPARE(c.app->quipBox.text(), QString("Second quip, changed"));
        QVERIFY(c.p.dialogs.messages.empty());
    }

    // The draft goes when the edit is stored (a move away, Add New, a write of the signature)
    // or dropped (a random pick), and when the box is typed back to what is stored.
    void theDraftGoesWithTheEdit_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("quipDat");
        const QByteArray stored = quipRecords({"First quip", "edited", "Third quip"});
        QTest::newRow("Next stores it") << "next" << stored;
        QTest::newRow("Add New stores it") << "add" << stored + QByteArray(250, ' ');
        QTest::newRow("Write to Sig file and Exit stores it") << "write and exit" << stored;
        QTest::newRow("Random Quip drops it") << "random" << quipRecords(kThree);
        QTest::newRow("typed back") << "typed back" << quipRecords(kThree);
    }
    void theDraftGoesWithTheEdit()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, quipDat);
        QuipsOnRecord c(quipRecords(kThree), 2, [](Application& a) {
            a.sig.gSigFilePath = withTrailingSeparator(a.platform.programDir);
            a.sig.gSigFileName = QStringLiteral("sig.txt");
        });
        c.app->quipBox.setText("edited");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(draftPath(c.p)), 30000);

        if (action == "next")
            QVERIFY(c.app->commands.trigger(Command::mnuNext));
        else if (action == "add")
            QVERIFY(c.app->commands.trigger(Command::mnuAddNew));
        else if (action == "write and exit")
            QVERIFY(c.app->commands.trigger(Command::mnuWriteSigExit));
        else if (action == "random")
            QVERIFY(c.app->commands.trigger(Command::mnuRandomQuip));
        else
            c.app->quipBox.setText("Second quip");
        QVERIFY(!QFileInfo::exists(draftPath(c.p)));
        QTRY_VERIFY_WITH_TIMEOUT(!c.app->quipDraft.timer().isActive(), 30000);
        QVERIFY(!QFileInfo::exists(draftPath(c.p)));
        QCOMPARE(c.quipDat(), quipDat);
    }

    // An edit that cannot be stored when the program ends (quip.dat became read-only) is kept
    // as a draft at once, without waiting for the timer.
    void anEditThatCannotBeStoredIsKeptAtTheEnd()
    {
        QuipsOnRecord c(quipRecords(kThree), 2);
        c.app->quipBox.setText("not stored");
        ReadOnly file(c.p.file("quip.dat"));
        if (!file.effective()) QSKIP("cannot make a file read-only here");
        c.app->quips.OpenQuip();  // opened again, for reading only
        c.app->ShutDown();
        QVERIFY(QFileInfo::exists(draftPath(c.p)));
        QCOMPARE(draftOf(c.p).value("text").toString(), QString("not stored"));
        QCOMPARE(c.quipDat(), quipRecords(kThree));
    }

    // At the start after a crash the draft's text is back in the box, an unsaved edit of its
    // record, and the user is told; nothing is stored before the user moves on, and the other
    // records stay byte for byte.
    void aDraftComesBackAtTheNextStart()
    {
        Started s(draftFile(2, "Second quip", "Second quip, changed"));
        QCOMPARE(s.app->quips.gCurrentRecord, 2);
        QCOMPARE(s.app->quipBox.text(), QString("Second quip, changed"));
        QVERIFY(s.app->quipBox.edited());
        QCOMPARE(s.app->window.caption(), CurrentQuip::recordCaption(2, 3));
        QCOMPARE(s.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(s.p.dialogs.messages[0].style, MsgStyle::Information);
        QVERIFY(s.p.dialogs.messages[0].text.contains("record 2"));
        QCOMPARE(s.quipDat(), quipRecords(kThree));
        QVERIFY(QFileInfo::exists(draftPath(s.p)));  // still unsaved

        s.app->ShutDown();
        QCOMPARE(s.quipDat(), quipRecords({"First quip", "Second quip, changed", "Third quip"}));
        QVERIFY(!QFileInfo::exists(draftPath(s.p)));
    }

    // The collection changed between the crash and the start (another quip where the edit
    // began, or fewer records): the text goes into a new record at the end, and no quip is
    // written over.
    void aDraftWhoseRecordChangedGoesToANewRecord_data()
    {
        QTest::addColumn<QByteArray>("quipDat");
        QTest::newRow("another quip there") << quipRecords({"First quip", "Other", "Third quip"});
        QTest::newRow("fewer records") << quipRecords({"First quip"});
    }
    void aDraftWhoseRecordChangedGoesToANewRecord()
    {
        QFETCH(QByteArray, quipDat);
        Started s(draftFile(2, "Second quip", "Second quip, changed"), quipDat);
        const int added = int(quipDat.size() / 250) + 1;
        QCOMPARE(s.app->quips.gLastRecord, added);
        QCOMPARE(s.app->quips.gCurrentRecord, added);
        QCOMPARE(s.app->quipBox.text(), QString("Second quip, changed"));
        QVERIFY(s.app->quipBox.edited());
        QCOMPARE(s.p.dialogs.messages.size(), size_t(1));
        QVERIFY(s.p.dialogs.messages[0].text.contains(QString("new record, %1").arg(added)));
        QCOMPARE(s.quipDat(), quipDat + QByteArray(250, ' '));

        s.app->ShutDown();
        QCOMPARE(s.quipDat(), quipDat + quipRecords({"Second quip, changed"}));
    }

    // No draft, or a file there that is no draft of ours: the start is as ever, nothing is told,
    // and a file that is no draft goes with the first store.
    void noDraftNothingTold_data()
    {
        QTest::addColumn<QByteArray>("draft");
        QTest::newRow("no draft") << QByteArray();
        QTest::newRow("not a draft") << QByteArray("garbage");
        QTest::newRow("no record") << draftFile(0, "x", "y");
    }
    void noDraftNothingTold()
    {
        QFETCH(QByteArray, draft);
        Started s(draft);
        QVERIFY(s.p.dialogs.messages.empty());
        QVERIFY(!s.app->quipBox.edited());
        QCOMPARE(s.quipDat(), quipRecords(kThree));
        QVERIFY(s.app->commands.trigger(Command::mnuNext));
        QVERIFY(!QFileInfo::exists(draftPath(s.p)));
    }
};

QTEST_GUILESS_MAIN(QuipDraftTest)
#include "tst_quipdraft.moc"
