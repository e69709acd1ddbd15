#include <QtTest>

#include "application/Application.h"
#include "commands/CommandLine.h"
#include "commands/CommandReply.h"
#include "commands/CommandRequests.h"
#include "quips/CurrentRecordFile.h"
#include "support/FakePlatform.h"
#include "support/OwnProcess.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

const QStringList kQuips{"first quip", "second quip", "third quip"};

// Fields 1 and 3 enabled before the quip, field 9 after it; field 2 disabled.
QByteArray fieldsFile()
{
    QByteArray bytes = "\"1\",\"Jane Doe\"\r\n\"0\",\"hidden\"\r\n\"1\",\"jane@example.org\"\r\n";
    for (int n = 4; n <= 8; ++n) bytes += "\"0\",\"\"\r\n";
    bytes += "\"1\",\"after the quip\"\r\n";
    for (int n = 10; n <= 16; ++n) bytes += "\"0\",\"\"\r\n";
    return bytes + "\"1\"\r\n";
}

QString expectedSignature(const QString& quip)
{
    return "Jane Doe\njane@example.org\n>> " + quip + " <<\nafter the quip\n";
}

// A program directory with three quips, the fields above and a signature file.
struct Collection {
    FakePlatform p;
    QString sigFile;
    Collection()
    {
        writeAll(p.file("quip.dat"), quipRecords(kQuips));
        writeAll(p.file("fields.dat"), fieldsFile());
        sigFile = p.defineSignatureFile();
    }
};

// The window instance: started, showing the quip that the first random value picks.
struct WindowInstance : Collection {
    std::unique_ptr<Application> app;
    std::unique_ptr<CommandRequests> requests;
    explicit WindowInstance(std::deque<float> values)
    {
        p.random.values = std::move(values);
        app = std::make_unique<Application>(p.platform());
        app->startUp();
        requests = std::make_unique<CommandRequests>(*app);
    }
};

}  // namespace

class CommandRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void theCommandLine_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("headless");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing: the window") << QStringList{} << true << "" << false << "";
        QTest::newRow("help") << QStringList{"--help"} << true << "" << true << "";
        QTest::newRow("-h") << QStringList{"-h"} << true << "" << true << "";
        QTest::newRow("version") << QStringList{"--version"} << true << "" << true << "";
        QTest::newRow("print") << QStringList{"--print-signature"} << true << "print-signature"
                               << true << "";
        QTest::newRow("print current") << QStringList{"--current", "--print-signature"} << true
                                       << "print-signature" << true << "";
        QTest::newRow("write current") << QStringList{"--write-signature", "--current"} << true
                                       << "write-signature" << true << "";
        QTest::newRow("current alone")
            << QStringList{"--current"} << false << "" << false
            << "--current goes only with --print-signature or --write-signature.";
        QTest::newRow("two commands")
            << QStringList{"--print-signature", "--write-signature"} << false << "" << false
            << "Only one of --print-signature, --write-signature at a time.";
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << false << "" << false << "Unknown option 'bogus'.";
        QTest::newRow("a stray argument")
            << QStringList{"quip.txt"} << false << "" << false << "Unexpected argument 'quip.txt'.";
    }
    void theCommandLine()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, parsed);
        QFETCH(QString, command);
        QFETCH(bool, headless);
        QFETCH(QString, error);
        CommandLine commandLine;
        QCOMPARE(commandLine.parse(QStringList{"wittlet"} + options), parsed);
        QCOMPARE(commandLine.error(), error);
        if (!parsed) return;
        QCOMPARE(commandLine.command(), command);
        QCOMPARE(commandLine.headless(), headless);
    }

    // Every option of the table is in the help, with its line.
    void theHelpListsEveryOption()
    {
        CommandLine commandLine;
        const QString help = commandLine.helpText();
        for (const CommandLineOption& option : kCommandLineOptions)
            QVERIFY2(help.contains(QLatin1String("--") + QLatin1String(option.name)), option.name);
        QVERIFY(help.contains("--help") && help.contains("--version"));
        QCOMPARE(CommandLine::versionText(), QString("Wittlet " WITTLET_VERSION));
    }

    void aReplyCrossesTheChannelWhole()
    {
        const CommandReply sent{3, QString::fromUtf8("out \xc3\xa9\n"), "err\n"};
        CommandReply got;
        QVERIFY(CommandReply::fromBytes(sent.toBytes(), &got));
        QCOMPARE(got.status, 3);
        QCOMPARE(got.out, sent.out);
        QCOMPARE(got.err, sent.err);
        // A reply cut short, or bytes of some other program, are no reply.
        QVERIFY(!CommandReply::fromBytes(sent.toBytes().chopped(3), &got));
        QVERIFY(!CommandReply::fromBytes("hello, world", &got));
        QVERIFY(!CommandReply::fromBytes(QByteArray(), &got));
    }

    // The printed signature is the plain signature's lines with LF: fields 1 to 8, the quip,
    // fields 9 to 16, disabled ones left out, the quip trimmed of spaces, its own line breaks
    // LF too.
    void theSignatureText_data()
    {
        QTest::addColumn<QString>("quip");
        QTest::addColumn<QString>("quipEnabled");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "  a quip  "
                               << "1" << expectedSignature("a quip");
        QTest::newRow("line break") << "two\r\nlines"
                                    << "1" << expectedSignature("two\nlines");
        QTest::newRow("quip disabled")
            << "a quip"
            << "0" << QString("Jane Doe\njane@example.org\nafter the quip\n");
        QTest::newRow("empty record") << ""
                                      << "1" << expectedSignature("");
    }
    void theSignatureText()
    {
        QFETCH(QString, quip);
        QFETCH(QString, quipEnabled);
        QFETCH(QString, expected);
        Fields fields;
        fields.gFieldEnabled.fill("0");
        fields.enabled(1) = fields.enabled(3) = fields.enabled(9) = "1";
        fields.text(1) = "Jane Doe";
        fields.text(2) = "hidden";
        fields.text(3) = "jane@example.org";
        fields.text(9) = "after the quip";
        fields.gQuipEnabled = quipEnabled;
        QuipRecord record;
        record.setFromText(quip);
        QCOMPARE(CommandRequests::signatureText(fields, record), expected);
    }

    // Through the window instance a print is an automatic change: a random quip, shown in the
    // window, written into the signature file, and printed. The collection stays as it was.
    void aPrintThroughTheWindowIsAnAutomaticChange()
    {
        WindowInstance w({0.1f, 0.9f});
        QCOMPARE(w.app->quipBox.text(), QString("first quip"));
        const QByteArray collection = readAll(w.p.file("quip.dat"));

        const CommandReply reply = w.requests->answer({"wittlet", "--print-signature"});
        QCOMPARE(reply.status, 0);
        QCOMPARE(reply.err, QString());
        QCOMPARE(reply.out, expectedSignature("third quip"));
        QCOMPARE(w.app->quips.gCurrentRecord, 3);
        QCOMPARE(w.app->quipBox.text(), QString("third quip"));
        QVERIFY(readAll(w.sigFile).contains(">> third quip <<"));
        QCOMPARE(readAll(w.p.file("quip.dat")), collection);
        QVERIFY(w.app->quips.isOpen());

        // --current prints the quip on show and moves nothing.
        const CommandReply current =
            w.requests->answer({"wittlet", "--print-signature", "--current"});
        QCOMPARE(current.out, expectedSignature("third quip"));
        QCOMPARE(w.app->quips.gCurrentRecord, 3);
    }

    // What the user typed into the quip box is saved before a command moves away from it, as
    // any move saves it; --current prints it.
    void typingInTheWindowIsKept()
    {
        WindowInstance w({0.5f});
        w.app->quipBox.setText("typed just now");
        const CommandReply reply =
            w.requests->answer({"wittlet", "--print-signature", "--current"});
        QCOMPARE(reply.out, expectedSignature("typed just now"));
        QCOMPARE(readAll(w.p.file("quip.dat")),
                 quipRecords({"first quip", "typed just now", "third quip"}));
    }

    void aWriteThroughTheWindowRewritesTheSignatureFile()
    {
        WindowInstance w({0.1f, 0.5f});
        QFile::remove(w.sigFile);
        CommandReply reply = w.requests->answer({"wittlet", "--write-signature", "--current"});
        QCOMPARE(reply.status, 0);
        QCOMPARE(reply.out, QString());
        QVERIFY(readAll(w.sigFile).contains(">> first quip <<"));
        reply = w.requests->answer({"wittlet", "--write-signature"});
        QCOMPARE(reply.status, 0);
        QVERIFY(readAll(w.sigFile).contains(">> second quip <<"));
        QCOMPARE(w.app->quipBox.text(), QString("second quip"));
    }

    // The window's quip at its end is the current one for the next command, where commands
    // are in use; a data directory where no command ever ran gets no file for them.
    void theWindowLeavesItsQuipToLaterCommands()
    {
        {
            WindowInstance w({0.5f});
            w.app->ShutDown();
            QVERIFY(!QFile::exists(CurrentRecordFile::path(w.p.programDir())));
        }
        WindowInstance w({0.9f});
        QVERIFY(CurrentRecordFile::write(w.p.programDir(), 1));
        w.app->ShutDown();
        QCOMPARE(CurrentRecordFile::read(w.p.programDir()), std::optional<int32_t>(3));
        OwnProcess own(w.p, {0.1f});
        QCOMPARE(own.run({"--print-signature", "--current"}).out, expectedSignature("third quip"));
    }

    // A start without a command shows the window; a command line that does not read is
    // refused with status 2 and the reason.
    void otherStartsThroughTheWindow()
    {
        WindowInstance w({0.1f});
        w.app->window.setVisible(false);
        CommandReply reply = w.requests->answer({"wittlet"});
        QCOMPARE(reply.status, 0);
        QVERIFY(w.app->window.visible());
        reply = w.requests->answer({"wittlet", "--current"});
        QCOMPARE(reply.status, 2);
        QVERIFY(reply.err.contains("--current goes only with"));
    }

    // While start-up waits in the first chooser the fields are not read: a command is refused
    // with a reason rather than printing an empty signature.
    void aCommandWhileTheWindowStartsIsRefused()
    {
        FakePlatform p;
        Application app(p.platform());
        CommandRequests requests(app);
        std::optional<CommandReply> reply;
        p.dialogs.onShowModal = [&](ChooserId) {
            reply = requests.answer({"wittlet", "--print-signature"});
        };
        app.startUp();
        QVERIFY(reply.has_value());
        QCOMPARE(reply->status, 1);
        QVERIFY(reply->err.contains("starting"));
        QCOMPARE(reply->out, QString());
    }

    // A command handed over while a routine waits in a modal window waits until the routine
    // has ended: nothing it does reaches the collection or the current record under the
    // routine. Delete deletes the record the user chose, not the one the command shows.
    void aCommandWaitsForTheWindowsRoutine_data()
    {
        QTest::addColumn<Command>("item");
        QTest::addColumn<QStringList>("collectionAfter");
        QTest::newRow("Delete, answered Yes")
            << Command::mnuDelete << QStringList{"second quip", "third quip"};
        QTest::newRow("Find") << Command::mnuFind << kQuips;
        QTest::newRow("Record #") << Command::mnuRecord << kQuips;
        QTest::newRow("the signature-file chooser") << Command::mnuModSigFileDef << kQuips;
        QTest::newRow("Import's file dialog") << Command::mnuFile_ImportQuips << kQuips;
    }
    void aCommandWaitsForTheWindowsRoutine()
    {
        QFETCH(Command, item);
        QFETCH(QStringList, collectionAfter);
        WindowInstance w({0.1f, 0.9f});
        QCOMPARE(w.app->quips.gCurrentRecord, 1);
        std::optional<CommandReply> reply;
        bool queued = false;
        int recordWhileWaiting = 0;
        w.p.dialogs.whileWaiting = [&] {
            if (queued) return;
            queued = true;
            w.requests->answerWhenFree({"wittlet", "--print-signature"},
                                       [&](const CommandReply& r) { reply = r; });
            // The window's nested event loop runs meanwhile.
            QCoreApplication::processEvents();
            recordWhileWaiting = w.app->quips.gCurrentRecord;
        };
        QVERIFY(w.app->commands.trigger(item));
        QVERIFY(queued);
        QCOMPARE(recordWhileWaiting, 1);
        QVERIFY(!reply.has_value());
        QCOMPARE(readAll(w.p.file("quip.dat")), quipRecords(collectionAfter));

        // Back in the event loop, the command runs and is answered.
        QTRY_VERIFY(reply.has_value());
        QCOMPARE(reply->status, 0);
        QCOMPARE(reply->err, QString());
        QCOMPARE(reply->out, expectedSignature("third quip"));
        QCOMPARE(readAll(w.p.file("quip.dat")), quipRecords(collectionAfter));
    }

    // The tray still answers while Delete's question waits, but its random picks wait with the
    // routine: they would change the record that Delete is about to remove.
    void theTraysRandomPicksWaitWithTheRoutine()
    {
        WindowInstance w({0.1f, 0.9f});
        const QByteArray signature = readAll(w.sigFile);
        const QString clipboard = w.p.clipboard.text;
        bool triedWrite = true;
        bool triedCopy = true;
        int recordWhileWaiting = 0;
        w.p.dialogs.whileWaiting = [&] {
            triedWrite = w.app->commands.trigger(Command::mnuPopWrite);
            triedCopy = w.app->commands.trigger(Command::mnuPopCopy);
            recordWhileWaiting = w.app->quips.gCurrentRecord;
        };
        QVERIFY(w.app->commands.trigger(Command::mnuDelete));
        QVERIFY(!triedWrite);
        QVERIFY(!triedCopy);
        QCOMPARE(recordWhileWaiting, 1);
        QCOMPARE(readAll(w.p.file("quip.dat")), quipRecords({"second quip", "third quip"}));
        QCOMPARE(readAll(w.sigFile), signature);
        QCOMPARE(w.p.clipboard.text, clipboard);
        // Once the question is answered they work again.
        QVERIFY(w.app->commands.entry(Command::mnuPopWrite).enabled);
        QVERIFY(w.app->commands.trigger(Command::mnuPopCopy));
        QVERIFY(w.p.clipboard.text != clipboard);
    }

    // A command that would wait longer than its limit is answered "busy" without running; the
    // routine goes on with the record the user chose.
    void aCommandThatWaitsTooLongIsAnsweredBusy()
    {
        WindowInstance w({0.1f, 0.9f});
        w.requests->setWaitLimit(0);
        const QByteArray signature = readAll(w.sigFile);
        std::optional<CommandReply> reply;
        w.p.dialogs.whileWaiting = [&] {
            w.requests->answerWhenFree({"wittlet", "--write-signature"},
                                       [&](const CommandReply& r) { reply = r; });
            QTRY_VERIFY(reply.has_value());
        };
        QVERIFY(w.app->commands.trigger(Command::mnuDelete));
        QVERIFY(reply.has_value());
        QCOMPARE(reply->status, 1);
        QCOMPARE(reply->out, QString());
        QVERIFY2(reply->err.contains("waits for you to answer"), qPrintable(reply->err));
        QCOMPARE(readAll(w.p.file("quip.dat")), quipRecords({"second quip", "third quip"}));
        QCOMPARE(readAll(w.sigFile), signature);
        // A start that only asks for the window is answered at once, wait or not.
        std::optional<CommandReply> shown;
        w.p.dialogs.whileWaiting = [&] {
            w.requests->answerWhenFree({"wittlet"}, [&](const CommandReply& r) { shown = r; });
        };
        QVERIFY(w.app->commands.trigger(Command::mnuFind));
        QVERIFY(shown.has_value());
        QCOMPARE(shown->status, 0);
    }

    // A write through the window that fails says why, and ends non-zero; no box waits in the
    // window meanwhile. A print prints and says why the file was not rewritten.
    void aFailedWriteThroughTheWindowSaysWhy()
    {
        WindowInstance w({0.1f, 0.5f, 0.9f});
        w.app->sig.gSigFilePath = w.p.file("missing folder") + "/";
        const size_t shown = w.p.dialogs.messages.size();
        CommandReply reply = w.requests->answer({"wittlet", "--write-signature"});
        QCOMPARE(reply.status, 1);
        QVERIFY2(reply.err.startsWith("wittlet: Can't write to the signature file"),
                 qPrintable(reply.err));
        QVERIFY2(reply.err.contains("missing folder"), qPrintable(reply.err));
        reply = w.requests->answer({"wittlet", "--write-signature", "--current"});
        QCOMPARE(reply.status, 1);
        QVERIFY(reply.err.contains("Can't write to the signature file"));
        reply = w.requests->answer({"wittlet", "--print-signature"});
        QCOMPARE(reply.status, 0);
        QCOMPARE(reply.out, expectedSignature("third quip"));
        QVERIFY(reply.err.contains("Can't write to the signature file"));
        QCOMPARE(w.p.dialogs.messages.size(), shown);
        // The window's own write still shows its box.
        QVERIFY(w.app->commands.trigger(Command::mnuWriteSig));
        QCOMPARE(w.p.dialogs.messages.size(), shown + 1);
    }

    // Without a window instance the command does the same on the files, and keeps the current
    // quip for the next command.
    void aPrintInItsOwnProcess()
    {
        Collection c;
        const QByteArray collection = readAll(c.p.file("quip.dat"));
        {
            OwnProcess own(c.p, {0.5f});
            const CommandReply reply = own.run({"--print-signature"});
            QCOMPARE(reply.status, 0);
            QCOMPARE(reply.err, QString());
            QCOMPARE(reply.out, expectedSignature("second quip"));
            QVERIFY(!own.app.quips.isOpen());
        }
        QVERIFY(readAll(c.sigFile).contains(">> second quip <<"));
        QCOMPARE(CurrentRecordFile::read(c.p.programDir()), std::optional<int32_t>(2));
        QCOMPARE(readAll(c.p.file("quip.dat")), collection);
        {
            OwnProcess own(c.p, {0.9f});
            QCOMPARE(own.run({"--print-signature", "--current"}).out,
                     expectedSignature("second quip"));
        }
        // A collection that shrank since: the last record stands in for one beyond its end, and
        // --print-signature --current writes nothing, not even current.txt.
        QVERIFY(CurrentRecordFile::write(c.p.programDir(), 7));
        const QByteArray kept = readAll(c.p.file("current.txt"));
        {
            OwnProcess own(c.p, {0.9f});
            QCOMPARE(own.run({"--print-signature", "--current"}).out,
                     expectedSignature("third quip"));
        }
        QCOMPARE(readAll(c.p.file("current.txt")), kept);
    }

    // No current quip kept yet, or none that reads: --print-signature --current picks one and
    // writes nothing (it rewrote an unreadable current.txt).
    void theFirstCurrentIsPicked_data()
    {
        QTest::addColumn<QByteArray>("currentTxt");  // null: no file
        QTest::newRow("no current.txt") << QByteArray();
        QTest::newRow("not a number") << QByteArray("not a record\n");
        QTest::newRow("zero") << QByteArray("0\n");
    }
    void theFirstCurrentIsPicked()
    {
        QFETCH(QByteArray, currentTxt);
        Collection c;
        if (!currentTxt.isNull()) QVERIFY(writeAll(c.p.file("current.txt"), currentTxt));
        OwnProcess own(c.p, {0.9f});
        const CommandReply reply = own.run({"--print-signature", "--current"});
        QCOMPARE(reply.out, expectedSignature("third quip"));
        QCOMPARE(reply.status, 0);
        QCOMPARE(reply.err, QString());
        QCOMPARE(QFileInfo::exists(c.p.file("current.txt")), !currentTxt.isNull());
        if (!currentTxt.isNull()) QCOMPARE(readAll(c.p.file("current.txt")), currentTxt);
    }

    // A write whose quip cannot be kept for the next command (current.txt is a folder) fails
    // with the reason, though the signature file was written.
    void aWriteWhoseQuipCannotBeKeptFails()
    {
        Collection c;
        QVERIFY(QDir().mkdir(c.p.file("current.txt")));
        OwnProcess own(c.p, {0.5f});
        const CommandReply reply = own.run({"--write-signature"});
        QCOMPARE(reply.status, 1);
        QVERIFY2(reply.err.contains("The current quip cannot be kept in " +
                                    c.p.file("current.txt") + ": It is a directory"),
                 qPrintable(reply.err));
        QVERIFY(readAll(c.sigFile).contains(">> second quip <<"));
        QVERIFY(QFileInfo(c.p.file("current.txt")).isDir());
    }

    // Without a signature file the print still prints; the write has nothing to write and says
    // so with status 1.
    void noSignatureFileChosenYet()
    {
        FakePlatform p;
        writeAll(p.file("quip.dat"), quipRecords(kQuips));
        writeAll(p.file("fields.dat"), fieldsFile());
        {
            OwnProcess own(p, {0.1f});
            const CommandReply reply = own.run({"--print-signature"});
            QCOMPARE(reply.status, 0);
            QCOMPARE(reply.out, expectedSignature("first quip"));
        }
        OwnProcess own(p, {0.1f});
        const CommandReply reply = own.run({"--write-signature"});
        QCOMPARE(reply.status, 1);
        QVERIFY2(reply.err.contains("no signature file is chosen yet"), qPrintable(reply.err));
    }

    // A signature file that cannot be written: the write fails with the reason on standard
    // error; the print still prints (the mail program gets its signature) and says why the file
    // was not rewritten.
    void anUnwritableSignatureFile()
    {
        FakePlatform p;
        writeAll(p.file("quip.dat"), quipRecords(kQuips));
        writeAll(p.file("fields.dat"), fieldsFile());
        p.settings->WriteSetting("SigFile", "Path", p.file("missing folder") + "/");
        p.settings->WriteSetting("SigFile", "Name", "sig.txt");
        {
            OwnProcess own(p, {0.1f});
            const CommandReply reply = own.run({"--write-signature"});
            QCOMPARE(reply.status, 1);
            QVERIFY2(reply.err.startsWith("wittlet: Can't write to the signature file"),
                     qPrintable(reply.err));
        }
        OwnProcess own(p, {0.1f});
        const CommandReply reply = own.run({"--print-signature"});
        QCOMPARE(reply.status, 0);
        QCOMPARE(reply.out, expectedSignature("first quip"));
        QVERIFY(reply.err.contains("Can't write to the signature file"));
    }
};

QTEST_GUILESS_MAIN(CommandRequestsTest)
#include "tst_commandrequests.moc"
