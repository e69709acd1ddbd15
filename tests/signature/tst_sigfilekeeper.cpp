#include <QtTest>

#include "application/Application.h"
#include "support/FakeChooser.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

const QByteArray kHandWritten = "Jane Doe\r\nExample Ltd., Main Street 1\r\n+1 555 0100\r\n";
const QStringList kHandWrittenLines{"Jane Doe", "Example Ltd., Main Street 1", "+1 555 0100"};

// The mail program's folder beside the program directory, with its signature file.
struct MailFolder {
    QTemporaryDir dir;
    QString sig(const QString& name = QStringLiteral("sig.txt")) const
    {
        return dir.filePath(name);
    }
    QStringList copies(const QString& name = QStringLiteral("sig.txt")) const
    {
        return SigFileKeeper::copiesOf(sig(name));
    }
};

// Presses OK in the signature-file chooser showing folder with name typed.
void chooseSigFile(Application& app, const QString& folder, const QString& name)
{
    FakeChooserView chooser(folder, name);
    app.choosers.ok(ChooserId::SigFile, chooser);
}

// A program that has started on a defined signature file in the program directory, with the
// given fields, all enabled, and the quip line off.
struct Started {
    FakePlatform p;
    std::unique_ptr<Application> app;
    explicit Started(const QStringList& fieldTexts = {})
    {
        QByteArray fields;
        for (int n = 1; n <= 16; ++n)
            fields += "\"1\",\"" + fieldTexts.value(n - 1).toLatin1() + "\"\r\n";
        fields += "\"0\"\r\n";
        writeAll(p.file("fields.dat"), fields);
        p.defineSignatureFile();
        app = std::make_unique<Application>(p.platform());
        app->startUp();
        p.dialogs.messages.clear();
    }
    // "&Sig file": the chooser opens modally and OK is pressed on folder/name.
    void sigFileCommand(const QString& folder, const QString& name)
    {
        p.dialogs.onShowModal = [&, folder, name](ChooserId) { chooseSigFile(*app, folder, name); };
        QVERIFY(app->commands.trigger(Command::mnuModSigFileDef));
    }
};

}  // namespace

class SigFileKeeperTest : public QObject {
    Q_OBJECT

private slots:
    // The first start on a signature file with three hand-written lines: the copy holds them
    // byte for byte; Yes makes them fields 1 to 3 and the signature begins with them, No leaves
    // the fields empty; the copy remains either way, and choosing the same file again makes no
    // second copy.
    void firstStartKeepsWhatWasThere_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void firstStartKeepsWhatWasThere()
    {
        QFETCH(bool, yes);
        MailFolder mail;
        QVERIFY(writeAll(mail.sig(), kHandWritten));
        FakePlatform p;
        Application app(p.platform());
        p.dialogs.onShowModal = [&](ChooserId id) {
            QCOMPARE(id, ChooserId::SigFile);
            chooseSigFile(app, mail.dir.path(), "sig.txt");
            // The copy is there before anything can replace the file; the question waits until
            // the fields are read.
            QCOMPARE(readAll(mail.sig() + ".before-wittlet"), kHandWritten);
            QVERIFY(p.dialogs.messages.empty());
        };
        p.dialogs.messageAnswers = {yes ? MsgResult::Yes : MsgResult::No};
        app.startUp();
        QVERIFY(!app.ended());

        QCOMPARE(p.dialogs.messages.size(), size_t(1));
        QCOMPARE(p.dialogs.messages[0].style, MsgStyle::YesNo | MsgStyle::Question);
        QVERIFY(p.dialogs.messages[0].text.startsWith(
            "The fields are empty. Take the lines of your signature file as the fields?"));
        QVERIFY(p.dialogs.messages[0].text.contains(mail.sig()));

        const QByteArray sig = readAll(mail.sig());
        if (yes) {
            for (int n = 1; n <= 3; ++n) {
                QCOMPARE(app.fields.text(n), kHandWrittenLines[n - 1]);
                QCOMPARE(app.fields.enabled(n), QString("1"));
                QCOMPARE(app.fieldRows.text(n), kHandWrittenLines[n - 1]);  // the window shows it
                QVERIFY(app.fieldRows.checked(n));
            }
            for (int n = 4; n <= 16; ++n) {
                QCOMPARE(app.fields.text(n), QString());
                QVERIFY(!app.fields.isEnabled(n));
            }
            QVERIFY(sig.startsWith(sigLines(kHandWrittenLines)));
            QCOMPARE(sig, sigLines(kHandWrittenLines + QStringList{">>  <<"}));
        } else {
            for (int n = 1; n <= 16; ++n) QCOMPARE(app.fields.text(n), QString());
            QCOMPARE(sig, sigLines({">>  <<"}));
        }
        QCOMPARE(mail.copies(), QStringList{mail.sig() + ".before-wittlet"});
        QCOMPARE(readAll(mail.sig() + ".before-wittlet"), kHandWritten);

        // Choosing the same file again: it holds what Wittlet wrote, and no copy is kept of that.
        p.dialogs.messages.clear();
        p.dialogs.onShowModal = [&](ChooserId) { chooseSigFile(app, mail.dir.path(), "sig.txt"); };
        QVERIFY(app.commands.trigger(Command::mnuModSigFileDef));
        QCOMPARE(mail.copies().size(), 1);
        // The hand-written lines back in the file: kept already, so no second copy either.
        QVERIFY(writeAll(mail.sig(), kHandWritten));
        QVERIFY(app.commands.trigger(Command::mnuModSigFileDef));
        QCOMPARE(mail.copies().size(), 1);
        QCOMPARE(readAll(mail.sig() + ".before-wittlet"), kHandWritten);
        // With No, the fields are still empty: the question comes again, and nothing else.
        QCOMPARE(p.dialogs.messages.size(), size_t(yes ? 0 : 1));
        QCOMPARE(app.sig.filePath(), mail.sig());
    }

    // Another content gets a copy of its own under the next free name; a file that already
    // has a copy's name (made by hand, or by an earlier run) is never overwritten.
    void copiesNeverOverwrite()
    {
        MailFolder mail;
        QVERIFY(writeAll(mail.sig(), "first\n"));
        QVERIFY(writeAll(mail.sig("sig.txt.before-wittlet-2"), "made by hand"));
        Started s({"Filled"});
        s.sigFileCommand(mail.dir.path(), "sig.txt");
        QVERIFY(writeAll(mail.sig(), "second\n"));
        s.sigFileCommand(mail.dir.path(), "sig.txt");
        QVERIFY(writeAll(mail.sig(), "first\n"));  // kept already
        s.sigFileCommand(mail.dir.path(), "sig.txt");

        QCOMPARE(mail.copies(),
                 (QStringList{mail.sig() + ".before-wittlet", mail.sig() + ".before-wittlet-2",
                              mail.sig() + ".before-wittlet-3"}));
        QCOMPARE(readAll(mail.sig("sig.txt.before-wittlet")), QByteArray("first\n"));
        QCOMPARE(readAll(mail.sig("sig.txt.before-wittlet-2")), QByteArray("made by hand"));
        QCOMPARE(readAll(mail.sig("sig.txt.before-wittlet-3")), QByteArray("second\n"));
        // The fields were not empty: no question.
        QVERIFY(s.p.dialogs.messages.empty());
        QCOMPARE(s.app->fields.text(1), QString("Filled"));
    }

    // Nothing to keep: a file that is not there, an empty one, a folder.
    void nothingToKeep_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty") << "empty";
        QTest::newRow("folder") << "folder";
    }
    void nothingToKeep()
    {
        QFETCH(QString, kind);
        MailFolder mail;
        if (kind == "empty") QVERIFY(writeAll(mail.sig(), ""));
        if (kind == "folder") QVERIFY(QDir().mkdir(mail.sig()));
        Started s;
        QVERIFY(s.app->sigKeeper.keep(mail.sig()));
        s.app->sigKeeper.chosen(mail.sig());
        QVERIFY(mail.copies().isEmpty());
        QVERIFY(s.p.dialogs.messages.empty());
    }

    // What the writers compose from the fields in memory, with any quip, is recognised in
    // every form they have written it: plain text with LF (this version) or CR LF (earlier
    // versions), RTF. Anything else is the user's.
    void ownSignature_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("own");
        QTest::newRow("plain, LF") << QByteArray("Jane\n>> Any quip at all <<\nPhone\n") << true;
        QTest::newRow("plain, CR LF")
            << QByteArray("Jane\r\n>> Any quip at all <<\r\nPhone\r\n") << true;
        QTest::newRow("quip with a line break")
            << QByteArray("Jane\n>> two\r\nlines <<\nPhone\n") << true;
        QTest::newRow("empty quip") << QByteArray("Jane\n>>  <<\nPhone\n") << true;
        QTest::newRow("rtf") << QByteArray(SignatureOutput::kRtfHeader) + "\r\n" +
                                    SignatureOutput::kRtfOpening +
                                    "\r\nJane\\par\r\n>> A quip <<\\par\r\nPhone\\par\r\n" +
                                    SignatureOutput::kRtfClosing + "\r\n" +
                                    SignatureOutput::kRtfEnd + "\r\n"
                             << true;
        QTest::newRow("a field edited since") << QByteArray("Joan\n>> A quip <<\nPhone\n") << false;
        QTest::newRow("a line more") << QByteArray("Jane\n>> A quip <<\nPhone\nFax\n") << false;
        QTest::newRow("no quip line") << QByteArray("Jane\nPhone\n") << false;
        QTest::newRow("hand-written") << kHandWritten << false;
        QTest::newRow("regex characters are plain text")
            << QByteArray("J.ne\n>> A quip <<\nPhone\n") << false;
    }
    void ownSignature()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, own);
        FakePlatform p;
        Application app(p.platform());
        for (int n = 1; n <= 16; ++n) app.fields.enabled(n) = "0";
        app.fields.text(1) = "Jane";
        app.fields.enabled(1) = "1";
        app.fields.text(9) = "Phone";
        app.fields.enabled(9) = "1";
        app.fields.text(10) = "Not enabled";
        app.fields.gQuipEnabled = "1";
        QCOMPARE(app.sigKeeper.isOwnSignature(bytes), own);
    }

    // A signature the program has just written, chosen again, is not copied.
    void noCopyOfWhatWittletWrote_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "sig.txt";
        QTest::newRow("rtf") << "sig.rtf";
    }
    void noCopyOfWhatWittletWrote()
    {
        QFETCH(QString, name);
        Started s({"Jane", "Phone"});
        s.app->sig.gRtfFormat = name.endsWith("rtf");
        s.sigFileCommand(s.p.programDir(), name);
        QVERIFY(s.app->commands.trigger(Command::mnuWriteSig));
        QVERIFY(QFileInfo(s.p.file(name)).size() > 0);
        s.sigFileCommand(s.p.programDir(), name);
        QVERIFY(SigFileKeeper::copiesOf(s.p.file(name)).isEmpty());
        QVERIFY(s.p.dialogs.messages.empty());
    }

    // A line a field cannot hold is cut or changed, and the change named; nothing is dropped.
    void asField_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("change");
        QTest::newRow("fits") << "Jane Doe\t- Caf\u00e9 \u20ac"
                              << "Jane Doe\t- Caf\u00e9 \u20ac"
                              << "";
        QTest::newRow("998 characters") << QString(998, 'x') << QString(998, 'x') << "";
        QTest::newRow("too long") << QString(1200, 'x') << QString(998, 'x')
                                  << "cut to 998 characters";
        QTest::newRow("double quote") << "Say \"hi\""
                                      << "Say 'hi'"
                                      << "a double quote made a single one";
        QTest::newRow("not in Windows-1252") << "Arrow \u2192 here"
                                             << "Arrow ? here"
                                             << "a character that Windows-1252 cannot hold made "
                                                "a question mark";
        QTest::newRow("outside the BMP")
            << QString::fromUtf8("Smile \xf0\x9f\x98\x80!") << "Smile ?!"
            << "a character that Windows-1252 cannot hold made "
               "a question mark";
        QTest::newRow("control character") << QString("Form\ffeed\rCR") << "Form feed CR"
                                           << "a control character made a space";
        QTest::newRow("several") << "\"" + QString(1000, 'y') << "'" + QString(997, 'y')
                                 << "cut to 998 characters; a double quote made a single one";
    }
    void asField()
    {
        QFETCH(QString, line);
        QFETCH(QString, field);
        QFETCH(QString, change);
        QString said;
        const QString got = SigFileKeeper::asField(line, &said);
        QCOMPARE(got, field);
        QCOMPARE(said, change);
        QVERIFY(FieldRows::accepts(got));
    }

    // Through the whole choice: the changed lines are named in one message after Yes, each
    // line is in its field, and a file of more than sixteen lines says that only sixteen fit.
    void linesAFieldCannotHold()
    {
        MailFolder mail;
        QByteArray bytes = QByteArray(1200, 'x') + "\nSay \"hi\"\n" +
                           QString::fromUtf8("Arrow \xe2\x86\x92 here").toUtf8() + "\n";
        for (int n = 4; n <= 20; ++n) bytes += "Line " + QByteArray::number(n) + "\n";
        QVERIFY(writeAll(mail.sig(), bytes));
        Started s;
        s.sigFileCommand(mail.dir.path(), "sig.txt");

        QCOMPARE(s.p.dialogs.messages.size(), size_t(2));
        QVERIFY(
            s.p.dialogs.messages[0].text.endsWith("Only its first 16 lines fit into the fields."));
        QCOMPARE(s.p.dialogs.messages[1].style, MsgStyle::Information);
        QCOMPARE(s.p.dialogs.messages[1].text,
                 QString("Some lines could not go into the fields as they stood:\n"
                         "Field 1: cut to 998 characters\n"
                         "Field 2: a double quote made a single one\n"
                         "Field 3: a character that Windows-1252 cannot hold made a question "
                         "mark"));
        QCOMPARE(s.app->fields.text(1), QString(998, 'x'));
        QCOMPARE(s.app->fields.text(2), QString("Say 'hi'"));
        QCOMPARE(s.app->fields.text(3), QString("Arrow ? here"));
        for (int n = 4; n <= 16; ++n) QCOMPARE(s.app->fields.text(n), QString("Line %1").arg(n));
        QCOMPARE(readAll(mail.sig() + ".before-wittlet"), bytes);
    }

    // A hand-written file in Windows-1252 and one in UTF-8 give the same field.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac\n");
        QTest::newRow("UTF-8 with a byte-order mark") << QByteArray(
            "\xef\xbb\xbf"
            "Caf\xc3\xa9 \xe2\x82\xac\n");
        QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 \x80\r\n");
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        MailFolder mail;
        QVERIFY(writeAll(mail.sig(), bytes));
        Started s;
        s.sigFileCommand(mail.dir.path(), "sig.txt");
        QCOMPARE(s.app->fields.text(1), QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"));
        QCOMPARE(s.p.dialogs.messages.size(), size_t(1));  // the question, no change to name
    }

    // An HTML signature offers the text it shows, not its markup: tags out, <br> and the ends
    // of blocks as line ends, references decoded. (Its markup lines became fields, and the next
    // signature read "&lt;div class=&#39;moz-signature&#39;&gt;<br>".)
    void htmlOffersItsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("a mail program's signature")
            << QByteArray(
                   "<div class=\"moz-signature\">-- <br>\n  Jan Nov\xc3\xa1k<br>"
                   "<a href=\"mailto:jan@example.org\">jan@example.org</a> &amp; "
                   "&lt;co&gt;&#33;</div>\n")
            << QStringList{"--", "Jan Nov\u00e1k", "jan@example.org & <co>!"};
        QTest::newRow("a whole document")
            << QByteArray(
                   "<!DOCTYPE html>\r\n<html><head><title>sig</title><style>p { color: "
                   "red }</style></head>\r\n<body><p>Jane Doe</p><p><b>Wittlet</b> "
                   "user</p>\r\n</body></html>\r\n")
            << QStringList{"Jane Doe", "", "Wittlet user"};
    }
    void htmlOffersItsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, fields);
        MailFolder mail;
        QVERIFY(writeAll(mail.sig("sig.html"), bytes));
        Started s;
        s.sigFileCommand(mail.dir.path(), "sig.html");
        QVERIFY(!s.p.dialogs.messages.empty());
        QVERIFY(s.p.dialogs.messages[0].text.startsWith("The fields are empty. Take the lines"));
        for (int n = 1; n <= 16; ++n) QCOMPARE(s.app->fields.text(n), fields.value(n - 1));
        // The file as it was is kept beside it, byte for byte.
        QCOMPARE(readAll(mail.sig("sig.html.before-wittlet")), bytes);
        QVERIFY(!readAll(mail.sig("sig.html")).contains("&lt;div"));
    }

    // An RTF document's lines are markup: it is kept, but not offered as fields.
    void rtfIsKeptNotOffered()
    {
        MailFolder mail;
        const QByteArray rtf = "{\\rtf1\\ansi Jane\\par}\r\n";
        QVERIFY(writeAll(mail.sig("sig.rtf"), rtf));
        Started s;
        s.sigFileCommand(mail.dir.path(), "sig.rtf");
        QCOMPARE(readAll(mail.sig("sig.rtf.before-wittlet")), rtf);
        QVERIFY(s.p.dialogs.messages.empty());
    }

    // Where no copy can be made beside the file, the user decides: No leaves the chooser open
    // and stores nothing; Yes takes the file all the same.
    void noCopyPossible_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void noCopyPossible()
    {
        QFETCH(bool, yes);
        MailFolder mail;
        QVERIFY(writeAll(mail.sig(), kHandWritten));
        Started s({"Filled"});
        const QString before = s.app->sig.filePath();
        ReadOnly folder(mail.dir.path());
        if (!folder.effective()) QSKIP("the folder cannot be made read-only here");
        s.p.dialogs.messageAnswers = {yes ? MsgResult::Yes : MsgResult::No};
        FakeChooserView chooser(mail.dir.path(), "sig.txt");
        s.app->choosers.ok(ChooserId::SigFile, chooser);

        QCOMPARE(s.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(s.p.dialogs.messages[0].style, MsgStyle::YesNo | MsgStyle::Exclamation);
        QVERIFY(s.p.dialogs.messages[0].text.startsWith(
            "Wittlet cannot keep a copy of the signature file " + mail.sig() + ": "));
        QVERIFY(mail.copies().isEmpty());
        QCOMPARE(chooser.hidden, yes);
        QCOMPARE(s.app->sig.filePath(), yes ? mail.sig() : before);
        QCOMPARE(s.p.settings->ReadSetting("SigFile", "Name", "0"), QString("sig.txt"));
        QCOMPARE(
            s.p.settings->ReadSetting("SigFile", "Path", "0"),
            yes ? withTrailingSeparator(mail.dir.path()) : withTrailingSeparator(s.p.programDir()));
    }
};

QTEST_GUILESS_MAIN(SigFileKeeperTest)
#include "tst_sigfilekeeper.moc"
