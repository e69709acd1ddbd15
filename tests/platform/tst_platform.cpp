/*
 * Checks the platform layer: the CP1252 codec and its upper-case table, the dialog gate that
 * counts modal waits and opens no window while collecting or without a display, the lowest-free
 * file numbers, the settings store, the quip box's length rule, and where the per-user data
 * directory lies and how a doubled one is moved. Each slot builds its own fake dialogs, temporary
 * folders and settings. Slots that change XDG_DATA_HOME put back the old value before comparing,
 * so no slot leaves state for the next.
 */
#include <QtTest>

#include "platform/Cp1252.h"
#include "platform/DataDir.h"
#include "platform/DialogGate.h"
#include "platform/FileNumbers.h"
#include "platform/SettingsStore.h"
#include "quips/QuipBox.h"
#include "support/FakePlatform.h"

using namespace wittlet;

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips()
    {
        QByteArray all;
        // Every byte value from 0 to 255 once, so the decode covers the whole table.
        for (int i = 0; i < 256; ++i) all.append(char(i));
        const QString text = Cp1252::decode(all);
        // One character per byte: nothing is dropped or expanded to two.
        QCOMPARE(text.size(), 256);
        QCOMPARE(text.at(0x80), QChar(0x20AC));  // euro sign
        QCOMPARE(text.at(0x81), QChar(0x81));    // unassigned bytes keep their value
        bool ok = false;
        // Encoding the decoded text gives back every byte, the unassigned ones too, and sets ok to
        // true.
        QCOMPARE(Cp1252::encode(text, &ok), all);
        QVERIFY(ok);
    }

    void charactersOutsideTheCodePageAreFlagged()
    {
        bool ok = true;
        // The snowman has no byte in the code page, so it becomes 0x1A and ok turns false; the
        // letters around it still pass through.
        QCOMPARE(Cp1252::encode(QString::fromUtf8("a\xe2\x98\x83z"), &ok), QByteArray("a\x1az"));
        QVERIFY(!ok);
        QVERIFY(!Cp1252::canEncode(QChar(0x0100)));
        // Both é and the euro sign lie in the code page, so the whole string can be encoded.
        QVERIFY(Cp1252::canEncode(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")));
    }

    void upperCaseStaysInTheCodePage()
    {
        QCOMPARE(Cp1252::toUpper('a'), 'A');
        QCOMPARE(Cp1252::toUpper(0xE9), 0xC9);  // é
        // The upper case of 0xFF lies in the 0x80–0x9F block, not in the Latin-1 letters, so the
        // table must map it by hand.
        QCOMPARE(Cp1252::toUpper(0xFF), 0x9F);  // ÿ to Ÿ
        QCOMPARE(Cp1252::toUpper('1'), '1');
    }

    // The constant tables agree with Qt's own codec and Unicode's upper case on every byte, and
    // no character outside the code page is taken for one inside it.
    void constantTablesAgreeWithQt()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i) all.append(char(i));
        QStringDecoder decoder("windows-1252");
        // The comparison needs Qt's codec; without it the slot is skipped rather than failed.
        if (!decoder.isValid()) QSKIP("this Qt has no windows-1252 codec to compare with");
        const QString qt = decoder.decode(all);
        QCOMPARE(Cp1252::decode(all), qt);
        for (int i = 0; i < 256; ++i) {
            const QString up = QString(qt.at(i)).toUpper();
            // The expected byte is the one whose character is the Unicode upper case. If the upper
            // case is two characters (ß gives "SS") or has no byte in the page, expected is -1 and
            // the byte must map to itself.
            const int expected = up.size() == 1 ? qt.indexOf(up.at(0)) : -1;
            QCOMPARE(int(Cp1252::toUpper(static_cast<unsigned char>(i))),
                     expected >= 0 ? expected : i);
        }
        // Every 16-bit code unit is checked, so canEncode is true exactly for the characters the
        // codec produced.
        for (char32_t c = 0; c < 0x10000; ++c) {
            const QChar ch{char16_t(c)};
            QCOMPARE(Cp1252::canEncode(ch), qt.contains(ch));
        }
    }

    // The gate counts every modal wait while it lasts and says when the last has ended; a
    // modeless chooser and the beep are no waits.
    void theGateCountsModalWaits()
    {
        test::FakeDialogs dialogs;
        DialogGate gate(dialogs);
        QSignalSpy ended(&gate, &DialogGate::waitsEnded);
        QStringList seen;
        // The fake calls this while a modal dialog is up. The first call opens a nested prompt,
        // which gives the second "waiting"; waitsEnded then fires only once, when the outer wait
        // ends.
        dialogs.whileWaiting = [&] {
            seen << (gate.waiting() ? "waiting" : "not waiting");
            if (seen.size() == 1) gate.prompt("nested", "title");  // a wait inside a wait
        };
        QCOMPARE(gate.message("text", MsgStyle::YesNo, QString()), MsgResult::Yes);
        QCOMPARE(seen, QStringList({"waiting", "waiting"}));
        QCOMPARE(ended.size(), 1);
        // The modal chooser and the file dialog each add one wait (seen 4, ended 3); the modeless
        // chooser and the beep add neither.
        gate.showChooserModal(ChooserId::SigFile);
        QVERIFY(!gate.chooseFile("c", "f", false).has_value());
        gate.showChooserModeless(ChooserId::SentFile);
        gate.beep();
        QCOMPARE(seen.size(), 4);
        QCOMPARE(ended.size(), 3);
        QVERIFY(!gate.waiting());
        // A long operation waits from its first report to its last.
        gate.progress("working", 0, 10);
        QVERIFY(gate.waiting());
        gate.progress("working", 5, 10);
        QCOMPARE(ended.size(), 3);
        // Reaching the total ends the wait and fires waitsEnded a fourth time.
        gate.progress("working", 10, 10);
        QVERIFY(!gate.waiting());
        QCOMPARE(ended.size(), 4);
    }

    // Collecting (a command runs) and ending without a display, no window opens: a message is
    // kept or noted, a question gets the answer that changes nothing.
    void theGateOpensNoWindowWhereNoneMay_data()
    {
        QTest::addColumn<bool>("withoutDisplay");
        QTest::newRow("a command runs") << false;
        QTest::newRow("the display is gone") << true;
    }
    void theGateOpensNoWindowWhereNoneMay()
    {
        QFETCH(bool, withoutDisplay);
        test::FakeDialogs dialogs;
        DialogGate gate(dialogs);
        QStringList kept;
        if (withoutDisplay)
            gate.endWithoutDisplay([&](const QString& text) { kept << text; });
        else
            gate.collect(&kept);
        // The yes/no question gets No, the answer that changes nothing, and its text is kept.
        QCOMPARE(gate.message("Delete this record?", MsgStyle::YesNo, QString()), MsgResult::No);
        // The exclamation gets Ok, and it is kept with its title in front, as the comparison below
        // shows.
        QCOMPARE(gate.message("No space left", MsgStyle::Exclamation, "Saving"), MsgResult::Ok);
        QVERIFY(!gate.prompt("Find", "Find").has_value());
        QVERIFY(!gate.chooseFile("c", "f", true).has_value());
        gate.showChooserModal(ChooserId::SigFile);
        gate.showChooserModeless(ChooserId::SaveFieldsFile);
        gate.beep();
        // Progress reports true, so the operation goes on even though nothing is shown.
        QVERIFY(gate.progress("working", 1, 10));
        QCOMPARE(kept, QStringList({"Delete this record?", "Saving No space left"}));
        // The fake dialogs saw nothing at all: no message, chooser, file dialog or progress
        // report.
        QVERIFY(dialogs.events.isEmpty());
        QVERIFY(dialogs.modalShown.empty() && dialogs.modelessShown.empty());
        QVERIFY(dialogs.fileDialogs.isEmpty() && dialogs.progressReports.empty());
        QVERIFY(!gate.waiting());
        if (!withoutDisplay) {
            // Collecting into nullptr stops the collecting, so the next message reaches the
            // dialogs.
            gate.collect(nullptr);
            gate.message("shown", MsgStyle::OkOnly, QString());
            QCOMPARE(dialogs.events, QStringList({"message:shown"}));
        }
    }

    void fileNumbersAreTheLowestFree()
    {
        FileNumbers numbers;
        // next only looks at the lowest free number; take claims it.
        QCOMPARE(numbers.next(), int16_t(1));
        QCOMPARE(numbers.take(), int16_t(1));
        QCOMPARE(numbers.take(), int16_t(2));
        QCOMPARE(numbers.take(), int16_t(3));
        numbers.release(2);
        // Once 2 is released it is the lowest free again, ahead of 4.
        QCOMPARE(numbers.next(), int16_t(2));
        QCOMPARE(numbers.take(), int16_t(2));
        QCOMPARE(numbers.next(), int16_t(4));
    }

    void settingsAreTextsWithDefaults()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("s.ini");
        {
            SettingsStore store(file);
            // A key that is absent gives back the default text.
            QCOMPARE(store.ReadSetting("Options", "VPos", "0"), QString("0"));
            store.WriteSetting("SigFile", "Path", "/home/me/");
            store.WriteSetting("Options", "TimeDelay", "60000");
        }
        // The first store is gone before this one opens the file, so the values must come from the
        // file itself.
        SettingsStore again(file);
        QCOMPARE(again.ReadSetting("SigFile", "Path", "0"), QString("/home/me/"));
        QCOMPARE(again.ReadSetting("Options", "TimeDelay", "0"), QString("60000"));
    }

    void quipBoxCountsLineBreaksTwice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The limit is 250. A line break counts as two, so 124 + 2 + 124 = 250 passes and 124 + 2
        // + 125 = 251 fails. The snowman has no byte in the code page; the euro sign has one.
        QTest::newRow("250 plain") << QString(250, 'x') << true;
        QTest::newRow("251 plain") << QString(251, 'x') << false;
        QTest::newRow("248 and a break") << QString(124, 'x') + "\n" + QString(124, 'x') << true;
        QTest::newRow("249 and a break") << QString(124, 'x') + "\n" + QString(125, 'x') << false;
        QTest::newRow("snowman") << QString::fromUtf8("\xe2\x98\x83") << false;
        QTest::newRow("euro") << QString::fromUtf8("\xe2\x82\xac") << true;
    }
    void quipBoxCountsLineBreaksTwice()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(QuipBox::accepts(text), accepted);
    }

    // The per-user data directory is "Wittlet" in the data location, not "Wittlet/Wittlet".
    void thePerUserDataDirectoryIsNotDoubled()
    {
        QTemporaryDir home;
        // The old value is put back right after the call, so other slots see the environment
        // unchanged.
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        const QString dir = perUserDataDir();
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(dir, QDir::toNativeSeparators(home.filePath("Wittlet")));
    }

    // Only a copy that is not installed keeps its data beside the executable; one with the
    // installed layout beside it uses the per-user directory even where it could write.
    void theDataDirectoryOfAnInstalledCopy_data()
    {
        QTest::addColumn<bool>("installedLayout");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("besideTheExecutable");
        QTest::newRow("portable copy") << false << true << true;
        QTest::newRow("read-only portable copy") << false << false << false;
        QTest::newRow("installed in a writable prefix") << true << true << false;
        QTest::newRow("installed in a read-only prefix") << true << false << false;
    }
    void theDataDirectoryOfAnInstalledCopy()
    {
        QFETCH(bool, installedLayout);
        QFETCH(bool, writable);
        QFETCH(bool, besideTheExecutable);
        QTemporaryDir root;
        const QString bin = root.filePath("prefix/bin");
        QVERIFY(QDir().mkpath(bin));
        if (installedLayout) QVERIFY(QDir().mkpath(root.filePath("prefix/share/wittlet")));
        // The owner keeps read and execute but loses write. Root writes anyway, so that row is
        // skipped.
        if (!writable) QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
        if (!writable && QFileInfo(bin).isWritable()) QSKIP("every folder is writable (root)");
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("home")));
        const QString dir = programDirFor(bin);
        qputenv("XDG_DATA_HOME", saved);
        // Write permission comes back so that QTemporaryDir can remove the folder.
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(dir, QDir::toNativeSeparators(
                          besideTheExecutable ? bin : root.filePath("home/Wittlet")));
        // Deciding where the data goes leaves nothing behind in bin.
        QCOMPARE(QDir(bin).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // A collection in the doubled folder moves up once; nothing at the new place is written
    // over, and what cannot move stays where it was, named in the message.
    void theDoubledFolderMovesOnceWithoutLoss_data()
    {
        QTest::addColumn<QStringList>("atOld");
        QTest::addColumn<QStringList>("atNew");
        QTest::addColumn<QStringList>("moved");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("nothing to move")
            << QStringList() << QStringList{"quip.dat"} << QStringList() << QStringList();
        QTest::newRow("a whole collection")
            << QStringList{"debuglog.txt", "fields.dat", "quip.dat", "work.dat"} << QStringList()
            << QStringList{"debuglog.txt", "fields.dat", "quip.dat", "work.dat"} << QStringList();
        QTest::newRow("names taken at the new place")
            << QStringList{"fields.dat", "quip.dat"} << QStringList{"quip.dat"}
            << QStringList{"fields.dat"} << QStringList{"quip.dat"};
    }
    void theDoubledFolderMovesOnceWithoutLoss()
    {
        QFETCH(QStringList, atOld);
        QFETCH(QStringList, atNew);
        QFETCH(QStringList, moved);
        QFETCH(QStringList, left);
        QTemporaryDir data;
        const QString oldDir = data.filePath("Wittlet");
        // The old folder is made only when a row puts files in it, so "nothing to move" has no
        // doubled folder at all.
        if (!atOld.isEmpty()) QDir().mkpath(oldDir);
        auto put = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        for (const QString& name : atOld) put(oldDir + '/' + name, "old " + name.toLatin1());
        for (const QString& name : atNew) put(data.filePath(name), "new " + name.toLatin1());
        SettingsStore settings(data.filePath("settings.ini"));
        // The fields file is recorded in the old folder, so a move of fields.dat must rewrite this
        // path.
        settings.WriteSetting("FieldsFile", "Path", QDir::toNativeSeparators(oldDir) + "/");
        settings.WriteSetting("FieldsFile", "Name", "fields.dat");

        const DataDirMove move = moveDoubledDataDir(data.path(), &settings);
        QCOMPARE(move.moved, moved);
        QCOMPARE(move.left, left);
        // A move counts as having happened whenever the old folder held files, even if some of
        // them stayed.
        QCOMPARE(move.happened(), !atOld.isEmpty());
        auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
        };
        for (const QString& name : moved) {
            QCOMPARE(bytes(data.filePath(name)), "old " + name.toLatin1());
            // A moved file keeps its old content at the new place and is gone from the old one.
            QVERIFY(!QFile::exists(oldDir + '/' + name));
            QVERIFY(move.message().contains(name));
        }
        for (const QString& name : left) {
            QCOMPARE(bytes(oldDir + '/' + name), "old " + name.toLatin1());
            // A name already taken at the new place keeps both files unchanged.
            QCOMPARE(bytes(data.filePath(name)), "new " + name.toLatin1());
            QVERIFY(move.message().contains(name));
        }
        // The folder goes once it is empty, so the move happens once.
        QCOMPARE(QFileInfo::exists(oldDir), !left.isEmpty());
        // A second call finds nothing more to move.
        QVERIFY(!moveDoubledDataDir(data.path(), &settings).moved.size());
        // A fields file that moved is looked for at its new place.
        const QString fieldsPath = settings.ReadSetting("FieldsFile", "Path", "");
        QCOMPARE(
            fieldsPath,
            QDir::toNativeSeparators(moved.contains("fields.dat") ? data.path() : oldDir) + "/");
    }
};

// The slots open no window, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
