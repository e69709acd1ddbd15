/*
 * Drives the troubleshooting menu through real widgets. Window builds a fake platform, an
 * Application and a MainWindow wired from mainWindowModels(app), starts the program with that
 * window and shows it. Each row names a level item, the submenu that must hold it, its captions
 * from start-up through one whole cycle, and its log text. The test presses Ctrl+T to show and
 * enable the hidden Troubleshoot menu, triggers the item once per remaining caption and checks the
 * text and the log after each click, then presses Ctrl+T again to hide the menu. A last test
 * checks that the other three items are enabled and that Turn Off hides the menu.
 */
#include <QAction>
#include <QMenu>
#include <QtTest>

#include "app/MainWindowWiring.h"
#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/MainWindow.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

struct Window {
    FakePlatform p;
    // Members are built in declaration order, so app is built from p and window from app; the quip
    // and signature files are written only in the constructor body, before startUp.
    Application app{p.platform()};
    MainWindow window{mainWindowModels(app)};

    Window()
    {
        writeAll(p.file("quip.dat"), quipRecords({"alpha", "beta"}));
        p.defineSignatureFile();
        app.startUp(&window);
        window.show();
        // A window that is not exposed only produces a warning, and the test goes on.
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("main window not exposed");
        // The window is activated so that the Ctrl+T key clicks reach it.
        window.activateWindow();
    }
};

}  // namespace

class TroubleMenuWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void levelItemsThroughTheWholeCycle_data()
    {
        QTest::addColumn<Command>("control");
        QTest::addColumn<Command>("submenu");
        QTest::addColumn<QStringList>("captions");  // at start-up, then after each click
        QTest::addColumn<QString>("logText");
        // five("Write Sig") gives the captions "4 Write Sig" down to "0 Write Sig", one for each
        // click of a cycle whose top is 4.
        auto five = [](const char* text) {
            return QStringList{QString("4 ") + text, QString("3 ") + text, QString("2 ") + text,
                               QString("1 ") + text, QString("0 ") + text};
        };
        auto four = [](const char* text) {
            return QStringList{QString("3 ") + text, QString("2 ") + text, QString("1 ") + text,
                               QString("0 ") + text};
        };
        // Six captions: the start-up caption "0 text" followed by the five of the cycle, so the
        // test makes five clicks; main4 gives five captions and four clicks.
        auto main5 = [&](Command control, const char* text) {
            QTest::newRow(qPrintable(CommandTable::name(control)))
                << control << Command::mnuTbl_Main << QStringList{QString("0 ") + text} + five(text)
                << text;
        };
        auto main4 = [&](Command control, const char* text) {
            QTest::newRow(qPrintable(CommandTable::name(control)))
                << control << Command::mnuTbl_Main << QStringList{QString("0 ") + text} + four(text)
                << text;
        };
        // The start-up caption is given separately because it may differ from the cycle's
        // captions: SF starts as "0 cmdOK" and reads "4 cmd OK" after its first click.
        auto form = [&](Command control, Command submenu, const char* start, const char* log) {
            QTest::newRow(qPrintable(CommandTable::name(control)))
                << control << submenu << QStringList{start} + five("cmd OK") << log;
        };
        main5(Command::mnuTbl_CopyToClipBd, "Copy to Clipboard");
        main5(Command::mnuTbl_MainGetFields, "Get Fields");
        main5(Command::mnuTbl_MainSaveFields, "Save Fields");
        main4(Command::mnuTbl_MainGetReg, "Get Registry");
        main4(Command::mnuTbl_MainOpenQuip, "Open Quip");
        main5(Command::mnuTbl_MainSaveReg, "Save Registry");
        main5(Command::mnuTbl_MainSelSentFileTmr, "Select Sent File Timer");
        main4(Command::mnuTbl_MainShowCurRec, "Show Current Record");
        main5(Command::mnuTbl_MainShowFields, "Show Fields");
        main5(Command::mnuTbl_MainWrtSigTmr, "Write Sig Timer");
        main5(Command::mnuTbl_MainWrtSig, "Write Sig");
        main5(Command::mnuTbl_MainWrtSigRTF, "Write Sig RTF");
        form(Command::mnuTbl_SaveAsOK, Command::mnuTbl_SaveAs, "0 cmd OK", "SaveAs cmd OK");
        form(Command::mnuTbl_SF_cmdOK, Command::mnuTbl_SF, "0 cmdOK", "SentFile cmd OK");
        form(Command::mnuTbl_SelSendOK, Command::mnuTbl_SelSend, "0 cmd OK", "SelSend cmd OK");
        form(Command::mnuTbl_SelSigOK, Command::mnuTbl_SelSig, "0 cmd OK", "SelSig cmd OK");
        form(Command::mnuTbl_TimeOK, Command::mnuTbl_Time, "0 cmd OK", "Time cmd OK");
    }
    void levelItemsThroughTheWholeCycle()
    {
        QFETCH(Command, control);
        QFETCH(Command, submenu);
        QFETCH(QStringList, captions);
        QFETCH(QString, logText);
        Window w;
        QAction* tblShoot = w.window.menu(CommandTable::name(Command::mnuTblShoot))->menuAction();
        QAction* item = w.window.action(CommandTable::name(control));
        QVERIFY(item);
        // The item must be an action of its own submenu: the main Troubleshoot submenu for main5
        // and main4 rows, or the form's submenu.
        QVERIFY(w.window.menu(CommandTable::name(submenu))->actions().contains(item));
        QCOMPARE(item->text(), captions.first());
        // Before Ctrl+T the Troubleshoot menu is both hidden and disabled.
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
            // left(2) takes the digit and its space, so the expected line reads, for example, "4 "
            // + "SentFile cmd OK".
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
        // Besides the level items, these three are the items that must be enabled once the menu is
        // shown.
        for (Command name :
             {Command::mnuTbl_TurnOff, Command::mnuTbl_GetReg, Command::mnuTbl_SaveReg})
            QVERIFY2(w.window.action(CommandTable::name(name))->isEnabled(),
                     qPrintable(CommandTable::name(name)));
        // Turn Off must clear the trace flag and hide the Troubleshoot menu again.
        w.window.action(CommandTable::name(Command::mnuTbl_TurnOff))->trigger();
        QVERIFY(!w.app.trace.gTroubleshoot);
        QVERIFY(
            !w.window.menu(CommandTable::name(Command::mnuTblShoot))->menuAction()->isVisible());
    }
};

QTEST_MAIN(TroubleMenuWidgetsTest)
#include "tst_troublemenuwidgets.moc"
