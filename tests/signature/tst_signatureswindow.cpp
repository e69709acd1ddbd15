#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/SignaturesWindow.h"

using namespace wittlet;
using namespace wittlet::test;

class SignaturesWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The window mirrors the model: its rows, the first signature not removable, the buttons
    // forwarded, the close box; resizable, every control named for accessibility.
    void mirrorsTheModel()
    {
        FakePlatform p;
        writeAll(p.file("quip.dat"), quipRecords({"one quip"}));
        writeAll(p.file("work.dat"), QByteArray());
        p.defineSignatureFile("sig.txt");
        p.settings->WriteSetting("Signatures", "Signature1", p.file("second.rtf"));
        p.settings->WriteSetting("Signatures", "Fields1", p.file("work.dat"));
        Application app(p.platform());
        app.startUp();
        SignaturesWindow w(app.signaturesModel);
        QVERIFY(!w.isVisible());
        QVERIFY(app.commands.trigger(Command::mnuSignatures));
        QVERIFY(w.isVisible());

        QCOMPARE(w.windowTitle(), QString("Signatures"));
        QVERIFY(w.minimumSize() != w.maximumSize());
        QVERIFY(!w.lstSignatures->accessibleName().isEmpty());
        for (QPushButton* b : {w.cmdAdd, w.cmdRemove, w.cmdChangeFields, w.cmdClose})
            QVERIFY(!b->text().isEmpty());

        QCOMPARE(w.lstSignatures->topLevelItemCount(), 2);
        QCOMPARE(w.lstSignatures->topLevelItem(0)->text(0),
                 QDir::toNativeSeparators(p.file("sig.txt")));
        QCOMPARE(w.lstSignatures->topLevelItem(0)->text(1),
                 QDir::toNativeSeparators(p.file("fields.dat")));
        QCOMPARE(w.lstSignatures->topLevelItem(1)->text(0),
                 QDir::toNativeSeparators(p.file("second.rtf")));
        QCOMPARE(w.lstSignatures->topLevelItem(1)->text(1),
                 QDir::toNativeSeparators(p.file("work.dat")));

        w.lstSignatures->setCurrentItem(w.lstSignatures->topLevelItem(0));
        QVERIFY(!w.cmdRemove->isEnabled());
        QVERIFY(!w.cmdChangeFields->isEnabled());
        w.lstSignatures->setCurrentItem(w.lstSignatures->topLevelItem(1));
        QVERIFY(w.cmdRemove->isEnabled());
        QVERIFY(w.cmdChangeFields->isEnabled());

        // Change Fields File, answered Cancel: the fields in use stay as they were.
        w.cmdChangeFields->click();
        QCOMPARE(w.lstSignatures->topLevelItem(1)->text(1),
                 QDir::toNativeSeparators(p.file("work.dat")));
        // Add: the file, then Cancel for the fields file.
        p.dialogs.fileAnswers = {p.file("third.html"), std::nullopt};
        w.cmdAdd->click();
        QCOMPARE(w.lstSignatures->topLevelItem(2)->text(1), QString("(fields in use)"));
        w.cmdRemove->click();
        QCOMPARE(w.lstSignatures->topLevelItemCount(), 2);
        QCOMPARE(w.lstSignatures->topLevelItem(1)->text(0),
                 QDir::toNativeSeparators(p.file("third.html")));

        w.close();
        QVERIFY(!app.signaturesModel.visible());
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(SignaturesWindowTest)
#include "tst_signatureswindow.moc"
