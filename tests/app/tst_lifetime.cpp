#include <QLocalSocket>
#include <QLockFile>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "application/Application.h"
#include "platform/EndMessages.h"
#include "platform/InstanceLock.h"
#include "platform/channel/SingleInstance.h"
#include "support/FakePlatform.h"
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

// A copy of the real program under root/program with a home of its own under root and a
// signature file defined, so that it starts straight into its window (offscreen); env is the
// environment to start it in.
bool copyProgramWithSignatureFile(const QTemporaryDir& root, QProcessEnvironment* env)
{
    const QString program = root.filePath("program");
    if (!QDir().mkpath(program) || !copyProgram(WITTLET_EXECUTABLE, program)) return false;
    *env = QProcessEnvironment::systemEnvironment();
    env->insert("HOME", root.filePath("home"));
    env->insert("XDG_CONFIG_HOME", root.filePath("home/.config"));
    env->insert("XDG_DATA_HOME", root.filePath("home/.local/share"));
    env->insert("QT_QPA_PLATFORM", "offscreen");
    if (!QDir().mkpath(root.filePath("home/.config/Wittlet"))) return false;
    writeAll(root.filePath("home/.config/Wittlet/Wittlet.conf"),
             "[SigFile]\nPath=" + program.toUtf8() + "/\nName=sig.txt\n");
    return true;
}

// A lock in the data directory that no live process of this user holds, of the given kind, as a
// process killed at the wrong moment, a reboot or a hand leaves one. All but the one just made
// are two hours old.
bool leaveStaleLock(const QString& dataDir, const QString& kind)
{
    const QString lock = instanceLockFileName(dataDir);
    QByteArray content;
    if (kind == "a dead process" || kind == "a leftover removal guard") {
        const pid_t gone = ::fork();
        if (gone == 0) ::_exit(0);
        ::waitpid(gone, nullptr, 0);
        content = QByteArray::number(gone) + "\nwittlet\n" + QSysInfo::machineHostName().toUtf8() +
                  "\n" + QSysInfo::machineUniqueId() + "\n" + QSysInfo::bootUniqueId() + "\n";
    } else if (kind == "another boot") {
        // This very process, which lives: only the boot tells the lock is stale.
        content = QByteArray::number(::getpid()) + "\nwittlet\n" +
                  QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n" +
                  "00000000-0000-0000-0000-000000000000\n";
    } else if (kind == "unreadable") {
        content = "\xff\xfe\x00garbage";  // root reads every file: the content is unreadable too
    }
    if (!writeAll(lock, content)) return false;
    if (kind == "unreadable" && !QFile::setPermissions(lock, {})) return false;
    if (kind != "empty, just made") {
        QFile file(lock);
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600),
                              QFileDevice::FileModificationTime))
            return false;
    }
    // Qt's guard while it removes a stale lock, left empty by a process killed a moment ago.
    return kind != "a leftover removal guard" || writeAll(lock + ".rmlock", QByteArray());
}

}  // namespace

class LifetimeTest : public QObject {
    Q_OBJECT

private slots:
    // The holder listens in a folder of the user's alone whose name nobody can guess, and
    // records the socket's path in the lock file, which lies in the data directory; it removes
    // both when it lets the directory go.
    void theChannelLiesInAFolderNobodyCanGuess()
    {
        QTemporaryDir dir;
        QCOMPARE(SingleInstance::channelName(dir.path()), QString());  // nobody listens
        auto first = std::make_unique<SingleInstance>(dir.path());
        QCOMPARE(first->claim({"wittlet"}), SingleInstance::Claim::First);
        const QString channel = SingleInstance::channelName(dir.path());
        QVERIFY(readAll(SingleInstance::lockFileName(dir.path()))
                    .contains("\nchannel " + QFile::encodeName(channel) + "\n"));
        const QString folder = QFileInfo(channel).path();
        QVERIFY2(QRegularExpression("^wittlet-[A-Za-z0-9]{6}$")
                     .match(QFileInfo(folder).fileName())
                     .hasMatch(),
                 qPrintable(folder));
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(int(st.st_mode & 077), 0);
        // Another directory's holder listens in a folder of its own.
        QTemporaryDir otherDir;
        SingleInstance other(otherDir.path());
        QCOMPARE(other.claim({"wittlet"}), SingleInstance::Claim::First);
        QVERIFY(QFileInfo(SingleInstance::channelName(otherDir.path())).path() != folder);
        other.release();

        first->release();
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!QFileInfo::exists(SingleInstance::lockFileName(dir.path())));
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

    // A message longer than any command line closes the connection before it is read; the
    // holder goes on answering the next start.
    void anOversizedMessageClosesTheConnection()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.claim({"wittlet"}), SingleInstance::Claim::First);
        first.setResponder([](const QStringList&) { return QByteArray("answered"); });
        std::atomic<bool> done = false;
        bool closed = false;
        QByteArray received;
        std::thread sender([&] {
            QLocalSocket socket;
            socket.connectToServer(SingleInstance::channelName(dir.path()));
            if (socket.waitForConnected(30000)) {
                QByteArray header;
                {
                    QDataStream out(&header, QIODevice::WriteOnly);
                    out << quint32(128u << 20);
                }
                socket.write(header + QByteArray(4096, 'x'));
                socket.waitForBytesWritten(30000);
                closed = socket.state() == QLocalSocket::UnconnectedState ||
                         socket.waitForDisconnected(30000);
                received = socket.readAll();
            }
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        sender.join();
        QVERIFY(closed);
        QCOMPARE(received, QByteArray());

        std::atomic<bool> answered = false;
        QByteArray reply;
        std::thread later([&] {
            SingleInstance instance(dir.path());
            if (instance.claim({"wittlet", "--print-signature"}, 60000,
                               SingleInstance::Serve::LockOnly) ==
                SingleInstance::Claim::HandedOver)
                reply = instance.reply();
            answered = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 60000);
        later.join();
        QCOMPARE(reply, QByteArray("answered"));
    }

    // Another local user who listens where the lock file says the channel is, or owns the
    // folder it names, is refused: nothing is handed over and the start says why. A folder that
    // another user made in advance where the channel once lay keeps nobody from listening.
    void anotherUsersChannelIsRefused()
    {
        if (::geteuid() != 0) QSKIP("needs root to make a second user for the test");
        const QString user = QStringLiteral("wtsq%1").arg(::getpid() % 100000);
        QProcess add;
        add.start("useradd",
                  {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", user});
        if (!add.waitForFinished(60000) || add.exitCode() != 0)
            QSKIP("useradd cannot make a second user here");
        const auto removeUser = qScopeGuard([&] { QProcess::execute("userdel", {user}); });
        const passwd* other = ::getpwnam(user.toLatin1().constData());
        QVERIFY(other);
        const uid_t otherUid = other->pw_uid;
        const gid_t otherGid = other->pw_gid;

        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTmp = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
            qputenv("TMPDIR", savedTmp);
        });

        // The squatter: its socket is bound in a folder of the user's, and it listens as the
        // other user, who would answer every command with words of their own.
        QTemporaryDir runtime;  // made 0700, the test's own
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(runtime.filePath("channel"));
        QByteArray answer("k");
        {
            QDataStream out(&answer, QIODevice::Append);
            out << QByteArray("the squatter's text");
        }
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t squatter = ::fork();
        if (squatter == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::setgid(otherGid) != 0 || ::setuid(otherUid) != 0 || ::listen(fd, 8) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            for (;;) {
                const int peer = ::accept(fd, nullptr, nullptr);
                (void)!::write(peer, answer.constData(), size_t(answer.size()));
                ::close(peer);
            }
        }
        const auto endSquatter = qScopeGuard([&] {
            ::kill(squatter, SIGKILL);
            ::waitpid(squatter, nullptr, 0);
        });
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        ::close(ready[1]);

        // The directory is held (its lock taken) and the lock names the squatter's socket, so a
        // later start hands over there: it finds the squatter and refuses.
        {
            QLockFile holder(SingleInstance::lockFileName(dir.path()));
            QVERIFY(holder.tryLock(0));
            QString error;
            QVERIFY2(recordChannel(dir.path(), QFile::decodeName(path), &error), qPrintable(error));
            SingleInstance later(dir.path());
            QCOMPARE(later.claim({"wittlet", "--print-signature"}, 5000,
                                 SingleInstance::Serve::LockOnly),
                     SingleInstance::Claim::Failed);
            QVERIFY2(later.errorString().contains("belongs to another user"),
                     qPrintable(later.errorString()));
            QCOMPARE(later.reply(), QByteArray());
        }
        // The same where the folder the lock names is the other user's.
        {
            QCOMPARE(::chown(QFile::encodeName(runtime.path()).constData(), otherUid, otherGid), 0);
            const auto giveBack = qScopeGuard(
                [&] { (void)!::chown(QFile::encodeName(runtime.path()).constData(), 0, 0); });
            QLockFile holder(SingleInstance::lockFileName(dir.path()));
            QVERIFY(holder.tryLock(0));
            QString error;
            QVERIFY(recordChannel(dir.path(), QFile::decodeName(path), &error));
            SingleInstance later(dir.path());
            QCOMPARE(later.claim({"wittlet", "--print-signature"}, 5000,
                                 SingleInstance::Serve::LockOnly),
                     SingleInstance::Claim::Failed);
            QVERIFY2(later.errorString().contains("belongs to another user"),
                     qPrintable(later.errorString()));
        }

        // Without a runtime folder the channel lies in the temporary directory: a folder that
        // another user made there in advance, by the name the channel's folder once had, is
        // left alone and keeps nobody from listening.
        QTemporaryDir tmp;
        qputenv("XDG_RUNTIME_DIR", QByteArray());
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        const QByteArray folder =
            QFile::encodeName(tmp.path() + QStringLiteral("/wittlet-%1").arg(::geteuid()));
        QCOMPARE(::mkdir(folder.constData(), 0777), 0);
        QCOMPARE(::chown(folder.constData(), otherUid, otherGid), 0);
        SingleInstance window(dir.path());
        QCOMPARE(window.claim({"wittlet"}), SingleInstance::Claim::First);
        const QString channel = SingleInstance::channelName(dir.path());
        QCOMPARE(QFileInfo(QFileInfo(channel).path()).path(), tmp.path());
        QVERIFY(QFileInfo(channel).path() != QFile::decodeName(folder));
        struct stat st {};
        QCOMPARE(::lstat(folder.constData(), &st), 0);
        QCOMPARE(st.st_uid, otherUid);
        QCOMPARE(QDir(QFile::decodeName(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        // A later start is answered through it.
        std::atomic<bool> done = false;
        SingleInstance::Claim later = SingleInstance::Claim::Failed;
        std::thread second([&] {
            SingleInstance instance(dir.path());
            later = instance.claim({"wittlet"}, 60000);
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        second.join();
        QCOMPARE(later, SingleInstance::Claim::HandedOver);
        window.release();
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
        const QString leftChannel = SingleInstance::channelName(dir.path());
        QVERIFY(QFileInfo(leftChannel).exists());
        ::kill(pid_t(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished(60000));
        QVERIFY(QFile::exists(SingleInstance::lockFileName(dir.path())));

        SingleInstance next(dir.path());
        QCOMPARE(next.claim({"wittlet"}), SingleInstance::Claim::First);
        // The killed holder's channel and its folder went with its lock.
        QVERIFY(!QFileInfo::exists(QFileInfo(leftChannel).path()));
        QVERIFY(SingleInstance::channelName(dir.path()) != leftChannel);
    }

    // A lock that holds no live process of this user is taken over at once: the claim holds
    // the directory (the window starts) and the lock is this process's.
    void aLockOfNoLiveProcessIsTakenOver_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"empty", "empty, just made", "unreadable", "a dead process",
                                 "another boot", "a leftover removal guard"})
            QTest::newRow(kind) << QString(kind);
    }
    void aLockOfNoLiveProcessIsTakenOver()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(leaveStaleLock(dir.path(), kind));
        SingleInstance next(dir.path());
        QCOMPARE(next.claim({"wittlet"}), SingleInstance::Claim::First);
        QCOMPARE(readAll(instanceLockFileName(dir.path())).split('\n').value(0),
                 QByteArray::number(QCoreApplication::applicationPid()));
        next.release();
    }

    // The real program over such a lock: a command runs (status 0, its output) and leaves what
    // it did not touch byte for byte, and the window starts and holds the directory.
    void theProgramTakesOverALockOfNoLiveProcess_data() { aLockOfNoLiveProcessIsTakenOver_data(); }
    void theProgramTakesOverALockOfNoLiveProcess()
    {
        QFETCH(QString, kind);
        QTemporaryDir root;
        const QString program = root.filePath("program");
        QProcessEnvironment env;
        QVERIFY(copyProgramWithSignatureFile(root, &env));
        const QByteArray quips = QByteArray("The only quip.").leftJustified(250);
        QStringList texts;
        for (int n = 1; n <= 16; ++n) texts << QString("Field %1").arg(n);
        const QByteArray fields = fieldsFileOf(texts);
        writeAll(program + "/quip.dat", quips);
        writeAll(program + "/fields.dat", fields);
        const QString conf = root.filePath("home/.config/Wittlet/Wittlet.conf");
        // Every setting a command writes is there already: the command changes none of them.
        const QByteArray settings =
            readAll(conf) + "\n[FieldsFile]\nName=fields.dat\nPath=" + program.toUtf8() + "/\n";
        writeAll(conf, settings);

        QVERIFY(leaveStaleLock(program, kind));
        QProcess command;
        command.setProcessEnvironment(env);
        command.start(program + "/wittlet", {"--print-signature"});
        QVERIFY(command.waitForStarted());
        QVERIFY2(endsWithStatusZero(command), command.readAllStandardError().constData());
        QVERIFY(command.readAllStandardOutput().contains("\n>> The only quip. <<\n"));
        QCOMPARE(readAll(program + "/quip.dat"), quips);
        QCOMPARE(readAll(program + "/fields.dat"), fields);
        QCOMPARE(readAll(conf), settings);
        QVERIFY(!QFileInfo::exists(instanceLockFileName(program)));

        QVERIFY(leaveStaleLock(program, kind));
        QVERIFY(QFile::remove(program + "/sig.txt"));
        QProcess window;
        window.setProcessEnvironment(env);
        window.start(program + "/wittlet", {});
        QVERIFY(window.waitForStarted());
        const QByteArray windowNumber = QByteArray::number(window.processId());
        // Start-up ends with the signature write, its end signals heard by then.
        QTRY_VERIFY_WITH_TIMEOUT(
            (readAll(instanceLockFileName(program)).split('\n').value(0) == windowNumber &&
             QFileInfo(program + "/sig.txt").size() > 0) ||
                window.state() != QProcess::Running,
            60000);
        QVERIFY2(window.state() == QProcess::Running, window.readAllStandardError().constData());
        ::kill(pid_t(window.processId()), SIGTERM);
        QVERIFY(endsWithStatusZero(window));
        QCOMPARE(readAll(program + "/quip.dat"), quips);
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

    // What was typed into a cell of the quip list is saved at an end signal, as the quip box's
    // edit is; the record nobody touched stays as it was.
    void anEndSignalSavesTheQuipListsOpenEdit()
    {
        QTemporaryDir dir;
        QProcess child;
        startChild(child, dir.path(), "listedit");
        QVERIFY(waitForLine(child, "ready"));
        ::kill(pid_t(child.processId()), SIGTERM);
        QVERIFY(endsWithStatusZero(child));
        QCOMPARE(readAll(dir.filePath("quip.dat")),
                 quipRecords({"typed in the box", "second", "typed in the list"}));
    }

    // An end signal while the end's message box waits (the fields file did not read as one, and
    // a field was typed) ends the process at once with everything saved, the settings too; the
    // message goes to standard error and to the next start's window. What the user did not touch
    // stays byte for byte.
    void anEndSignalWhileTheEndsBoxWaitsEndsAtOnce()
    {
        QTemporaryDir dir;
        const QByteArray notFields = "\"1\",\"a\"\r\n\"1\",\"b\"\r\n";
        writeAll(dir.filePath("fields.dat"), notFields);
        QProcess child;
        startChild(child, dir.path(), "box");
        QVERIFY(waitForLine(child, "box"));
        ::kill(pid_t(child.processId()), SIGTERM);
        QVERIFY(endsWithStatusZero(child));
        QVERIFY(!child.readAllStandardOutput().contains("answered"));

        const QString message = "The file " + dir.filePath("fields.dat") +
                                " was not read as a fields file, so it is left as it is. The "
                                "fields shown are saved in " +
                                dir.filePath("fields-unsaved.dat") + ".";
        const QByteArray said = child.readAllStandardError();
        QVERIFY2(said.split('\n').contains("Wittlet: " + message.toUtf8()), said.constData());
        QCOMPARE(readAll(dir.filePath("fields.dat")), notFields);
        QVERIFY(readAll(dir.filePath("fields-unsaved.dat")).contains("\"field typed\""));
        QCOMPARE(readAll(dir.filePath("quip.dat")), quipRecords({"typed before the end"}));
        QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value("Options/TimeDelay").toString(), QString("120000"));

        // The next start's window shows it, once.
        FakeServices services(dir.path());
        Application app(services.platform());
        app.startUp();
        QVERIFY(!services.dialogs.messages.empty());
        QCOMPARE(services.dialogs.messages.front().text,
                 "At its last end Wittlet said:\n\n" + message);
        QVERIFY(!QFileInfo::exists(EndMessages::fileName(dir.path())));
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
        QProcessEnvironment env;
        QVERIFY(copyProgramWithSignatureFile(root, &env));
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

    // The real program: a command given while the window instance starts is answered, whoever
    // takes the directory first. The window listens for later starts only once it shows; until
    // then the command tries again, and if the command held the directory first, the window
    // waits for it. Both end well, and the window runs on.
    void aCommandDuringTheWindowsStartIsAnswered()
    {
        QTemporaryDir root;
        const QString program = root.filePath("program");
        QProcessEnvironment env;
        QVERIFY(copyProgramWithSignatureFile(root, &env));
        const QByteArray quips = QByteArray("The first quip.").leftJustified(250) +
                                 QByteArray("The second quip.").leftJustified(250);
        writeAll(program + "/quip.dat", quips);

        QProcess window;
        window.setProcessEnvironment(env);
        window.start(program + "/wittlet", {});
        QVERIFY(window.waitForStarted());
        QProcess command;
        command.setProcessEnvironment(env);
        command.start(program + "/wittlet", {"--print-signature"});
        QVERIFY(command.waitForStarted());
        QVERIFY2(endsWithStatusZero(command), command.readAllStandardError().constData());
        const QByteArray printed = command.readAllStandardOutput();
        QVERIFY2(printed.startsWith(">> The first quip. <<") ||
                     printed.startsWith(">> The second quip. <<"),
                 printed.constData());

        // The window took the directory after the command, or answered it: it holds the
        // directory (its process number heads the lock file), and a later command is answered
        // by it.
        const QByteArray windowNumber = QByteArray::number(window.processId());
        QTRY_VERIFY_WITH_TIMEOUT(
            readAll(instanceLockFileName(program)).split('\n').value(0) == windowNumber, 60000);
        QProcess later;
        later.setProcessEnvironment(env);
        later.start(program + "/wittlet", {"--print-signature", "--current"});
        QVERIFY(later.waitForStarted());
        QVERIFY2(endsWithStatusZero(later), later.readAllStandardError().constData());
        QVERIFY(later.readAllStandardOutput().startsWith(">> The "));
        QVERIFY(window.state() == QProcess::Running);

        ::kill(pid_t(window.processId()), SIGTERM);
        QVERIFY(endsWithStatusZero(window));
        QCOMPARE(readAll(program + "/quip.dat"), quips);
    }
};

QTEST_GUILESS_MAIN(LifetimeTest)
#include "tst_lifetime.moc"
