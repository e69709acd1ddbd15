#include <QtTest>
#include <chrono>
#include <thread>

#include "sigkill.h"
#include "support/TestFiles.h"

using namespace wittlet::test;

// A process killed at any moment of a signature write leaves the old signature or the new one,
// whole: a child writes two large signatures in turn and is killed at a different moment each
// time.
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
        QFETCH(bool, rtf);
        QTemporaryDir dir;
        const QString sig = dir.filePath(killTestFileName(rtf));
        QVERIFY(writeAll(sig, killTestSignature('a', rtf)));

        int interrupted = 0;  // kills that fell inside a write
        int completed = 0;    // writes done in all
        for (int i = 0; i < 30; ++i) {
            QProcess child;
            child.start(QStringLiteral(SIGWRITE_CHILD), {dir.path(), rtf ? "rtf" : "plain"});
            QVERIFY(child.waitForStarted());
            QVERIFY(child.waitForReadyRead(10000));  // the first write has begun
            // A different moment each time, from inside the first write to several writes on.
            std::this_thread::sleep_for(std::chrono::microseconds(200 + i * 2000));
            child.kill();
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const QList<QByteArray> marks = child.readAllStandardOutput().split('\n');
            const int done = int(marks.count("d"));
            const bool inside = marks.count("w") > marks.count("d");
            // The file is the last whole write, or, when the kill fell inside the next one,
            // possibly that one whole; never anything else. (Each child starts again at 'b'.)
            const QByteArray now = readAll(sig);
            const char before = killTestLetter(done);  // 'a' when none was done
            const bool whole = now == killTestSignature(before, rtf) ||
                               (inside && now == killTestSignature(killTestLetter(done + 1), rtf));
            QVERIFY2(whole, qPrintable(QStringLiteral("kill %1 after %2 writes left %3 bytes")
                                           .arg(i)
                                           .arg(done)
                                           .arg(now.size())));
            if (inside) ++interrupted;
            completed += done;
            // The next child starts over from the letter 'a' on disk.
            QVERIFY(writeAll(sig, killTestSignature('a', rtf)));
        }
        QVERIFY2(interrupted > 0, "no kill fell inside a write");
        QVERIFY(completed > 0);
    }
};

int runSignatureKillTests(int argc, char** argv)
{
    SignatureKillTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_sigkill.moc"
