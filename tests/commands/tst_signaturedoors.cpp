#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QtTest>
#include <future>

#include "application/Application.h"
#include "commands/CommandReply.h"
#include "commands/CommandRequests.h"
#include "help/Help.h"
#include "platform/ProgramModule.h"
#include "platform/SafeSave.h"
#include "signature/SigFileKeeper.h"
#include "support/FakeChooser.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

// What a file may become a signature through each way in: the command line, the Signatures
// window and the signature-file chooser. A file the program keeps or reads itself, one that is
// no regular file, or a path that would not come back from the settings is refused at the door
// with a message, and stays byte for byte through the writes that follow.
namespace {

QByteArray fieldsFile(const QString& first)
{
    QByteArray bytes = "\"1\",\"" + first.toLatin1() + "\"\r\n";
    for (int n = 2; n <= 16; ++n) bytes += "\"0\",\"\"\r\n";
    return bytes + "\"0\"\r\n";
}

QStringList hundredQuips()
{
    QStringList quips;
    for (int i = 1; i <= 100; ++i) quips << QStringLiteral("Quip number %1").arg(i);
    return quips;
}

// A program directory with a hundred quips, the fields in use, another fields file, a first
// signature and a sent-mail folder.
struct Running {
    FakePlatform p;
    std::unique_ptr<Application> app;
    Running()
    {
        writeAll(p.file("quip.dat"), quipRecords(hundredQuips()));
        writeAll(p.file("fields.dat"), fieldsFile("Home"));
        writeAll(p.file("work.dat"), fieldsFile("Work"));
        p.defineSignatureFile("sig.txt");
        QDir(p.programDir()).mkpath("Mail/cur");
        writeAll(p.file("Mail/cur/1"), "From someone\n");
        p.settings->WriteSetting("SentFile", "Path", p.file("Mail") + "/");
        p.settings->WriteSetting("SentFile", "Name", "cur");
        p.settings->save();
    }
    void start()
    {
        app = std::make_unique<Application>(p.platform());
        app->startUp();
    }
    QString fill(QString text) const { return text.replace("<dir>", p.programDir()); }
    // Adds file through one way in; the refusal's text, or nothing when it was added.
    std::optional<QString> add(const QString& door, const QString& file)
    {
        const size_t told = p.dialogs.messages.size();
        if (door == "command") {
            CommandRequests requests(*app);
            const CommandReply reply = requests.answer({"wittlet", "--add-signature", file});
            if (reply.status == 0) return std::nullopt;
            if (reply.status != 1) return "status " + QString::number(reply.status);
            return reply.err;
        }
        if (door == "window") {
            p.dialogs.fileAnswers = {file, std::nullopt};
            app->signaturesModel.add();
        } else {
            const QString before = app->sig.filePath();
            FakeChooserView chooser(p.programDir(), file);
            app->sigFileChoice.storeChosenFile(chooser);
            if (app->sig.filePath() != before) return std::nullopt;
            if (chooser.hidden) return QStringLiteral("the chooser closed");
        }
        if (p.dialogs.messages.size() == told) return std::nullopt;
        return p.dialogs.messages.back().text;
    }
    int added() const { return int(app->signatureList.added().size()); }
};

struct Stamp {
    bool exists = false;
    QByteArray bytes;
    QFile::Permissions permissions;
    bool operator==(const Stamp&) const = default;
};
Stamp stampOf(const QString& path)
{
    const QFileInfo info(path);
    return Stamp{info.exists(), info.isFile() ? readAll(path) : QByteArray(),
                 info.exists() ? QFile::permissions(path) : QFile::Permissions()};
}

}  // namespace

class SignatureDoorsTest : public QObject {
    Q_OBJECT

private slots:
    void theProgramsOwnFilesAreRefused_data()
    {
        QTest::addColumn<QString>("file");  // <dir> stands for the program directory
        QTest::addColumn<QString>("made");  // how the file is made first, if at all
        QTest::addColumn<QString>("reason");

        QTest::newRow("quip.dat") << "<dir>/quip.dat"
                                  << ""
                                  << "the quip collection";
        QTest::newRow("quip.dat spelt otherwise") << "<dir>/Mail/../quip.dat"
                                                  << ""
                                                  << "the quip collection";
        QTest::newRow("quip.dat through a hard link") << "<dir>/hard"
                                                      << "hard link to quip.dat"
                                                      << "the quip collection";
        QTest::newRow("quip.tmp, not there") << "<dir>/quip.tmp"
                                             << ""
                                             << "quip.tmp";
        QTest::newRow("the settings through a link") << "<dir>/link"
                                                     << "link to settings.ini"
                                                     << "the settings file";
        QTest::newRow("the trace") << "<dir>/debuglog.txt"
                                   << "file"
                                   << "the trace";
        QTest::newRow("current.txt") << "<dir>/current.txt"
                                     << "file"
                                     << "the record kept between runs";
        QTest::newRow("the lock, not there") << "<dir>/wittlet.lock"
                                             << ""
                                             << "the lock";
        QTest::newRow("the quip box's draft") << "<dir>/quip.draft"
                                              << ""
                                              << "unsaved edit";
        QTest::newRow("the messages kept for the next start") << "<dir>/last-end.txt"
                                                              << ""
                                                              << "the messages kept";
        QTest::newRow("the executable") << "<exe>"
                                        << ""
                                        << "the program itself";
        QTest::newRow("a module") << "<module>"
                                  << ""
                                  << "a module of the program";
        QTest::newRow("the help document") << "<dir>/WITTLET.HTML"
                                           << "file"
                                           << "a document of the program";
        QTest::newRow("the read-me") << "<readme>"
                                     << ""
                                     << "a document of the program";
        QTest::newRow("the fields file in use") << "<dir>/fields.dat"
                                                << ""
                                                << "a fields file";
        QTest::newRow("a fields file not in use") << "<dir>/work.dat"
                                                  << ""
                                                  << "a fields file";
        QTest::newRow("in the sent-mail folder") << "<dir>/Mail/cur/1"
                                                 << ""
                                                 << "lies in the sent-mail folder";
        QTest::newRow("a FIFO") << "<dir>/fifo"
                                << "fifo"
                                << "not a regular file";
        QTest::newRow("a device") << "/dev/null"
                                  << ""
                                  << "not a regular file";
        QTest::newRow("a link to a device") << "<dir>/zero"
                                            << "link to /dev/zero"
                                            << "not a regular file";
    }
    void theProgramsOwnFilesAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, made);
        QFETCH(QString, reason);
        for (const QString door : {"command", "window", "chooser"}) {
            Running r;
            const QString exeDir = QCoreApplication::applicationDirPath();
            QString path = r.fill(file)
                               .replace("<exe>", QCoreApplication::applicationFilePath())
                               .replace("<module>",
                                        ProgramModule::candidates("wittlet-window", exeDir).first())
                               .replace("<readme>", QDir(exeDir).filePath(Help::kReadMe));
            if (made == "file") QVERIFY(writeAll(path, "kept by the program\n"));
            if (made == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            if (made.startsWith("hard link to "))
                QVERIFY(::link(QFile::encodeName(r.p.file(made.mid(13))).constData(),
                               QFile::encodeName(path).constData()) == 0);
            if (made.startsWith("link to "))
                QVERIFY(QFile::link(
                    made.mid(8).startsWith('/') ? made.mid(8) : r.p.file(made.mid(8)), path));
            r.start();
            const Stamp before = stampOf(path);
            const QByteArray settingsBefore = readAll(r.p.settings->fileName());
            const std::optional<QString> refused = r.add(door, path);
            QVERIFY2(refused, qPrintable(door + " accepted " + path));
            QVERIFY2(refused->contains(reason), qPrintable(door + ": " + *refused));
            QCOMPARE(r.added(), 0);
            QCOMPARE(r.app->sig.filePath(), r.p.file("sig.txt"));
            if (door != "chooser") {
                // Nothing was stored: the settings file stands as it was.
                QCOMPARE(readAll(r.p.settings->fileName()), settingsBefore);
            }
            // The writes that follow leave the file as it was, with no copy beside it.
            QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
            QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
            if (path != r.p.file("debuglog.txt")) QVERIFY(stampOf(path) == before);
            QVERIFY(!QFileInfo::exists(path + ".before-wittlet"));
            QCOMPARE(quipRecords(hundredQuips()), readAll(r.p.file("quip.dat")));
        }
    }

    // A path with a line end, a tab or a carriage return, or bytes that are not UTF-8, would not
    // read back from the settings (or would name another file): each is refused at once, for
    // the signature and for its fields file, and the settings stay as they were.
    void pathsThatCannotComeBackAreRefused_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("reason");
        const QString control = "control character";
        const QString notUtf8 = "not UTF-8";
        QTest::newRow("line feed") << "<dir>/a\nb.txt"
                                   << "" << control;
        QTest::newRow("tab") << "<dir>/a\tb.txt"
                             << "" << control;
        QTest::newRow("carriage return") << "<dir>/a\rb.txt"
                                         << "" << control;
        QTest::newRow("not UTF-8")
            << "<dir>/" + QString::fromLocal8Bit("caf\xe9.txt") << "" << notUtf8;
        QTest::newRow("fields with a line feed") << "<dir>/new.txt"
                                                 << "<dir>/w\nork.dat" << control;
        QTest::newRow("fields not UTF-8")
            << "<dir>/new.txt"
            << "<dir>/" + QString::fromLocal8Bit("\xff.dat") << notUtf8;
    }
    void pathsThatCannotComeBackAreRefused()
    {
        QFETCH(QString, signature);
        QFETCH(QString, fields);
        QFETCH(QString, reason);
        Running r;
        r.start();
        const QByteArray settingsBefore = readAll(r.p.settings->fileName());
        CommandRequests requests(*r.app);
        QStringList command{"wittlet", "--add-signature", r.fill(signature)};
        if (!fields.isEmpty()) command << "--fields" << r.fill(fields);
        const CommandReply reply = requests.answer(command);
        QCOMPARE(reply.status, 1);
        QVERIFY2(reply.err.contains(reason), qPrintable(reply.err));
        QCOMPARE(r.added(), 0);
        QCOMPARE(readAll(r.p.settings->fileName()), settingsBefore);
        // The list reads back whole; nothing was written beside the program's files.
        QVERIFY(r.app->signatureList.load().isEmpty());
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QVERIFY(!QFileInfo::exists(r.fill(signature)));
    }

    // A signature added as a regular file and swapped for a FIFO or a device before a write:
    // the write refuses it at once (it used to wait on the FIFO for ever, holding the lock),
    // tells the user, and writes the other signatures.
    void aFileSwappedForAFifoOrADeviceIsNotWritten_data()
    {
        QTest::addColumn<QString>("swap");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "/dev/zero";
        QTest::newRow("link to /dev/null") << "/dev/null";
    }
    void aFileSwappedForAFifoOrADeviceIsNotWritten()
    {
        QFETCH(QString, swap);
        Running r;
        const QString swapped = r.p.file("swapped.txt");
        const QString other = r.p.file("other.txt");
        QVERIFY(writeAll(swapped, "-- \nmy own words\n"));
        r.start();
        QCOMPARE(r.add("command", swapped), std::nullopt);
        QCOMPARE(r.add("command", other), std::nullopt);
        QVERIFY(QFile::remove(swapped));
        const QByteArray name = QFile::encodeName(swapped);
        if (swap == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else
            QVERIFY(QFile::link(swap, swapped));

        // The write runs aside, so that a write that waits on the FIFO can be let go (by
        // opening its other end) and the test fails instead of hanging.
        auto write =
            std::async(std::launch::async, [&] { return r.app->addedSignatures.writeAll(); });
        if (write.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            const int end = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            write.wait();
            if (end >= 0) ::close(end);
            QFAIL("the write waited on the FIFO");
        }
        QCOMPARE(write.get(), 1);
        QVERIFY(readAll(other).startsWith("Home\n"));
        QVERIFY(r.p.dialogs.messages.back().text.contains("not a regular file"));
        QVERIFY(!QFileInfo::exists(swapped + ".before-wittlet"));
        if (swap == "fifo")
            QVERIFY(QFileInfo(swapped).exists() && !QFileInfo(swapped).isFile());
        else
            QCOMPARE(QFileInfo(swapped).symLinkTarget(), swap);
    }

    // In a shared sticky folder another user's link at a signature's name (where the file did
    // not exist yet) is not followed: the file it leads to keeps what it holds and no copy of
    // it appears beside the link. (Needs root, to play the other user.)
    void aLinkAnotherUserPlantedIsNotFollowed()
    {
        if (::geteuid() != 0) QSKIP("giving a link to another user needs root");
        Running r;
        const QString shared = r.p.file("shared");
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QString victim = r.p.file("victim.txt");
        QVERIFY(writeAll(victim, "someone's private words\n"));
        QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0600) == 0);
        const QString sig = shared + "/mine.txt";
        r.start();
        QCOMPARE(r.add("command", sig), std::nullopt);  // not there yet: fine

        // Another user plants a link at the name.
        QVERIFY(QFile::link(victim, sig));
        QVERIFY(::lchown(QFile::encodeName(sig).constData(), 65534, 65534) == 0);
        const Stamp before = stampOf(victim);
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QVERIFY(stampOf(victim) == before);
        QVERIFY(QFileInfo(sig).isSymLink());
        QVERIFY(SigFileKeeper::copiesOf(sig).isEmpty());
        QVERIFY(r.p.dialogs.messages.back().text.contains("another user"));
        // Nor is such a link accepted at the door.
        const QString planted = shared + "/planted.txt";
        QVERIFY(QFile::link(victim, planted));
        QVERIFY(::lchown(QFile::encodeName(planted).constData(), 65534, 65534) == 0);
        for (const QString door : {"command", "window", "chooser"}) {
            const QString refused = r.add(door, planted).value_or("accepted");
            QVERIFY2(refused.contains("another user"), qPrintable(door + ": " + refused));
        }

        // A first signature at such a link is not written either.
        r.app->sig.gSigFilePath = shared + "/";
        r.app->sig.gSigFileName = "mine.txt";
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QVERIFY(stampOf(victim) == before);
    }

    // A copy keeps the mode of the file it copies: a private signature gets a private copy, through
    // either keeper (the first signature's chooser, an added signature's first write).
    void aCopyKeepsTheModeOfItsFile_data()
    {
        QTest::addColumn<QString>("door");
        QTest::addColumn<int>("mode");
        QTest::newRow("added, 0600") << "command" << 0600;
        QTest::newRow("added, 0640") << "command" << 0640;
        QTest::newRow("chosen, 0600") << "chooser" << 0600;
        QTest::newRow("chosen, 0644") << "chooser" << 0644;
    }
    void aCopyKeepsTheModeOfItsFile()
    {
        QFETCH(QString, door);
        QFETCH(int, mode);
        Running r;
        const QString mine = r.p.file("private.txt");
        QVERIFY(writeAll(mine, "-- \nnot for everyone\n"));
        QVERIFY(::chmod(QFile::encodeName(mine).constData(), mode_t(mode)) == 0);
        r.start();
        QCOMPARE(r.add(door, mine), std::nullopt);
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        const QString copy = mine + ".before-wittlet";
        QCOMPARE(readAll(copy), QByteArray("-- \nnot for everyone\n"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
    }

    // A copy cut short (an older version left such copies on a full disk, down to empty ones)
    // is no copy: the first rewrite keeps a whole one under the next name first, and the cut
    // one stays as it is.
    void aCopyCutShortIsNoCopy_data()
    {
        QTest::addColumn<QByteArray>("cut");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray("-- \nmy ow");
    }
    void aCopyCutShortIsNoCopy()
    {
        QFETCH(QByteArray, cut);
        Running r;
        const QString mine = r.p.file("handmade.txt");
        QVERIFY(writeAll(mine, "-- \nmy own words\n"));
        QVERIFY(writeAll(mine + ".before-wittlet", cut));
        r.start();
        QCOMPARE(r.add("command", mine), std::nullopt);
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QCOMPARE(readAll(mine + ".before-wittlet-2"), QByteArray("-- \nmy own words\n"));
        QCOMPARE(readAll(mine + ".before-wittlet"), cut);
        QVERIFY(readAll(mine).startsWith("Home\n"));
        // Once rewritten, the whole copy stands: no third one is made.
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QCOMPARE(SigFileKeeper::copiesOf(mine).size(), 2);
    }

    // What a killed write of this program left beside a signature goes at the next write of that
    // signature; a file of the same form whose writer still runs, or that is another user's,
    // stays.
    void aPartAKillLeftIsRemoved()
    {
        Running r;
        const QString mine = r.p.file("mine.txt");
        QVERIFY(writeAll(mine, "-- \nmy own words\n"));
        // The number of a process that has ended.
        QProcess gone;
        gone.start("sh", {"-c", "echo $$"});
        QVERIFY(gone.waitForFinished());
        const qint64 dead = gone.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(dead > 0);
        const QString left = partFileName(mine, dead);
        const QString leftOfCopy = partFileName(mine + ".before-wittlet", dead);
        const QString running = partFileName(mine, qint64(::getppid()));
        for (const QString& part : {left, leftOfCopy, running})
            QVERIFY(writeAll(part, "half a sig"));
        const QString notMine = r.p.file(".mine.txt.backup");
        QVERIFY(writeAll(notMine, "the user's own"));
        r.start();
        QCOMPARE(r.add("command", mine), std::nullopt);
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(!QFileInfo::exists(leftOfCopy));
        QCOMPARE(readAll(running), QByteArray("half a sig"));
        QCOMPARE(readAll(notMine), QByteArray("the user's own"));
        QCOMPARE(readAll(mine + ".before-wittlet"), QByteArray("-- \nmy own words\n"));
    }
};

QTEST_GUILESS_MAIN(SignatureDoorsTest)
#include "tst_signaturedoors.moc"
