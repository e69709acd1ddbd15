#include <QtTest>

#include "platform/Cp1252.h"
#include "platform/FileNumbers.h"
#include "platform/SettingsStore.h"
#include "quips/QuipBox.h"

using namespace wittlet;

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i) all.append(char(i));
        const QString text = Cp1252::decode(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(text.at(0x80), QChar(0x20AC));  // euro sign
        QCOMPARE(text.at(0x81), QChar(0x81));    // unassigned bytes keep their value
        bool ok = false;
        QCOMPARE(Cp1252::encode(text, &ok), all);
        QVERIFY(ok);
    }

    void charactersOutsideTheCodePageAreFlagged()
    {
        bool ok = true;
        QCOMPARE(Cp1252::encode(QString::fromUtf8("a\xe2\x98\x83z"), &ok), QByteArray("a\x1az"));
        QVERIFY(!ok);
        QVERIFY(!Cp1252::canEncode(QChar(0x0100)));
        QVERIFY(Cp1252::canEncode(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")));
    }

    void upperCaseStaysInTheCodePage()
    {
        QCOMPARE(Cp1252::toUpper('a'), 'A');
        QCOMPARE(Cp1252::toUpper(0xE9), 0xC9);  // é
        QCOMPARE(Cp1252::toUpper(0xFF), 0x9F);  // ÿ to Ÿ
        QCOMPARE(Cp1252::toUpper('1'), '1');
    }

    void fileNumbersAreTheLowestFree()
    {
        FileNumbers numbers;
        QCOMPARE(numbers.next(), int16_t(1));
        QCOMPARE(numbers.take(), int16_t(1));
        QCOMPARE(numbers.take(), int16_t(2));
        QCOMPARE(numbers.take(), int16_t(3));
        numbers.release(2);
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
            QCOMPARE(store.ReadSetting("Options", "VPos", "0"), QString("0"));
            store.WriteSetting("SigFile", "Path", "/home/me/");
            store.WriteSetting("Options", "TimeDelay", "60000");
        }
        SettingsStore again(file);
        QCOMPARE(again.ReadSetting("SigFile", "Path", "0"), QString("/home/me/"));
        QCOMPARE(again.ReadSetting("Options", "TimeDelay", "0"), QString("60000"));
    }

    void quipBoxCountsLineBreaksTwice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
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
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
