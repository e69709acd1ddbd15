#include <QtTest>
#include <atomic>
#include <csignal>
#include <thread>

#include "platform/qt/SingleInstance.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Reads the channel until it holds line (or the process ends or stays silent for long).
bool waitForLine(QProcess& process, const QByteArray& line, QByteArray* seen = nullptr)
{
    QByteArray buffer;
    while (!buffer.split('\n').contains(line)) {
        if (!process.waitForReadyRead(60000)) break;
        buffer += process.readAll();
    }
    if (seen) *seen = buffer;
    return buffer.split('\n').contains(line);
}

void startChild(QProcess& child, const QString& dir, const char* mode)
{
    child.start(QStringLiteral(WITTLET_LIFETIME_CHILD), {dir, QString::fromLatin1(mode)});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
}

bool endsWithStatusZero(QProcess& process)
{
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QByteArray fieldsFileOf(const QStringList& texts)
{
    QByteArray bytes;
    for (const QString& text : texts) bytes += "\"1\",\"" + text.toLatin1() + "\"\r\n";
    return bytes + "\"1\"\r\n";
}

}  // namespace

class LifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void theServerNameIsStableAndSafe_data()
    {
        QTest::addColumn<QString>("subfolder");
        QTest::newRow("plain") << "data";
        QTest::newRow("spaces and quotes") << "my \"data\" dir";
        QTest::newRow("non-ASCII") << QString::fromUtf8("d\xc3\xa4ten/\xe2\x82\xac");
    }
    void theServerNameIsStableAndSafe()
    {
        QFETCH(QString, subfolder);
        QTemporaryDir root;
        const QString dir = root.filePath(subfolder);
        QVERIFY(QDir().mkpath(dir));
        const QString name = SingleInstance::serverName(dir);
        QVERIFY2(QRegularExpression("^wittlet-[0-9a-f]{32}$").match(name).hasMatch(),
                 qPrintable(name));
        // The same directory by another spelling is the same instance; another is not.
        QCOMPARE(SingleInstance::serverName(dir + "/"), name);
        QCOMPARE(SingleInstance::serverName(
                     root.filePath(subfolder + "/../" + QFileInfo(dir).fileName())),
                 name);
        QVERIFY(SingleInstance::serverName(root.path()) != name);
    }

    // The first claim holds the directory; a later one hands its arguments over and the first
    // receives them. Both run here: the later one on a thread of its own, as it waits for the
    // answer while the first answers from the event loop.
    void aLaterClaimHandsItsArgumentsOver()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.claim({"wittlet"}), SingleInstance::Claim::First);
        QVERIFY(QFile::exists(SingleInstance::lockFileName(dir.path())));
        QSignalSpy handedOver(&first, &SingleInstance::handedOver);

        SingleInstance::Claim later = SingleInstance::Claim::Failed;
        std::thread second([&] {
            SingleInstance instance(dir.path());
            later = instance.claim({"wittlet", "--an argument", QString::fromUtf8("\xc3\xa4")});
        });
        const bool received = handedOver.wait(30000);
        second.join();
        QVERIFY(received);
        QCOMPARE(later, SingleInstance::Claim::HandedOver);
        QCOMPARE(handedOver.first().first().toStringList(),
                 QStringList({"wittlet", "--an argument", QString::fromUtf8("\xc3\xa4")}));
    }

    // The holder's answer to a later start goes back whole, however large; a later start of its
    // own gets an empty answer where the holder has none to give.
    void aLaterClaimTakesTheHoldersAnswer()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.claim({"wittlet"}), SingleInstance::Claim::First);
        first.setResponder([](const QStringList& arguments) {
            return arguments.join('|').toUtf8().repeated(arguments.size() > 2 ? 100000 : 1);
        });
        for (const QStringList& arguments :
             {QStringList{"wittlet", "--print-signature"}, QStringList{"wittlet", "a", "b"}}) {
            SingleInstance::Claim later = SingleInstance::Claim::Failed;
            QByteArray reply;
            std::atomic<bool> done = false;
            std::thread second([&] {
                SingleInstance instance(dir.path());
                later = instance.claim(arguments, 60000, SingleInstance::Serve::LockOnly);
                reply = instance.reply();
                done = true;
            });
            // A large answer leaves the holder in pieces, from its event loop.
            QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
            second.join();
            QCOMPARE(later, SingleInstance::Claim::HandedOver);
            QCOMPARE(reply,
                     arguments.join('|').toUtf8().repeated(arguments.size() > 2 ? 100000 : 1));
        }
    }

    // A command that holds the directory without listening: a later start can neither hand over
    // nor take the lock, and says so when its time is up; once the command lets go, the next
    // start holds the directory.
    void aCommandHoldsTheDirectoryWithoutListening()
    {
        QTemporaryDir dir;
        auto command = std::make_unique<SingleInstance>(dir.path());
        QCOMPARE(
            command->claim({"wittlet", "--print-signature"}, 3000, SingleInstance::Serve::LockOnly),
            SingleInstance::Claim::First);
        SingleInstance::Claim later = SingleInstance::Claim::First;
        QString error;
        std::thread second([&] {
            SingleInstance instance(dir.path());
            later = instance.claim({"wittlet"}, 200);
            error = instance.errorString();
        });
        second.join();
        QCOMPARE(later, SingleInstance::Claim::Failed);
        QVERIFY2(error.contains("does not answer"), qPrintable(error));

        command->release();
        SingleInstance next(dir.path());
        QCOMPARE(next.claim({"wittlet"}), SingleInstance::Claim::First);
    }

    // A process that held the directory and was killed leaves its lock and socket behind: the
    // next start takes both over.
    void theLockOfAKilledProcessIsTakenOver()
    {
        QTemporaryDir dir;
        QProcess holder;
        startChild(holder, dir.path(), "hold");
        QVERIFY(waitForLine(holder, "held"));
        // While it lives, the directory is its own: a later claim hands over to it.
        {
            QProcess later;
            startChild(later, dir.path(), "hold");
            QVERIFY(later.waitForFinished(60000));
            QCOMPARE(later.exitCode(), 3);
        }
        ::kill(pid_t(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished(60000));
        QVERIFY(QFile::exists(SingleInstance::lockFileName(dir.path())));

        SingleInstance next(dir.path());
        QCOMPARE(next.claim({"wittlet"}), SingleInstance::Claim::First);
    }

    // The end signals run ShutDown: the quip box, the fields and the settings are saved, and
    // the process ends with status 0.
    void anEndSignalSavesEverything_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void anEndSignalSavesEverything()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        QProcess child;
        startChild(child, dir.path(), "running");
        QVERIFY(waitForLine(child, "ready"));
        ::kill(pid_t(child.processId()), signalNumber);
        QVERIFY(endsWithStatusZero(child));

        QCOMPARE(readAll(dir.filePath("quip.dat")), quipRecords({"typed before the end"}));
        QVERIFY(readAll(dir.filePath("fields.dat")).contains("\"field typed\""));
        QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value("Options/TimeDelay").toString(), QString("120000"));
    }

    // An end signal while start-up waits in the first chooser (a nested event loop) ends the
    // process there: the fields file, not read yet, is left as it was, and nothing of start-up
    // runs afterwards.
    void anEndInsideTheFirstChooserEndsAtOnce()
    {
        QTemporaryDir dir;
        const QByteArray fields = fieldsFileOf({"Jane Doe", "jane@example.org"});
        writeAll(dir.filePath("fields.dat"), fields);
        QProcess child;
        startChild(child, dir.path(), "chooser");
        QVERIFY(waitForLine(child, "waiting"));
        ::kill(pid_t(child.processId()), SIGTERM);
        QVERIFY(endsWithStatusZero(child));
        QVERIFY(!child.readAll().contains("after"));
        QCOMPARE(readAll(dir.filePath("fields.dat")), fields);
        QVERIFY(!QFile::exists(dir.filePath("quip.dat")));
    }

    // The real program: a second start on the same data directory hands over to the first and
    // ends with status 0; what the first saves at its end is on disk after both ended.
    void aSecondStartHandsOverToTheFirst()
    {
        QTemporaryDir root;
        const QString program = root.filePath("program");
        QVERIFY(QDir().mkpath(program));
        QVERIFY(copyProgram(WITTLET_EXECUTABLE, program));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root.filePath("home"));
        env.insert("XDG_CONFIG_HOME", root.filePath("home/.config"));
        env.insert("XDG_DATA_HOME", root.filePath("home/.local/share"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QVERIFY(QDir().mkpath(root.filePath("home/.config/Wittlet")));
        writeAll(root.filePath("home/.config/Wittlet/Wittlet.conf"),
                 "[SigFile]\nPath=" + program.toUtf8() + "/\nName=sig.txt\n");
        QStringList texts;
        for (int n = 1; n <= 16; ++n) texts << QString("Field %1").arg(n);
        writeAll(program + "/fields.dat", fieldsFileOf(texts));

        QProcess first;
        first.setProcessEnvironment(env);
        first.setReadChannel(QProcess::StandardError);
        first.start(program + "/wittlet", {});
        QVERIFY(first.waitForStarted());
        // Start-up ends with the signature write.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(program + "/sig.txt").size() > 0, 60000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program + "/wittlet", {});
        QVERIFY(second.waitForStarted());
        QVERIFY(endsWithStatusZero(second));
        QByteArray said;
        QVERIFY2(waitForLine(first, "Wittlet: a later start handed over.", &said),
                 said.constData());

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(endsWithStatusZero(first));
        const QByteArray saved = readAll(program + "/fields.dat");
        for (const QString& text : texts) QVERIFY(saved.contains(text.toLatin1()));
        QCOMPARE(QFileInfo(program + "/quip.dat").size(), 250);
    }
};

QTEST_GUILESS_MAIN(LifetimeTest)
#include "tst_lifetime.moc"
