#include <QtTest>

#include "application/Application.h"
#include "commands/CommandLine.h"
#include "commands/CommandReply.h"
#include "commands/CommandRequests.h"
#include "signature/SigFileKeeper.h"
#include "support/FakePlatform.h"
#include "support/OwnProcess.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// A fields file with field 1 and field 9 enabled around the quip.
QByteArray fieldsFile(const QString& name, const QString& after, const QString& quipFlag = "1")
{
    QByteArray bytes = "\"1\",\"" + name.toLatin1() + "\"\r\n";
    for (int n = 2; n <= 8; ++n) bytes += "\"0\",\"\"\r\n";
    bytes += "\"1\",\"" + after.toLatin1() + "\"\r\n";
    for (int n = 10; n <= 16; ++n) bytes += "\"0\",\"\"\r\n";
    return bytes + "\"" + quipFlag.toLatin1() + "\"\r\n";
}

QStringList manyQuips()
{
    QStringList quips;
    for (int i = 1; i <= 10; ++i) quips << QStringLiteral("Quip number %1").arg(i);
    return quips;
}

// The quip line a file holds, as ">> … <<", or empty.
QByteArray quipIn(const QByteArray& bytes)
{
    const qsizetype from = bytes.indexOf(">> ");
    const qsizetype to = bytes.indexOf(" <<", from);
    return from < 0 || to < 0 ? QByteArray() : bytes.mid(from, to + 3 - from);
}

// A program directory with ten quips, the fields in use ("Home"), a plain first signature,
// and two more fields files ("Work", "List").
struct Collection {
    FakePlatform p;
    QString first;
    Collection()
    {
        writeAll(p.file("quip.dat"), quipRecords(manyQuips()));
        writeAll(p.file("fields.dat"), fieldsFile("Home", "home after"));
        writeAll(p.file("work.dat"), fieldsFile("Work", "work after"));
        writeAll(p.file("list.dat"), fieldsFile("List", "list after"));
        first = p.defineSignatureFile("sig.txt");
        p.settings->WriteSetting("Options", "TimerEnable", "1");
        p.random.values = {0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f};
    }
    // Added signatures stored as the settings hold them.
    void addStored(const QString& file, const QString& fields, int slot)
    {
        p.settings->WriteSetting("Signatures", "Signature" + QString::number(slot), file);
        p.settings->WriteSetting("Signatures", "Fields" + QString::number(slot), fields);
    }
};

struct Running : Collection {
    std::unique_ptr<Application> app;
    void start()
    {
        app = std::make_unique<Application>(p.platform());
        app->startUp();
    }
};

}  // namespace

class SignaturesTest : public QObject {
    Q_OBJECT

private slots:
    // Every kind of write puts one quip into every signature, each with its own lines: a plain
    // first signature with the fields in use, an RTF one with its own fields file, an HTML one
    // with another.
    void oneQuipInEverySignature_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<Command>("command");  // the menu item of a "menu" write
        QTest::newRow("start-up") << "start-up" << Command{};
        QTest::newRow("Ctrl+W") << "menu" << Command::mnuWriteSig;
        QTest::newRow("the tray's write") << "menu" << Command::mnuPopWrite;
        QTest::newRow("the automatic change") << "tick" << Command{};
        QTest::newRow("Write to Sig file and Exit") << "menu" << Command::mnuWriteSigExit;
        QTest::newRow("--write-signature") << "--write-signature" << Command{};
        QTest::newRow("--print-signature") << "--print-signature" << Command{};
    }
    void oneQuipInEverySignature()
    {
        QFETCH(QString, write);
        QFETCH(Command, command);
        Running r;
        const QString rtf = r.p.file("work.rtf");
        const QString html = r.p.file("list.html");
        r.addStored(rtf, r.p.file("work.dat"), 1);
        r.addStored(html, r.p.file("list.dat"), 2);
        r.start();
        QVERIFY(r.p.dialogs.messages.empty());
        if (write != "start-up") {
            for (const QString& f : {r.first, rtf, html}) QVERIFY(QFile::remove(f));
        }
        if (write == "tick") {
            r.app->window.setVisible(false);
            r.app->changeTimer.tmrTimerTick();
        } else if (write == "menu") {
            r.app->window.setVisible(false);
            QVERIFY(r.app->commands.trigger(command));
        } else if (write.startsWith("--")) {
            CommandRequests requests(*r.app);
            QCOMPARE(requests.answer({"wittlet", write}).status, 0);
        }

        const QByteArray plain = readAll(r.first);
        const QByteArray rtfBytes = readAll(rtf);
        QByteArray htmlBytes = readAll(html);
        const QByteArray quip = quipIn(plain);
        QVERIFY2(quip.startsWith(">> Quip number "), plain.constData());
        QCOMPARE(quipIn(rtfBytes), quip);
        QCOMPARE(quipIn(htmlBytes.replace("&gt;", ">").replace("&lt;", "<")), quip);
        QVERIFY(plain.startsWith("Home\n>> ") && plain.endsWith("<<\nhome after\n"));
        QVERIFY(rtfBytes.startsWith("{\\rtf1") && rtfBytes.contains("Work\\par\r\n>> "));
        QVERIFY(rtfBytes.contains("<<\\par\r\nwork after\\par\r\n"));
        QVERIFY(htmlBytes.startsWith("List<br>\n>> ") && htmlBytes.contains("list after"));
        QVERIFY(!htmlBytes.contains("Home") && !rtfBytes.contains("Home"));
        QVERIFY(r.p.dialogs.messages.empty());
    }

    // An added signature without a fields file of its own takes the fields in use at each
    // write, so a change of the fields shows in it too.
    void withoutAFieldsFileTheFieldsInUse()
    {
        Running r;
        const QString second = r.p.file("second.txt");
        r.addStored(second, "", 1);
        r.start();
        QCOMPARE(readAll(second), readAll(r.first));
        r.app->fields.text(1) = "Changed";
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QVERIFY(readAll(second).startsWith("Changed\n>> "));
        QCOMPARE(readAll(second), readAll(r.first));
    }

    // One file that cannot be written, or whose fields file is gone, is skipped: the others
    // are still written, the user hears once per file and cause, and the skipped file keeps
    // what it held, byte for byte.
    void oneFailingFileDoesNotStopTheOthers()
    {
        Running r;
        const QString unwritable = r.p.file("no-such-folder/sig.txt");
        const QString noFields = r.p.file("nofields.txt");
        const QString good = r.p.file("good.txt");
        writeAll(noFields, "kept as it was\n");
        QVERIFY(writeAll(noFields + ".before-wittlet", "an earlier copy\n"));
        r.addStored(unwritable, "", 1);
        r.addStored(noFields, r.p.file("missing.dat"), 2);
        r.addStored(good, r.p.file("work.dat"), 3);
        r.start();
        QCOMPARE(int(r.p.dialogs.messages.size()), 2);
        QVERIFY(r.p.dialogs.messages[0].text.contains(QDir::toNativeSeparators(unwritable)));
        QVERIFY(r.p.dialogs.messages[1].text.contains("missing.dat"));
        QVERIFY(r.p.dialogs.messages[1].text.contains("does not exist"));
        QVERIFY(readAll(good).startsWith("Work\n>> "));
        QCOMPARE(quipIn(readAll(good)), quipIn(readAll(r.first)));
        QCOMPARE(readAll(noFields), QByteArray("kept as it was\n"));

        // Again: the same failures are not told again; the good file moves on with the quip.
        r.app->window.setVisible(false);
        QVERIFY(r.app->commands.trigger(Command::mnuPopWrite));
        QCOMPARE(int(r.p.dialogs.messages.size()), 2);
        QCOMPARE(quipIn(readAll(good)), quipIn(readAll(r.first)));
        QCOMPARE(readAll(noFields), QByteArray("kept as it was\n"));
        QVERIFY(!QFileInfo::exists(unwritable));

        // A fields file that is no fields file is a cause of its own.
        writeAll(r.p.file("missing.dat"), "just a line\r\n");
        QVERIFY(r.app->commands.trigger(Command::mnuPopWrite));
        QCOMPARE(int(r.p.dialogs.messages.size()), 3);
        QVERIFY(r.p.dialogs.messages[2].text.contains("is not a fields file"));
        QCOMPARE(readAll(noFields), QByteArray("kept as it was\n"));
    }

    // What an added file held before its first rewrite is kept beside it, once.
    void theFirstRewriteKeepsACopy()
    {
        Running r;
        const QString mine = r.p.file("handmade.txt");
        writeAll(mine, "-- \nmy own words\n");
        r.addStored(mine, r.p.file("work.dat"), 1);
        r.start();
        QCOMPARE(SigFileKeeper::copiesOf(mine), QStringList{mine + ".before-wittlet"});
        QCOMPARE(readAll(mine + ".before-wittlet"), QByteArray("-- \nmy own words\n"));
        QVERIFY(readAll(mine).startsWith("Work\n"));
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QCOMPARE(SigFileKeeper::copiesOf(mine), QStringList{mine + ".before-wittlet"});
        QCOMPARE(readAll(mine + ".before-wittlet"), QByteArray("-- \nmy own words\n"));
    }

    // The list lives in a section of its own: the specified keys and every other line of the
    // settings file stay byte for byte; a reload reads the same list.
    void theSettingsSectionRoundTrip()
    {
        Running r;
        r.start();
        r.app->registry.SaveRegistry();
        QVERIFY(r.p.settings->save());
        const QByteArray before = readAll(r.p.settings->fileName());

        QCOMPARE(r.app->addSignature(r.p.file("a.txt"), QString()), std::nullopt);
        QCOMPARE(r.app->addSignature(r.p.file("b.rtf"), r.p.file("work.dat")), std::nullopt);
        QCOMPARE(r.app->addSignature(r.p.file("c.html"), r.p.file("list.dat")), std::nullopt);
        QCOMPARE(r.app->removeSignature(r.p.file("a.txt")), std::nullopt);
        QCOMPARE(r.app->changeSignatureFields(r.p.file("b.rtf"), r.p.file("list.dat")),
                 std::nullopt);
        const QByteArray after = readAll(r.p.settings->fileName());
        QVERIFY(after.startsWith(before));
        const QByteArray section = after.mid(before.size());
        QVERIFY2(section.trimmed().startsWith("[Signatures]"), section.constData());

        // GetRegistry and SaveRegistry neither read nor change the section.
        r.app->registry.SaveRegistry();
        QVERIFY(r.p.settings->save());
        QCOMPARE(readAll(r.p.settings->fileName()), after);

        SettingsStore again(r.p.settings->fileName());
        SignatureList list(again);
        QVERIFY(list.load().isEmpty());
        QCOMPARE(int(list.added().size()), 2);
        QCOMPARE(list.added()[0].file, QDir::toNativeSeparators(r.p.file("b.rtf")));
        QCOMPARE(list.added()[0].fieldsFile, QDir::toNativeSeparators(r.p.file("list.dat")));
        QCOMPARE(list.added()[1].file, QDir::toNativeSeparators(r.p.file("c.html")));
        // The removed entry's place is taken by the next one added; nothing is renumbered.
        QCOMPARE(list.added()[0].slot, 2);
        QCOMPARE(r.app->addSignature(r.p.file("d.txt"), QString()), std::nullopt);
        QCOMPARE(r.p.settings->ReadSetting("Signatures", "Signature1", ""),
                 QDir::toNativeSeparators(r.p.file("d.txt")));
    }

    // Entries edited by hand into nonsense are told once and left in the file as they stand;
    // the readable ones work, and changes around them never touch them.
    void entriesThatDoNotReadAreLeftAlone()
    {
        Collection c;
        c.addStored("relative/sig.txt", "", 1);
        c.addStored(c.p.file("ok.txt"), "", 2);
        c.addStored(c.p.file("bad.txt"), "fields\twith a tab", 3);
        QVERIFY(c.p.settings->save());
        Application app(c.p.platform());
        app.startUp();
        QCOMPARE(int(c.p.dialogs.messages.size()), 2);
        QVERIFY(c.p.dialogs.messages[0].text.contains("relative/sig.txt"));
        QCOMPARE(int(app.signatureList.added().size()), 1);
        QVERIFY(QFileInfo::exists(c.p.file("ok.txt")));
        QVERIFY(!QFileInfo::exists(c.p.file("bad.txt")));

        QCOMPARE(app.addSignature(c.p.file("new.txt"), QString()), std::nullopt);
        QCOMPARE(app.removeSignature(c.p.file("ok.txt")), std::nullopt);
        QVERIFY(c.p.settings->save());
        QCOMPARE(c.p.settings->ReadSetting("Signatures", "Signature1", ""),
                 QString("relative/sig.txt"));
        QCOMPARE(c.p.settings->ReadSetting("Signatures", "Fields3", ""),
                 QString("fields\twith a tab"));
        QCOMPARE(c.p.settings->ReadSetting("Signatures", "Signature4", ""),
                 QDir::toNativeSeparators(c.p.file("new.txt")));
        // Told once a run: a second load says nothing.
        app.loadSignatures();
        QCOMPARE(int(c.p.dialogs.messages.size()), 2);
    }

    // The command line, through a running window and in a process of its own.
    void theCommandLineOptions_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<QStringList>("options");  // <dir>/ stands for the program directory
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");  // a part of standard error

        for (bool window : {true, false}) {
            const char* where = window ? "window: " : "own process: ";
            auto row = [&](const char* name) {
                return &QTest::newRow((QByteArray(where) + name).constData());
            };
            *row("list") << window << QStringList{"--list-signatures"} << 0
                         << "<dir>/sig.txt\t<dir>/fields.dat\n"
                            "<dir>/listed.txt\t(fields in use)\n"
                         << "";
            *row("add") << window << QStringList{"--add-signature", "<dir>/new.rtf"} << 0 << ""
                        << "";
            *row("add with fields")
                << window
                << QStringList{"--add-signature", "<dir>/new.rtf", "--fields", "<dir>/work.dat"}
                << 0 << ""
                << "";
            *row("add listed") << window << QStringList{"--add-signature", "<dir>/listed.txt"} << 1
                               << ""
                               << "listed.txt is already a signature.";
            *row("add the first") << window << QStringList{"--add-signature", "<dir>/sig.txt"} << 1
                                  << ""
                                  << "sig.txt is already a signature.";
            *row("add the sent file")
                << window << QStringList{"--add-signature", "<dir>/Sent"} << 1 << ""
                << "Sent is the sent-mail file";
            *row("add the fields file in use")
                << window << QStringList{"--add-signature", "<dir>/fields.dat"} << 1 << ""
                << "fields.dat is a fields file";
            *row("add with a signature as fields")
                << window
                << QStringList{"--add-signature", "<dir>/new.txt", "--fields", "<dir>/sig.txt"} << 1
                << ""
                << "sig.txt is a signature file";
            *row("remove") << window << QStringList{"--remove-signature", "<dir>/listed.txt"} << 0
                           << ""
                           << "";
            *row("remove not listed")
                << window << QStringList{"--remove-signature", "<dir>/other.txt"} << 1 << ""
                << "other.txt is not one of the signatures.";
            *row("remove the first")
                << window << QStringList{"--remove-signature", "<dir>/sig.txt"} << 1 << ""
                << "is the first signature";
            *row("print with fields")
                << window
                << QStringList{"--print-signature", "--current", "--fields", "<dir>/work.dat"} << 0
                << "Work\n>> <quip> <<\nwork after\n"
                << "";
            *row("print with missing fields")
                << window << QStringList{"--print-signature", "--fields", "<dir>/none.dat"} << 1
                << ""
                << "none.dat does not exist";
            *row("fields alone") << window << QStringList{"--fields", "<dir>/work.dat"} << 2 << ""
                                 << "--fields goes only with";
        }
    }
    void theCommandLineOptions()
    {
        QFETCH(bool, window);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        Running r;
        writeAll(r.p.file("Sent"), "From a\n");
        r.p.settings->WriteSetting("SentFile", "Path", withTrailingSeparator(r.p.programDir()));
        r.p.settings->WriteSetting("SentFile", "Name", "Sent");
        r.addStored(QDir::toNativeSeparators(r.p.file("listed.txt")), "", 1);
        const QString dir = QDir::toNativeSeparators(r.p.programDir());
        for (QString& option : options) option.replace("<dir>/", dir + QDir::separator());
        QVERIFY(r.p.settings->save());

        CommandReply reply;
        QString quip;
        QStringList listed;
        if (window) {
            r.start();
            CommandRequests requests(*r.app);
            reply = requests.answer(QStringList{"wittlet"} + options);
            quip = r.app->quipBox.text();
            for (const AddedSignature& a : r.app->signatureList.added()) listed << a.file;
        } else {
            OwnProcess own(r.p);
            reply = own.run(options);
            quip = own.app.quipBox.text();
            for (const AddedSignature& a : own.app.signatureList.added()) listed << a.file;
        }
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.out,
                 QString(out).replace("<dir>/", dir + QDir::separator()).replace("<quip>", quip));
        QVERIFY2(reply.err.contains(err), qPrintable(reply.err));
        if (err.isEmpty()) QCOMPARE(reply.err, QString());

        // The list as the settings file holds it afterwards.
        SettingsStore stored(r.p.settings->fileName());
        SignatureList list(stored);
        list.load();
        QStringList storedFiles;
        for (const AddedSignature& a : list.added()) storedFiles << a.file;
        QCOMPARE(storedFiles, listed);
        const QString option = options.first();
        QStringList expected{dir + QDir::separator() + "listed.txt"};
        if (status == 0 && option == "--add-signature") expected << options[1];
        if (status == 0 && option == "--remove-signature") expected.clear();
        QCOMPARE(storedFiles, expected);
        if (status == 0 && options.contains("--fields") && option == "--add-signature")
            QCOMPARE(list.added().back().fieldsFile, options.last());
    }

    // A file named relative to the caller's working directory goes over absolute.
    void pathsGoOverAbsolute()
    {
        const QString here = QDir::currentPath();
        const QStringList absolute = CommandLine::withAbsolutePaths(
            {"wittlet", "--add-signature", "a/sig.txt", "--fields=../f.dat", "--current",
             "--remove-signature", "/x/../y.txt"});
        QCOMPARE(absolute,
                 (QStringList{
                     "wittlet", "--add-signature", QDir::toNativeSeparators(here + "/a/sig.txt"),
                     "--fields=" + QDir::toNativeSeparators(QDir::cleanPath(here + "/../f.dat")),
                     "--current", "--remove-signature", QDir::toNativeSeparators("/y.txt")}));
    }

    // The window's model: the first listed first and not removable; Add asks for the file,
    // then its fields file (Cancel: the fields in use); Change Fields File; Remove.
    void theSignaturesWindowModel()
    {
        Running r;
        r.start();
        SignaturesModel& m = r.app->signaturesModel;
        QVERIFY(r.app->commands.trigger(Command::mnuSignatures));
        QVERIFY(m.visible());
        QCOMPARE(int(m.rows().size()), 1);
        QVERIFY(m.rows()[0].first);

        r.p.dialogs.fileAnswers = {r.p.file("added.txt"), std::nullopt};
        m.add();
        QCOMPARE(int(m.rows().size()), 2);
        QCOMPARE(m.rows()[1].file, QDir::toNativeSeparators(r.p.file("added.txt")));
        QCOMPARE(m.rows()[1].fields, QString("(fields in use)"));

        r.p.dialogs.fileAnswers = {r.p.file("work.dat")};
        m.changeFieldsFile(1);
        QCOMPARE(m.rows()[1].fields, QDir::toNativeSeparators(r.p.file("work.dat")));
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QVERIFY(readAll(r.p.file("added.txt")).startsWith("Work\n"));

        // The same file twice is refused with a message.
        r.p.dialogs.fileAnswers = {r.p.file("added.txt"), std::nullopt};
        m.add();
        QCOMPARE(int(m.rows().size()), 2);
        QCOMPARE(int(r.p.dialogs.messages.size()), 1);
        QVERIFY(r.p.dialogs.messages[0].text.contains("is already a signature"));

        m.remove(0);  // the first stays
        QCOMPARE(int(m.rows().size()), 2);
        m.remove(1);
        QCOMPARE(int(m.rows().size()), 1);
        QVERIFY(QFileInfo::exists(r.p.file("added.txt")));  // the file itself stays
        m.close();
        QVERIFY(!m.visible());
    }
};

QTEST_GUILESS_MAIN(SignaturesTest)
#include "tst_signatures.moc"
