#include <sys/resource.h>
#include <sys/stat.h>
#include <QtTest>
#include <cerrno>
#include <cstring>

#include "application/Application.h"
#include "platform/Cp1252.h"
#include "quips/FileSizeLimit.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether the file system of dir keeps a file that is only lengthened as a hole: a huge
// collection is then made in no time and no space.
bool holdsSparseFiles(const QString& dir)
{
    const QString probe = dir + QStringLiteral("/sparse-probe");
    QFile f(probe);
    bool sparse = f.open(QIODevice::WriteOnly) && f.resize(qint64(64) << 20);
    f.close();
    struct stat st {};
    sparse = sparse && ::stat(QFile::encodeName(probe).constData(), &st) == 0 &&
             qint64(st.st_blocks) * 512 < (qint64(1) << 20);
    QFile::remove(probe);
    return sparse;
}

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
        app.quips.setCurrentRecord(4);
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
        app.quips.setCurrentRecord(1);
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
        app.quips.setCurrentRecord(1);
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
            app.quips.setCurrentRecord(record);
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
        app.quips.setCurrentRecord(1);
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
        app.quips.setCurrentRecord(1);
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

    // On a full disk a record is written whole or not at all: the file keeps its old bytes and
    // length, and the message names the file and the system's reason.
    void aRecordIsWrittenWholeOrNotAtAll_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("record");
        QTest::addColumn<qint64>("room");  // bytes the file may grow by
        const QByteArray two = quipRecords({"one", "two"});
        QTest::newRow("the next record") << two << 3 << qint64(96);
        QTest::newRow("a record beyond the end") << two << 5 << qint64(600);
        // 375 bytes: record 2 is half inside the file; that half must come back unchanged.
        QTest::newRow("across the end")
            << quipRecords({"one"}) + QByteArray("half").leftJustified(125, '.') << 2 << qint64(50);
        QTest::newRow("no room at all") << two << 3 << qint64(0);
    }
    void aRecordIsWrittenWholeOrNotAtAll()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, record);
        QFETCH(qint64, room);
        FakePlatform p;
        QVERIFY(writeAll(p.file("quip.dat"), before));
        Application app(p.platform());
        app.quips.OpenQuip();
        app.quips.setCurrentRecord(record);
        app.quipBox.setText("a new quip that does not fit");
        {
            FileSizeLimit full(before.size() + room);
            if (!full.effective()) QSKIP("cannot lower the file size limit here");
            QVERIFY(!app.quips.SaveCurrentRecord());
        }
        QCOMPARE(readAll(p.file("quip.dat")), before);
        QCOMPARE(p.dialogs.messages.size(), size_t(1));
        QCOMPARE(p.dialogs.messages[0].text,
                 "Can't write to the quip file " + p.file("quip.dat") + ": " + systemReason(EFBIG));
        // With room again the same save goes through.
        QVERIFY(app.quips.SaveCurrentRecord());
        QCOMPARE(readAll(p.file("quip.dat")).mid((record - 1) * 250),
                 QByteArray("a new quip that does not fit").leftJustified(250));
    }

    // A quip.dat that cannot be used is reported once per cause and run, with the system's
    // reason: not again at every reopen after a signature write, nor at every command.
    void quipDatWarningsComeOncePerCause_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        const bool root = geteuid() == 0;
        // The immutable attribute that stands in for the permission bits under root refuses with
        // EPERM rather than EACCES.
        const QString denied = systemReason(root ? EPERM : EACCES);
        QTest::newRow("read-only quip.dat") << "read-only file" << denied;
        QTest::newRow("read-only folder, no quip.dat") << "read-only folder" << denied;
        QTest::newRow("quip.dat is a directory") << "directory" << systemReason(EISDIR);
        QTest::newRow("a link into a missing folder") << "dangling link" << systemReason(ENOENT);
    }
    void quipDatWarningsComeOncePerCause()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);

        FakePlatform p;
        // The signature goes to a folder of its own, which stays writable.
        QTemporaryDir sigDir;
        p.settings->WriteSetting("SigFile", "Path", withTrailingSeparator(sigDir.path()));
        p.settings->WriteSetting("SigFile", "Name", "sig.txt");
        std::unique_ptr<ReadOnly> guard;
        if (cause == "read-only file") {
            QVERIFY(writeAll(p.file("quip.dat"), quipRecords({"one", "two", "three"})));
            guard = std::make_unique<ReadOnly>(p.file("quip.dat"));
        } else if (cause == "read-only folder") {
            guard = std::make_unique<ReadOnly>(p.programDir());
        } else if (cause == "directory") {
            QVERIFY(QDir(p.programDir()).mkdir("quip.dat"));
        } else {
            QVERIFY(QFile::link(p.file("missing/quip.dat"), p.file("quip.dat")));
        }
        if (guard && !guard->effective()) QSKIP("cannot make files read-only here");

        Application app(p.platform());
        app.startUp();
        for (Command command :
             {Command::mnuNext, Command::mnuWriteSig, Command::mnuBeginning, Command::mnuRandomQuip,
              Command::mnuWriteSig, Command::mnuEnd, Command::mnuAddNew, Command::mnuPrevious,
              Command::mnuEdit_CopyToClipBd, Command::mnuWriteSig}) {
            app.quipBox.setText("typed");
            QVERIFY2(app.commands.trigger(command), qPrintable(CommandTable::name(command)));
        }

        QStringList aboutQuipDat;
        for (const FakeDialogs::Message& m : p.dialogs.messages)
            if (m.text.contains(p.file("quip.dat"))) aboutQuipDat << m.text;
        QVERIFY2(aboutQuipDat.size() == 1, qPrintable(aboutQuipDat.join("\n")));
        QVERIFY2(aboutQuipDat[0].endsWith(": " + reason), qPrintable(aboutQuipDat[0]));
        QCOMPARE(p.dialogs.messages.size(), size_t(1));          // and nothing else complains
        QVERIFY(QFileInfo::exists(sigDir.filePath("sig.txt")));  // the writes did happen
    }

    // A collection of 2^31 records or more cannot be numbered by the 32-bit record numbers: it is
    // refused with a message and never written, so no deletion or save can harm it. The largest
    // that can be numbered opens, and Add New then refuses to go past it.
    void aCollectionBeyondTheLargestRecordNumber_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("refused");
        constexpr qint64 most = std::numeric_limits<int32_t>::max();
        QTest::newRow("2^31 records") << (most + 1) * 250 << true;
        // Half a record more than the largest rounds to the even neighbour, 2^31.
        QTest::newRow("the largest and a half") << most * 250 + 125 << true;
        QTest::newRow("the largest") << most * 250 << false;
    }
    void aCollectionBeyondTheLargestRecordNumber()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, refused);
        FakePlatform p;
        if (!holdsSparseFiles(p.programDir()))
            QSKIP("the file system of the temporary folder keeps no sparse files");
        const QByteArray first = quipRecords({"the first quip"});
        {
            QFile f(p.file("quip.dat"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY2(f.resize(bytes), qPrintable(f.errorString()));
            QVERIFY(f.write(first) == 250);
        }
        const QString path = p.file("quip.dat");

        Application app(p.platform());
        app.quips.OpenQuip();
        if (refused) {
            QCOMPARE(app.quips.gLastRecord, 1);
            QCOMPARE(p.dialogs.messages.size(), size_t(1));
            const QString text = p.dialogs.messages[0].text;
            QVERIFY2(text.contains(path) && text.contains("2147483647"), qPrintable(text));
            app.quips.setCurrentRecord(1);
            app.current.ShowCurrentRecord();
            app.quipBox.setText("must not be written");
            QVERIFY(app.commands.trigger(Command::mnuNext));
            QVERIFY(app.commands.trigger(Command::mnuAddNew));
            QVERIFY(app.commands.trigger(Command::mnuDelete));
            QVERIFY(app.commands.trigger(Command::mnuBeginning));
            // The deletion says it failed: the collection is unchanged, and it is.
            QVERIFY2(p.dialogs.messages.back().text.endsWith("The collection is unchanged."),
                     qPrintable(p.dialogs.messages.back().text));
        } else {
            QCOMPARE(app.quips.gLastRecord, std::numeric_limits<int32_t>::max());
            app.quips.setCurrentRecord(app.quips.gLastRecord);
            app.current.ShowCurrentRecord();
            QVERIFY(app.commands.trigger(Command::mnuAddNew));
            QCOMPARE(app.quips.gLastRecord, std::numeric_limits<int32_t>::max());
            QCOMPARE(app.quips.gCurrentRecord, std::numeric_limits<int32_t>::max());
            QCOMPARE(p.dialogs.messages.size(), size_t(1));
            const QString text = p.dialogs.messages[0].text;
            QVERIFY2(text.contains(path) && text.contains("2147483647"), qPrintable(text));
        }
        QCOMPARE(QFileInfo(path).size(), bytes);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(250), first);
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
            app.quips.setCurrentRecord(int32_t(records));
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
