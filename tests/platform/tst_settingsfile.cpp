#include <QSettings>
#include <QtTest>

#include "platform/SettingsFile.h"
#include "platform/SettingsStore.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

// The settings file has one reader and one writer of its own; QSettings wrote the files that
// users have, and reads the files we write where a user goes back to it. Both ways must agree.
class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    void values_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain path") << "/home/u/Mail/";
        QTest::newRow("commas") << "/home/u/Mail, old/,x,";
        QTest::newRow("quotes") << "say \"hi\" \"";
        QTest::newRow("backslashes") << "C:\\Mail\\\\old\\";
        QTest::newRow("quotes and backslashes") << "\\\"x\\\"";
        QTest::newRow("non-ASCII") << "Grüße € 日本 😀";
        QTest::newRow("byte order mark first") << QString(QChar(0xFEFF)) + "sig.txt";
        QTest::newRow("byte order mark inside") << "a" + QString(QChar(0xFEFF)) + "b";
        QTest::newRow("byte order mark alone") << QString(QChar(0xFEFF));
        QTest::newRow("controls") << QString(
            "tab\there\nnew\rline\x01"
            "a\x7f"
            "F");
        QTest::newRow("spaces at the ends") << "  both  ";
        QTest::newRow("semicolon, equals, hash") << "a;b=c #d";
        QTest::newRow("at sign") << "@Variant(x)";
        QTest::newRow("brackets") << "[Options]";
        QTest::newRow("empty") << "";
    }
    // A value QSettings wrote reads the same through our reader.
    void values()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString file = dir.filePath("qt.conf");
        {
            QSettings qt(file, QSettings::IniFormat);
            qt.setValue("Options/TimeDelay", "60000");
            qt.setValue("SigFile/Path", value);
            qt.setValue("SigFile/Name", "sig.txt");
        }
        const QMap<QString, QString> read = SettingsFile::read(readAll(file));
        QCOMPARE(read.value("SigFile/Path", "absent"), value);
        QCOMPARE(read.value("SigFile/Name"), QString("sig.txt"));
        QCOMPARE(read.value("Options/TimeDelay"), QString("60000"));
        QCOMPARE(SettingsStore(file).ReadSetting("SigFile", "Path", "absent"), value);
    }
    // A value we write reads the same through QSettings and through our reader, in a new file
    // and in one that holds the key already.
    void valuesWeWrite_data() { values_data(); }
    void valuesWeWrite()
    {
        QFETCH(QString, value);
        for (const QByteArray& before :
             {QByteArray(), QByteArray("[SigFile]\nPath=old, value\nName=sig.txt\n")}) {
            QTemporaryDir dir;
            const QString file = dir.filePath("ours.conf");
            QByteArray bytes = SettingsFile::withValue(before, "SigFile", "Path", value);
            bytes = SettingsFile::withValue(bytes, "SigFile", "Name", "sig.txt");
            QVERIFY(writeAll(file, bytes));
            QSettings qt(file, QSettings::IniFormat);
            QCOMPARE(qt.value("SigFile/Path").toString(), value);
            QCOMPARE(qt.value("SigFile/Name").toString(), QString("sig.txt"));
            QCOMPARE(SettingsFile::read(bytes).value("SigFile/Path", "absent"), value);
        }
    }

    // A file with what QSettings and the user put there besides our keys: a [General] section,
    // comments, keys we do not know, a value QSettings made a list of. Our reader reads our keys
    // from it, and our writer changes the one line.
    void theRestOfAFileIsKept()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("qt.conf");
        {
            QSettings qt(file, QSettings::IniFormat);
            qt.setValue("Loose", "top level");  // QSettings puts it in [General]
            qt.setValue("Options/TimeDelay", "60000");
            qt.setValue("Options/Unknown", QStringList{"a", "b"});
            qt.setValue("SigFile/Path", "/home/u/");
        }
        QByteArray bytes = readAll(file);
        QVERIFY(bytes.contains("[General]"));
        bytes.insert(bytes.indexOf("[Options]"), "; a comment\n# another\n");
        QVERIFY(writeAll(file, bytes));

        const QMap<QString, QString> read = SettingsFile::read(bytes);
        QCOMPARE(read.value("General/Loose"), QString("top level"));
        QCOMPARE(read.value("Options/TimeDelay"), QString("60000"));
        QCOMPARE(read.value("SigFile/Path"), QString("/home/u/"));

        const QByteArray written = SettingsFile::withValue(bytes, "Options", "TimeDelay", "5000");
        QByteArray expected = bytes;
        expected.replace("TimeDelay=60000", "TimeDelay=5000");
        QCOMPARE(written, expected);
        QVERIFY(writeAll(file, written));
        QSettings qt(file, QSettings::IniFormat);
        QCOMPARE(qt.value("Loose").toString(), QString("top level"));
        QCOMPARE(qt.value("Options/TimeDelay").toString(), QString("5000"));
        QCOMPARE(qt.value("Options/Unknown").toStringList(), QStringList({"a", "b"}));
    }

    // A file that starts with a UTF-8 byte order mark (an editor put it there): its first
    // section is found behind the mark, so a save changes that section instead of adding a
    // second one, and the mark stays.
    void aByteOrderMarkAtTheStart_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray bom("\xEF\xBB\xBF");
        QTest::newRow("key there") << bom + "[Options]\nTimeDelay=60000\n"
                                   << bom + "[Options]\nTimeDelay=5000\n";
        QTest::newRow("key missing") << bom + "[Options]\nVPos=1\n"
                                     << bom + "[Options]\nVPos=1\nTimeDelay=5000\n";
        QTest::newRow("section missing")
            << bom + "[SigFile]\nName=x\n"
            << bom + "[SigFile]\nName=x\n\n[Options]\nTimeDelay=5000\n";
        QTest::newRow("nothing but the mark") << bom << bom + "[Options]\nTimeDelay=5000\n";
    }
    void aByteOrderMarkAtTheStart()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QCOMPARE(SettingsFile::withValue(before, "Options", "TimeDelay", "5000"), after);
        QCOMPARE(SettingsFile::read(after).value("Options/TimeDelay"), QString("5000"));
        QTemporaryDir dir;
        const QString file = dir.filePath("Wittlet.conf");
        QVERIFY(writeAll(file, before));
        {
            SettingsStore store(file);
            if (before.contains("TimeDelay"))
                QCOMPARE(store.ReadSetting("Options", "TimeDelay", "0"), QString("60000"));
            store.WriteSetting("Options", "TimeDelay", "5000");
            QVERIFY(store.save());
        }
        QCOMPARE(readAll(file), after);
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("Options/TimeDelay").toString(),
                 QString("5000"));
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
