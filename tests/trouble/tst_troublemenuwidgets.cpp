#include <QAction>
#include <QMenu>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindowWiring.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/MainWindow.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

struct Window {
    FakePlatform p;
    Application app{p.platform()};
    MainWindow window{mainWindowModels(app)};

    Window()
    {
        writeAll(p.file("quip.dat"), quipRecords({"alpha", "beta"}));
        p.defineSignatureFile();
        app.startUp(&window);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("main window not exposed");
        window.activateWindow();
    }
};

}  // namespace

class TroubleMenuWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void levelItemsThroughTheWholeCycle_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<QStringList>("captions");  // at start-up, then after each click
        QTest::addColumn<QString>("logText");
        auto five = [](const char* text) {
            return QStringList{QString("4 ") + text, QString("3 ") + text, QString("2 ") + text,
                               QString("1 ") + text, QString("0 ") + text};
        };
        auto four = [](const char* text) {
            return QStringList{QString("3 ") + text, QString("2 ") + text, QString("1 ") + text,
                               QString("0 ") + text};
        };
        auto main5 = [&](const char* control, const char* text) {
            QTest::newRow(control) << control << "mnuTbl_Main"
                                   << QStringList{QString("0 ") + text} + five(text) << text;
        };
        auto main4 = [&](const char* control, const char* text) {
            QTest::newRow(control) << control << "mnuTbl_Main"
                                   << QStringList{QString("0 ") + text} + four(text) << text;
        };
        auto form = [&](const char* control, const char* submenu, const char* start,
                        const char* log) {
            QTest::newRow(control)
                << control << submenu << QStringList{start} + five("cmd OK") << log;
        };
        main5("mnuTbl_CopyToClipBd", "Copy to Clipboard");
        main5("mnuTbl_MainGetFields", "Get Fields");
        main5("mnuTbl_MainSaveFields", "Save Fields");
        main4("mnuTbl_MainGetReg", "Get Registry");
        main4("mnuTbl_MainOpenQuip", "Open Quip");
        main5("mnuTbl_MainSaveReg", "Save Registry");
        main5("mnuTbl_MainSelSentFileTmr", "Select Sent File Timer");
        main4("mnuTbl_MainShowCurRec", "Show Current Record");
        main5("mnuTbl_MainShowFields", "Show Fields");
        main5("mnuTbl_MainWrtSigTmr", "Write Sig Timer");
        main5("mnuTbl_MainWrtSig", "Write Sig");
        main5("mnuTbl_MainWrtSigRTF", "Write Sig RTF");
        form("mnuTbl_SaveAsOK", "mnuTbl_SaveAs", "0 cmd OK", "SaveAs cmd OK");
        form("mnuTbl_SF_cmdOK", "mnuTbl_SF", "0 cmdOK", "SentFile cmd OK");
        form("mnuTbl_SelSendOK", "mnuTbl_SelSend", "0 cmd OK", "SelSend cmd OK");
        form("mnuTbl_SelSigOK", "mnuTbl_SelSig", "0 cmd OK", "SelSig cmd OK");
        form("mnuTbl_TimeOK", "mnuTbl_Time", "0 cmd OK", "Time cmd OK");
    }
    void levelItemsThroughTheWholeCycle()
    {
        QFETCH(QString, control);
        QFETCH(QString, submenu);
        QFETCH(QStringList, captions);
        QFETCH(QString, logText);
        Window w;
        QAction* tblShoot = w.window.menu("mnuTblShoot")->menuAction();
        QAction* item = w.window.action(control);
        QVERIFY(item);
        QVERIFY(w.window.menu(submenu)->actions().contains(item));
        QCOMPARE(item->text(), captions.first());
        QVERIFY(!tblShoot->isVisible());
        QVERIFY(!tblShoot->isEnabled());

        QTest::keyClick(&w.window, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(tblShoot->isVisible());
        QVERIFY(tblShoot->isEnabled());
        QVERIFY(item->isEnabled());

        QStringList lines;
        for (int click = 1; click < captions.size(); ++click) {
            item->trigger();
            QCOMPARE(item->text(), captions[click]);
            lines << captions[click].left(2) + logText;
            QCOMPARE(readAll(w.p.file("debuglog.txt")), crlfLines(lines));
        }

        QTest::keyClick(&w.window, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(!tblShoot->isVisible());
        QVERIFY(!tblShoot->isEnabled());
    }

    void theOtherItemsAreOperational()
    {
        Window w;
        QTest::keyClick(&w.window, Qt::Key_T, Qt::ControlModifier);
        for (const char* name : {"mnuTbl_TurnOff", "mnuTbl_GetReg", "mnuTbl_SaveReg"})
            QVERIFY2(w.window.action(name)->isEnabled(), name);
        w.window.action("mnuTbl_TurnOff")->trigger();
        QVERIFY(!w.app.trace.gTroubleshoot);
        QVERIFY(!w.window.menu("mnuTblShoot")->menuAction()->isVisible());
    }
};

QTEST_MAIN(TroubleMenuWidgetsTest)
#include "tst_troublemenuwidgets.moc"
