#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindowWiring.h"
#include "support/FakePlatform.h"
#include "widgets/MainWindow.h"
#include "widgets/TimeDelayWindow.h"
#include "widgets/Twips.h"

using namespace wittlet;
using namespace wittlet::test;

class TimeDelayWindowTest : public QObject {
    Q_OBJECT

private slots:
    void controlsAtTheirPlaces()
    {
        FakePlatform p;
        Application app(p.platform());
        TimeDelayWindow w(app.timeDelay);
        const Twips t = Twips::forScreen(w.screen());
        QCOMPARE(w.objectName(), QString("frmTimeDelay"));
        QCOMPARE(w.windowTitle(), QString("Set the Time Delay"));
        QCOMPARE(w.size(), QSize(t.px(2415), t.px(1875)));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.cmdOK->text(), QString("OK"));
        QCOMPARE(w.cmdOK->geometry(), t.rect(120, 480, 972, 372));
        QVERIFY(w.cmdOK->isDefault());
        QCOMPARE(w.cmdCancel->text(), QString("Cancel"));
        QCOMPARE(w.cmdCancel->geometry(), t.rect(1320, 480, 972, 372));
        QCOMPARE(w.lblDelay->text(), QString("Enter delay amount, in minutes:"));
        QCOMPARE(w.lblDelay->geometry().topLeft(), t.rect(120, 1080, 1, 1).topLeft());
        QCOMPARE(w.txtTimeDelay->geometry(), t.rect(720, 1440, 972, 288));
        QVERIFY(!w.isVisible());
    }

    // The window mirrors the model: shown by the menu, typed into, confirmed with Enter.
    void typedDelayConfirmedWithEnter()
    {
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        MainWindow main(mainWindowModels(app));
        TimeDelayWindow w(app.timeDelay, &main);
        app.startUp();
        main.action(CommandTable::name(Command::mnuSetTime))->trigger();
        QVERIFY(w.isVisible());
        QVERIFY(!w.isModal());
        QCOMPARE(w.txtTimeDelay->text(), QString("1"));
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        w.txtTimeDelay->selectAll();
        QTest::keyClicks(w.txtTimeDelay, "0.19");
        QTest::keyClick(w.txtTimeDelay, Qt::Key_Return);
        QCOMPARE(p.dialogs.beeps, 1);
        QVERIFY(w.isVisible());
        // Esc is not Cancel here.
        QTest::keyClick(w.txtTimeDelay, Qt::Key_Escape);
        QVERIFY(w.isVisible());

        w.txtTimeDelay->selectAll();
        QTest::keyClicks(w.txtTimeDelay, "2.5");
        QTest::keyClick(w.txtTimeDelay, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(app.autoChange.gTimeDelay, 150000);
        QCOMPARE(p.settings->ReadSetting("Options", "TimeDelay", ""), QString("150000"));
    }

    void cancelAndTheCloseBox()
    {
        FakePlatform p;
        Application app(p.platform());
        TimeDelayWindow w(app.timeDelay);
        app.timeDelay.open();
        w.txtTimeDelay->setText("9");
        emit w.txtTimeDelay->textEdited("9");
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.txtTimeDelay->text(), QString("1"));

        app.timeDelay.open();
        w.txtTimeDelay->setText("0.1");
        emit w.txtTimeDelay->textEdited("0.1");
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        QVERIFY(w.isVisible());
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(!app.timeDelay.loaded());
        app.timeDelay.open();
        QCOMPARE(w.txtTimeDelay->text(), QString("1"));
    }
};

QTEST_MAIN(TimeDelayWindowTest)
#include "tst_timedelaywindow.moc"
