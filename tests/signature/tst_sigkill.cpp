#include <QtTest>

#include "sigkill.h"
#include "support/KillPoint.h"
#include "support/TestFiles.h"

using namespace wittlet::test;

// A process killed at any moment of a signature write leaves the old signature or the new one,
// whole: a child writes two large signatures in turn and is killed inside a write, at a
// different point of it each time.
class SignatureKillTest : public QObject {
    Q_OBJECT

private slots:
    void aKillLeavesAWholeFile_data()
    {
        QTest::addColumn<bool>("rtf");
        QTest::newRow("plain") << false;
        QTest::newRow("rtf") << true;
    }
    void aKillLeavesAWholeFile()
    {
        if (!kKillPointsSupported) QSKIP("kill points need /proc");
        QFETCH(bool, rtf);
        QTemporaryDir dir;
        const QString sig = dir.filePath(killTestFileName(rtf));
        const qint64 size = killTestSignature('a', rtf).size();

        // Kill k lets the child finish k % 3 writes, then freezes it once the next write has put
        // (k % 10) tenths of the signature on disk, up to all of it (its flush and rename), and
        // kills it there.
        constexpr int kKills = 30;
        for (int k = 0; k < kKills; ++k) {
            QVERIFY(writeAll(sig, killTestSignature('a', rtf)));
            QProcess child;
            child.start(QStringLiteral(SIGWRITE_CHILD), {dir.path(), rtf ? "rtf" : "plain"});
            QVERIFY(child.waitForStarted());
            QByteArray said;
            while (said.count("d\n") < k % 3) {
                QVERIFY2(child.waitForReadyRead(60000), "the child wrote nothing");
                said += child.readAllStandardOutput();
            }
            QString why;
            QVERIFY2(killInsideWrite(child, dir.path(), anyFileBut(sig.section('/', -1)),
                                     size * (k % 10 + 1) / 10, &why),
                     qPrintable(why));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            said += child.readAllStandardOutput();

            // The kill fell inside write done + 1: the file is the last whole write.
            const int done = int(said.count("d\n"));
            const QByteArray now = readAll(sig);
            QVERIFY2(now == killTestSignature(killTestLetter(done), rtf),
                     qPrintable(QStringLiteral("kill %1 inside write %2 left %3 bytes")
                                    .arg(k)
                                    .arg(done + 1)
                                    .arg(now.size())));
            // Nothing unfinished is left beside it.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList(sig.section('/', -1)));
        }
    }

    // With a second signature written beside the first, a kill inside either file's write
    // leaves each file whole: the one being written old, every one before it new.
    void aKillAmongSeveralFilesLeavesEachWhole()
    {
        if (!kKillPointsSupported) QSKIP("kill points need /proc");
        QTemporaryDir dir;
        const QString first = dir.filePath(killTestFileName(false));
        const QString second = dir.filePath(killTestFileName(true));
        const qint64 size = killTestSignature('a', false).size();

        constexpr int kKills = 12;
        for (int k = 0; k < kKills; ++k) {
            QVERIFY(writeAll(first, killTestSignature('a', false)));
            QVERIFY(writeAll(second, killTestSignature('a', true)));
            QProcess child;
            child.start(QStringLiteral(SIGWRITE_CHILD), {dir.path(), "several"});
            QVERIFY(child.waitForStarted());
            QByteArray said;
            while (said.count("d\n") < k % 3) {
                QVERIFY2(child.waitForReadyRead(60000), "the child wrote nothing");
                said += child.readAllStandardOutput();
            }
            // Whichever new content is being written: the first's or the second's.
            const QStringList kept{first.section('/', -1), second.section('/', -1),
                                   second.section('/', -1) + ".before-wittlet"};
            const WriteFilter beingWritten = [kept](const QString& openPath) {
                return !kept.contains(QFileInfo(openPath).fileName());
            };
            QString why;
            QVERIFY2(
                killInsideWrite(child, dir.path(), beingWritten, size * (k % 10 + 1) / 10, &why),
                qPrintable(why));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            said += child.readAllStandardOutput();

            // The kill fell inside write done + 1, in the first file (both hold the last whole
            // write) or in the second (the first holds the new signature already).
            const int done = int(said.count("d\n"));
            const QByteArray firstNow = readAll(first);
            const char old = killTestLetter(done);
            QVERIFY2(firstNow == killTestSignature(old, false) ||
                         firstNow == killTestSignature(killTestLetter(done + 1), false),
                     qPrintable(QStringLiteral("kill %1 left %2 bytes in the first signature")
                                    .arg(k)
                                    .arg(firstNow.size())));
            QCOMPARE(readAll(second), killTestSignature(old, true));
            // Nothing unfinished is left beside them.
            for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
                QVERIFY2(kept.contains(name), qPrintable(name));
            QFile::remove(second + ".before-wittlet");
        }
    }
};

QTEST_GUILESS_MAIN(SignatureKillTest)

#include "tst_sigkill.moc"
