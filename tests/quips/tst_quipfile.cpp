#include <sys/resource.h>
#include <QtTest>

#include "app/Application.h"
#include "platform/Cp1252.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

class QuipFileTest : public QObject {
    Q_OBJECT

private slots:
    void recordCountRoundsHalvesToEven_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("records");
        QTest::newRow("empty") << qint64(0) << 1;
        QTest::newRow("124") << qint64(124) << 1;
        QTest::newRow("125") << qint64(125) << 1;
        QTest::newRow("126") << qint64(126) << 1;
        QTest::newRow("250") << qint64(250) << 1;
        QTest::newRow("375") << qint64(375) << 2;
        QTest::newRow("625") << qint64(625) << 2;
        QTest::newRow("875") << qint64(875) << 4;
        QTest::newRow("million") << qint64(250000000) << 1000000;
    }
    void recordCountRoundsHalvesToEven()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, records);
        FakePlatform p;
        QFile f(p.file("quip.dat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(bytes));
        f.close();
        Application app(p.platform());
        app.quips.OpenQuip();
        QCOMPARE(app.quips.gLastRecord, records);
        QCOMPARE(QFileInfo(p.file("quip.dat")).size(), bytes);  // opening changes nothing
    }

    void missingFileIsCreatedEmptyAndCountsOne()
    {
        FakePlatform p;
        Application app(p.platform());
        app.quips.OpenQuip();
        QVERIFY(QFile::exists(p.file("quip.dat")));
        QCOMPARE(QFileInfo(p.file("quip.dat")).size(), 0);
        QCOMPARE(app.quips.gLastRecord, 1);
        QCOMPARE(app.quips.gRecordLen, 250);
        QVERIFY(p.dialogs.messages.empty());
    }

    void saveWritesAWholeRecordAndExtendsTheFile()
    {
        FakePlatform p;
        QVERIFY(writeAll(p.file("quip.dat"), quipRecords({"one", "two"})));
        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.gCurrentRecord = 4;
        app.quipBox.setText("  four  ");
        app.quips.SaveCurrentRecord();
        const QByteArray bytes = readAll(p.file("quip.dat"));
        QCOMPARE(bytes.size(), 1000);
        QCOMPARE(bytes.mid(750), QByteArray("  four").leftJustified(250, ' '));
        // Saving the same record twice leaves the same bytes.
        app.quips.SaveCurrentRecord();
        QCOMPARE(readAll(p.file("quip.dat")), bytes);
    }

    void aQuipOf250CharactersFillsItsRecord()
    {
        FakePlatform p;
        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.gCurrentRecord = 1;
        const QString full(250, QLatin1Char('x'));
        app.quipBox.setText(full + "overflow");
        app.quips.SaveCurrentRecord();
        QCOMPARE(readAll(p.file("quip.dat")), QByteArray(250, 'x'));
    }

    void lineBreaksAreStoredAsCrLf()
    {
        FakePlatform p;
        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.gCurrentRecord = 1;
        app.quipBox.setText(QuipBox::toStored("first\nsecond"));
        app.quips.SaveCurrentRecord();
        QCOMPARE(readAll(p.file("quip.dat")),
                 QByteArray("first\r\nsecond").leftJustified(250, ' '));
    }

    void everyByteValueReadsAndWritesBackUnchanged()
    {
        FakePlatform p;
        // Records that do not begin with a space, so the display keeps every byte.
        QByteArray records;
        for (int i = 0; i < 250; ++i) records.append(char(i));
        QByteArray second;
        for (int i = 250; i < 256; ++i) second.append(char(i));
        second.append(QByteArray(200, '\x80'));
        second.append(QByteArray("\x81\x8d\x8f\x90\x9d", 5));
        records += second.leftJustified(250, '!');
        QVERIFY(writeAll(p.file("quip.dat"), records));

        Application app(p.platform());
        app.quips.OpenQuip();
        for (int record : {1, 2}) {
            app.quips.gCurrentRecord = record;
            app.current.ShowCurrentRecord();
            app.quips.SaveCurrentRecord();
        }
        QCOMPARE(readAll(p.file("quip.dat")), records);
    }

    void readingBeyondTheEndGivesAnEmptyQuip()
    {
        FakePlatform p;
        QVERIFY(writeAll(p.file("quip.dat"), QByteArray("short")));
        Application app(p.platform());
        app.quips.OpenQuip();
        QCOMPARE(app.quips.readRecord(1), QString("short").leftJustified(250));
        QCOMPARE(app.quips.readRecord(7), QString(250, QLatin1Char(' ')));
    }

    void aDirectoryNamedQuipDatIsReportedByName()
    {
        FakePlatform p;
        QVERIFY(QDir(p.programDir()).mkdir("quip.dat"));
        Application app(p.platform());
        app.quips.OpenQuip();
        QCOMPARE(app.quips.gLastRecord, 1);
        QVERIFY(!p.dialogs.messages.empty());
        QVERIFY(p.dialogs.messages[0].text.contains(p.file("quip.dat")));
        // Later record operations neither crash nor pile up messages.
        app.quips.gCurrentRecord = 1;
        app.current.ShowCurrentRecord();
        app.quips.SaveCurrentRecord();
        QCOMPARE(app.quipBox.text(), QString());
        QVERIFY(QFileInfo(p.file("quip.dat")).isDir());
    }

    void aReadOnlyCollectionIsShownAndNeverOverwritten()
    {
        FakePlatform p;
        const QByteArray original = quipRecords({"keep me"});
        QVERIFY(writeAll(p.file("quip.dat"), original));
        ReadOnly file(p.file("quip.dat"));
        ReadOnly dir(p.programDir());
        if (!file.effective() || !dir.effective()) QSKIP("cannot make files read-only here");
        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.gCurrentRecord = 1;
        app.current.ShowCurrentRecord();
        QCOMPARE(app.quipBox.text(), QString("keep me"));
        app.quipBox.setText("changed");
        app.quips.SaveCurrentRecord();
        app.quips.SaveCurrentRecord();
        QCOMPARE(readAll(p.file("quip.dat")), original);
        QCOMPARE(p.dialogs.messages.size(), size_t(1));
        QVERIFY(p.dialogs.messages[0].text.contains(p.file("quip.dat")));
    }

    void aReadOnlyDirectoryWithoutQuipDatIsReported()
    {
        FakePlatform p;
        ReadOnly dir(p.programDir());
        if (!dir.effective()) QSKIP("cannot make a directory read-only here");
        Application app(p.platform());
        app.quips.OpenQuip();
        QCOMPARE(app.quips.gLastRecord, 1);
        QCOMPARE(p.dialogs.messages.size(), size_t(1));
        QVERIFY(p.dialogs.messages[0].text.contains(p.file("quip.dat")));
    }

    void aRecordOfAMillionIsReadAlone()
    {
        // The same steps on ten records, then on a million: the peak of the process (which only
        // ever grows) must not move for the million. A read of the whole file would cost 250 MB.
        auto openShowAndSave = [](qint64 records) {
            FakePlatform p;
            {
                // Sparse: nothing but the last record holds data.
                QFile f(p.file("quip.dat"));
                if (!f.open(QIODevice::WriteOnly) || !f.resize(250 * records)) return QString();
                f.seek(250 * (records - 1));
                f.write(QByteArray("the last quip").leftJustified(250, ' '));
            }
            Application app(p.platform());
            app.quips.OpenQuip();
            app.quips.gCurrentRecord = int32_t(records);
            app.current.ShowCurrentRecord();
            app.quips.SaveCurrentRecord();
            return app.quips.gLastRecord == records ? app.quipBox.text() : QString();
        };
        QCOMPARE(openShowAndSave(10), QString("the last quip"));
        const long afterTen = peakRssKb();
        QCOMPARE(openShowAndSave(1000000), QString("the last quip"));
        const long grown = peakRssKb() - afterTen;
        QVERIFY2(grown < 1024, qPrintable(QString("peak grew by %1 kB").arg(grown)));
    }
};

QTEST_GUILESS_MAIN(QuipFileTest)

#include "tst_quipfile.moc"
