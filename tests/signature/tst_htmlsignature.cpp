#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

#include "application/Application.h"
#include "platform/Cp1252.h"
#include "signature/HtmlSignature.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/QuipsOnRecord.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Fields 1 to 16 as given, the quip flag and the quip; everything else disabled.
struct Signature {
    QMap<int, QString> fields;  // enabled fields and their texts
    bool quipEnabled = true;
    QString quip;
};

// A running program with an HTML signature file defined in its directory.
struct Running : QuipsOnRecord {
    explicit Running(const QString& sigName = QStringLiteral("sig.html"))
        : QuipsOnRecord(quipRecords({"First quip", "Second quip"}), 2, [sigName](Application& a) {
              a.sig.gSigFilePath = withTrailingSeparator(a.platform.programDir);
              a.sig.gSigFileName = sigName;
              a.sig.htmlFormat = true;
          })
    {
        app->window.setVisible(true);
    }
    void set(const Signature& s)
    {
        for (int n = 1; n <= 16; ++n) {
            app->fields.enabled(n) = s.fields.contains(n) ? "1" : "0";
            app->fields.text(n) = s.fields.value(n, QStringLiteral("Field %1").arg(n));
        }
        app->fields.gQuipEnabled = s.quipEnabled ? "1" : "0";
        app->quips.gQuip.setFromText(s.quip);
    }
    QByteArray sig() const { return readAll(app->sig.filePath()); }
};

QString lineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

// What a reader of the fragment sees, read by an XML reader (stricter than an HTML one: every
// reference must be known and every element closed, so the fragment is put inside a root
// element and <br> is read as an empty element). Each <br> comes out as "|br|", the line ends
// written after a <br> and at the end are dropped, and a no-break space reads as a space. Elements
// other than <br> and anything the reader refuses fail the test through *failure.
QString readAsXml(const QByteArray& html, QString* failure)
{
    QByteArray xml = html;
    xml.replace("<br>", "<br/>");
    QXmlStreamReader reader("<root>" + xml + "</root>");
    QString seen;
    bool afterBreak = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() != QLatin1String("root") && reader.name() != QLatin1String("br")) {
                *failure = QStringLiteral("element <%1>").arg(reader.name());
                return seen;
            }
            if (reader.name() == QLatin1String("br")) {
                seen += QStringLiteral("|br|");
                afterBreak = true;
            }
            break;
        case QXmlStreamReader::Characters: {
            QString text = reader.text().toString();
            if (afterBreak && text.startsWith(lineEnd())) text.remove(0, lineEnd().size());
            afterBreak = false;
            seen += text.replace(QChar(0xA0), QLatin1Char(' '));
            break;
        }
        default: break;
        }
    }
    if (seen.endsWith(lineEnd())) seen.chop(lineEnd().size());  // the file's last line end
    if (reader.hasError())
        *failure = QStringLiteral("not well-formed: %1 at line %2 column %3")
                       .arg(reader.errorString())
                       .arg(reader.lineNumber())
                       .arg(reader.columnNumber());
    return seen;
}

}  // namespace

Q_DECLARE_METATYPE(Signature)

class HtmlSignatureTest : public QObject {
    Q_OBJECT

private slots:
    // The expected bytes were written by hand from the rules: & < > " ' as references, a run of
    // spaces kept with no-break spaces, line breaks as <br>, control characters left out.
    void goldenFiles_data()
    {
        QTest::addColumn<Signature>("signature");
        QTest::addColumn<QString>("readAs");  // the text a reader sees
        Signature markup;
        markup.fields = {{1, "Jane <script>alert(\"hi\")</script> Doe"},
                         {2, "Smith & Sons 'Ltd'"},
                         {3, "  two  spaces"},
                         {9, "<style>p{color:red}</style>"}};
        markup.quip = QString::fromUtf8("Caf\xc3\xa9 au lait & cr\xc3\xa8me\r\nsecond line");
        QTest::newRow("html-markup")
            << markup
            << QString::fromUtf8(
                   "Jane <script>alert(\"hi\")</script> Doe|br|Smith & Sons "
                   "'Ltd'|br|  two  spaces|br|>> Caf\xc3\xa9 au lait & "
                   "cr\xc3\xa8me|br|second line <<|br|<style>p{color:red}</style>");

        Signature none;
        none.quipEnabled = false;
        none.quip = "Unused";
        QTest::newRow("html-all-disabled") << none << QString();

        Signature quipOnly;
        quipOnly.quip = "   \tTabbed  start and end\t   ";
        QTest::newRow("html-quip-only") << quipOnly << ">> \tTabbed  start and end\t <<";

        // Bytes that Windows-1252 holds but neither HTML nor XML allows as text.
        Signature controls;
        controls.fields = {{1, QString("a\x01"
                                       "b\x7f"
                                       "c") +
                                   QChar(0x81) + QString::fromUtf8("d \xe2\x82\xac")}};
        controls.quip = "quip";
        QTest::newRow("html-controls")
            << controls << QString::fromUtf8("abcd \xe2\x82\xac|br|>> quip <<");
    }
    void goldenFiles()
    {
        QFETCH(Signature, signature);
        QFETCH(QString, readAs);
        Running r;
        r.set(signature);
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QByteArray stored = r.sig();
        stored.replace(lineEnd().toLatin1(), "\n");
        QByteArray expected =
            goldenFor(stored, "signature", QString(QTest::currentDataTag()) + ".html");
        expected.replace("\n", lineEnd().toLatin1());
        QCOMPARE(r.sig(), expected);
        QVERIFY(r.p.dialogs.messages.empty());
        QVERIFY(r.app->quips.isOpen());  // the command opened it again

        QString failure;
        QCOMPARE(readAsXml(r.sig(), &failure), readAs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Every character that Windows-1252 holds, in a field and in the quip, gives a well-formed
    // fragment that reads back as the text.
    void everyStoredCharacterReadsBack()
    {
        // Every byte from the space up but the control characters (0x7F and the five that
        // Windows-1252 leaves unassigned): see the golden files for those.
        QByteArray bytes;
        for (int byte = 0x20; byte < 256; ++byte) bytes += char(byte);
        QString all;
        for (const QChar c : Cp1252::decode(bytes))
            if (c.unicode() != 0x7F && (c.unicode() < 0x80 || c.unicode() > 0x9F)) all += c;
        QCOMPARE(all.size(), 0x100 - 0x20 - 1 - 5);
        Running r;
        r.set(Signature{{{1, all}}, true, all});
        QVERIFY(r.app->commands.trigger(Command::mnuWriteSig));
        QString failure;
        QString expected = all + "|br|>> " + all.mid(1) + " <<";  // the quip without its space
        expected.replace(QChar(0xA0), QLatin1Char(' '));  // as the reading makes no-break spaces
        QCOMPARE(readAsXml(r.sig(), &failure), expected);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Where libxml2's HTML parser is installed, it reads each golden file without a complaint.
    void anHtmlParserAcceptsTheGoldenFiles()
    {
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        if (xmllint.isEmpty()) QSKIP("xmllint (Debian package libxml2-utils) is not installed");
        for (const char* name : {"html-markup", "html-quip-only", "html-controls"}) {
            QProcess lint;
            lint.start(xmllint, {"--html", "--noout", "-"});
            lint.write(golden("signature", QString(name) + ".html"));
            lint.closeWriteChannel();
            QVERIFY(lint.waitForFinished(60000));
            QCOMPARE(lint.exitCode(), 0);
            QCOMPARE(QString::fromLocal8Bit(lint.readAllStandardError()), QString());
        }
        // The same parser does complain about what the fragment must never hold.
        QProcess lint;
        lint.start(xmllint, {"--html", "--noout", "-"});
        lint.write("a & b <b>bold</i>\n");
        lint.closeWriteChannel();
        QVERIFY(lint.waitForFinished(60000));
        QVERIFY(!lint.readAllStandardError().isEmpty());
    }

    // The name alone chooses HTML, as it chooses RTF: from the settings at start-up on.
    void theNameChoosesHtml_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("html");
        QTest::newRow("signature.html") << "signature.html" << true;
        QTest::newRow("SIG.HTM") << "SIG.HTM" << true;
        QTest::newRow("sig.txt") << "sig.txt" << false;
    }
    void theNameChoosesHtml()
    {
        QFETCH(QString, name);
        QFETCH(bool, html);
        FakePlatform p;
        writeAll(p.file("quip.dat"), quipRecords({"Fish & <chips>"}));
        p.defineSignatureFile(name);
        Application app(p.platform());
        app.startUp();
        QVERIFY(!app.ended());
        QCOMPARE(app.sig.htmlFormat, html);
        const QByteArray sig = readAll(p.file(name));
        QCOMPARE(sig.contains("&gt;&gt; Fish &amp; &lt;chips&gt; &lt;&lt;"), html);
        QCOMPARE(sig.contains(">> Fish & <chips> <<"), !html);
    }

    void lineBreaksOfEveryKind()
    {
        QCOMPARE(HtmlSignature::line("a\r\nb\rc\nd\r\n\r\ne"),
                 QString("a<br>b<br>c<br>d<br><br>e"));
        QCOMPARE(HtmlSignature::line(" lead"), QString("&#160;lead"));
        QCOMPARE(HtmlSignature::line("a\r\n b"), QString("a<br>&#160;b"));
        QCOMPARE(HtmlSignature::fragment({}, "\n"), QString());
        QCOMPARE(HtmlSignature::fragment({"a"}, "\n"), QString("a\n"));
        QCOMPARE(HtmlSignature::fragment({"a", "b"}, "\r\n"), QString("a<br>\r\nb\r\n"));
    }
};

QTEST_GUILESS_MAIN(HtmlSignatureTest)

#include "tst_htmlsignature.moc"
