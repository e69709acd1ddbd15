#include <QtTest>

#include "application/Application.h"
#include "signature/SignaturePreview.h"
#include "support/FakePlatform.h"
#include "support/QuipsOnRecord.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// A running program over three quips with a signature file in its directory, fields 1, 2 and 9
// and the quip enabled.
struct Running : QuipsOnRecord {
    explicit Running(const QString& sigName = QStringLiteral("sig.txt"))
        : QuipsOnRecord(quipRecords({"First quip", "Second\r\nquip", "Third"}), 1,
                        [sigName](Application& a) {
                            const QString dir = withTrailingSeparator(a.platform.programDir);
                            a.sig.gSigFilePath = dir;
                            a.sig.gSigFileName = sigName;
                            for (int n = 1; n <= 16; ++n) {
                                a.fields.text(n) = QStringLiteral("Field %1 <&> {\\}").arg(n);
                                a.fields.enabled(n) = QStringLiteral("0");
                            }
                            a.fields.enabled(1) = a.fields.enabled(2) = a.fields.enabled(9) =
                                QStringLiteral("1");
                            a.fields.gQuipEnabled = QStringLiteral("1");
                        })
    {
    }
    QuipRecord record(int n) const
    {
        QuipRecord quip;
        quip.Comments = app->quips.readRecord(n);
        return quip;
    }
};

}  // namespace

class SignaturePreviewTest : public QObject {
    Q_OBJECT

private slots:
    // The preview is what the plain-text writer puts into the file for that quip, byte for byte;
    // for an RTF or HTML signature it is the same plain text, marked as such.
    void thePreviewIsWhatThePlainWriterWrites_data()
    {
        QTest::addColumn<QString>("sigName");
        QTest::addColumn<bool>("rtf");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("record");
        QTest::newRow("plain") << "sig.txt" << false << false << "" << 1;
        QTest::newRow("plain, a quip with a line break") << "sig.txt" << false << false << "" << 2;
        QTest::newRow("RTF") << "sig.rtf" << true << false << "RTF signature" << 3;
        QTest::newRow("HTML") << "sig.html" << false << true << "HTML signature" << 2;
    }
    void thePreviewIsWhatThePlainWriterWrites()
    {
        QFETCH(QString, sigName);
        QFETCH(bool, rtf);
        QFETCH(bool, html);
        QFETCH(QString, note);
        QFETCH(int, record);
        Running r(sigName);
        r.app->sig.gRtfFormat = rtf;
        r.app->sig.htmlFormat = html;
        const SignaturePreview preview =
            SignaturePreview::of(r.app->signature, r.app->sig, r.record(record));
        QVERIFY2(note.isEmpty() ? preview.formatNote.isEmpty() : preview.formatNote.contains(note),
                 qPrintable(preview.formatNote));
        QVERIFY2(preview.fileNote.contains(r.app->sig.filePath()), qPrintable(preview.fileNote));

        // The plain writer over the same quip, into a file of the same folder.
        r.app->sig.gRtfFormat = r.app->sig.htmlFormat = false;
        r.app->sig.gSigFileName = "plain.txt";
        r.app->quips.setCurrentRecord(record);
        r.app->current.ShowCurrentRecord();
        QVERIFY(r.app->signature.WriteSig());
        const QByteArray written = readAll(r.p.file("plain.txt"));
        QVERIFY(!written.isEmpty());
        QCOMPARE(preview.text.toUtf8(), written);
        // Three fields and the quip; a quip with a line break takes two lines.
        QCOMPARE(preview.lines, record == 2 ? 5 : 4);
    }

    // The writers themselves are unchanged by sharing the text: the RTF and HTML files still
    // hold their own forms.
    void theRtfAndHtmlWritersKeepTheirForms()
    {
        Running r("sig.rtf");
        r.app->sig.gRtfFormat = true;
        QVERIFY(r.app->signature.writeSignature());
        const QByteArray rtf = readAll(r.p.file("sig.rtf"));
        QVERIFY(rtf.startsWith(SignatureOutput::kRtfHeader));
        QVERIFY(rtf.contains(">> First quip <<\\par\r\n"));
        r.app->quips.ReopenQuip();
        r.app->sig.gRtfFormat = false;
        r.app->sig.htmlFormat = true;
        r.app->sig.gSigFileName = "sig.html";
        QVERIFY(r.app->signature.writeSignature());
        QVERIFY(readAll(r.p.file("sig.html")).contains("Field 1 &lt;&amp;&gt; {\\}<br>"));
    }

    // The hints of the 4 x 80 convention, counted as a mail reader shows the lines.
    void hints_data()
    {
        QTest::addColumn<QStringList>("fields");  // enabled fields' texts; the quip is off
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("widest");
        QTest::addColumn<QStringList>("hints");
        const QString eighty(80, 'x');
        QTest::newRow("4 lines of 80") << QStringList(4, eighty) << 4 << 80 << QStringList();
        QTest::newRow("5 lines")
            << QStringList(5, "a") << 5 << 1
            << QStringList({"The signature has 5 lines; signatures are best kept to 4."});
        QTest::newRow("81 columns")
            << QStringList({"a", eighty + "y"}) << 2 << 81
            << QStringList({"Line 2 is 81 columns wide; mail readers wrap lines wider than 80."});
        // A tab runs to the next multiple of 8: 7 + tab = 8, then 73 more.
        QTest::newRow("a tab") << QStringList({"1234567\t" + QString(73, 'z')}) << 1 << 81
                               << QStringList({"Line 1 is 81 columns wide; mail readers wrap "
                                               "lines wider than 80."});
        // Accented letters written with a combining mark take one column each.
        QTest::newRow("combining marks")
            << QStringList({QString(40, QChar(u'e')).replace("e", QString::fromUtf8("e\u0301")) +
                            QString(40, 'x')})
            << 1 << 80 << QStringList();
        // Wide East Asian characters take two.
        QTest::newRow("wide characters")
            << QStringList({QString(41, QChar(0x4E2D))}) << 1 << 82
            << QStringList({"Line 1 is 82 columns wide; mail readers wrap lines wider than 80."});
        QTest::newRow("both")
            << QStringList({"a", "b", "c", "d", QString(90, 'w')}) << 5 << 90
            << QStringList({"The signature has 5 lines; signatures are best kept to 4.",
                            "Line 5 is 90 columns wide; mail readers wrap lines wider than 80."});
    }
    void hints()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, lines);
        QFETCH(int, widest);
        QFETCH(QStringList, hints);
        Running r;
        r.app->fields.gQuipEnabled = "0";
        for (int n = 1; n <= 16; ++n) {
            r.app->fields.enabled(n) = n <= fields.size() ? "1" : "0";
            r.app->fields.text(n) = n <= fields.size() ? fields[n - 1] : QString();
        }
        const SignaturePreview preview =
            SignaturePreview::of(r.app->signature, r.app->sig, r.record(1));
        QCOMPARE(preview.lines, lines);
        QCOMPARE(preview.widestColumns, widest);
        QCOMPARE(preview.hints, hints);
    }

    void noSignatureFileChosen()
    {
        Running r;
        r.app->sig.gSigFilePath = "0";
        const SignaturePreview preview =
            SignaturePreview::of(r.app->signature, r.app->sig, r.record(1));
        QVERIFY2(preview.fileNote.startsWith("No signature file is chosen yet"),
                 qPrintable(preview.fileNote));
        QVERIFY(preview.text.contains(">> First quip <<"));
    }
};

QTEST_GUILESS_MAIN(SignaturePreviewTest)

#include "tst_signaturepreview.moc"
