#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QWindow>
#include <QtTest>

#include "app/MainWindowWiring.h"
#include "application/Application.h"
#include "chooser/FileListModel.h"
#include "platform/SettingsStore.h"
#include "platform/qt/QtDesktop.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/ChooserWindow.h"
#include "widgets/ChooserWindows.h"
#include "widgets/HelpWindow.h"
#include "widgets/MainWindow.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// The main window with the real help windows behind the desktop seam.
struct Window {
    FakePlatform p;
    QtDesktop desktop;
    HelpWindows helpWindows{p.settings.get()};
    std::unique_ptr<Application> app;
    std::unique_ptr<MainWindow> window;

    Window()
    {
        writeAll(p.file("quip.dat"), quipRecords({"alpha", "beta"}));
        p.defineSignatureFile();
        desktop.setHelpHooks(helpWindows.hooks());
        Platform platform = p.platform();
        app = std::make_unique<Application>(
            Platform{platform.dialogs, platform.tray, platform.clipboard, platform.process,
                     platform.random, platform.settings, desktop, platform.programDir});
        window = std::make_unique<MainWindow>(mainWindowModels(*app));
        app->startUp(window.get());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("main window not exposed");
        window->activateWindow();
    }
};

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void f1ShowsTheContentsAndShutDownClosesThem()
    {
        Window w;
        QVERIFY(!w.helpWindows.window());
        QTest::keyClick(w.window.get(), Qt::Key_F1);
        HelpWindow* help = w.helpWindows.window();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->parentWidget(), w.window.get());  // owned by the main window
        QVERIFY(help->isWindow());
        QVERIFY(help->windowHandle());
        QCOMPARE(help->windowHandle()->transientParent(), w.window->windowHandle());
        QCOMPARE(help->windowTitle(), QString("Wittlet Help"));
        const QString text = help->txtHelp->toPlainText();
        for (const char* heading :
             {"What Wittlet does", "The first start", "The fields", "The quips",
              "The automatic change", "The tray icon", "Where the files live", "Thunderbird",
              "Evolution", "KMail", "Claws Mail", "mutt", "Outlook"})
            QVERIFY2(text.contains(QLatin1String(heading)), heading);

        // F1 again shows the same window, not a second one.
        QTest::keyClick(w.window.get(), Qt::Key_F1);
        QCOMPARE(w.helpWindows.window(), help);

        QVERIFY(w.app->commands.trigger(Command::mnuExit));
        QVERIFY(!w.helpWindows.window());
        QCOMPARE(w.p.process.ends, 1);
    }

    // Esc in the help window (in its document too) closes it; the main window stays.
    void escapeClosesTheHelp()
    {
        Window w;
        QTest::keyClick(w.window.get(), Qt::Key_F1);
        QPointer<HelpWindow> help = w.helpWindows.window();
        QVERIFY(help && help->isVisible());
        help->txtHelp->setFocus();
        QTest::keyClick(help->txtHelp, Qt::Key_Escape);
        QTRY_VERIFY(!help || !help->isVisible());
        QVERIFY(w.window->isVisible());
        // F1 brings it back.
        QTest::keyClick(w.window.get(), Qt::Key_F1);
        QVERIFY(w.helpWindows.window() && w.helpWindows.window()->isVisible());
    }

    // The help window keeps its size and place from one showing to the next, and across runs
    // (the settings file): closed by the user or by the program's end.
    void theHelpWindowKeepsItsSizeAndPlace()
    {
        QRect kept;
        QString settingsFile;
        {
            Window w;
            settingsFile = w.p.settings->fileName();
            QTest::keyClick(w.window.get(), Qt::Key_F1);
            HelpWindow* help = w.helpWindows.window();
            QVERIFY(help);
            QVERIFY(QTest::qWaitForWindowExposed(help));
            const QRect first = help->geometry();
            // Moved and sized by the user, within the screen.
            help->setGeometry(first.adjusted(40, 30, -60, -90));
            kept = help->geometry();
            QVERIFY(kept != first);
            help->close();               // the close box
            w.window->activateWindow();  // F1 is the main window's shortcut
            QTRY_VERIFY(w.window->isActiveWindow());
            QTest::keyClick(w.window.get(), Qt::Key_F1);
            QVERIFY(w.helpWindows.window());
            QVERIFY(QTest::qWaitForWindowExposed(w.helpWindows.window()));
            QCOMPARE(w.helpWindows.window()->geometry(), kept);
            QCOMPARE(w.helpWindows.window()->size(), kept.size());

            // Moved again, then the program ends with the help open.
            w.helpWindows.window()->setGeometry(kept.adjusted(-20, -10, 0, 0));
            kept = w.helpWindows.window()->geometry();
            w.window->action(CommandTable::name(Command::mnuExit))->trigger();
            QVERIFY(w.app->ended());
            QVERIFY(!w.helpWindows.window());
            QVERIFY(!readAll(w.p.settings->fileName()).isEmpty());
            // The next run starts with the help where it was.
            SettingsStore store(settingsFile);
            HelpWindows next(&store);
            QWidget owner;
            next.contents(&owner, QString());
            QVERIFY(QTest::qWaitForWindowExposed(next.window()));
            QCOMPARE(next.window()->geometry(), kept);
            next.quit(&owner);
        }
    }

    // A document the desktop cannot open shows as plain text in the help window, titled with
    // its name (markup in it stays text); F1 then brings the help document back, and the help
    // quit closes the window. A document that cannot be read leaves no window behind.
    void aDocumentShowsInTheHelpWindow()
    {
        Window w;
        const QString readMe = w.p.file("Wittlet readme.txt");
        const QString text = "Wittlet 2.1\n===========\n\n<b>not bold</b> & more\n";
        QVERIFY(writeAll(readMe, text.toUtf8()));
        QVERIFY(
            !w.desktop.helpDocument(w.window.get(), w.app->help.helpFile, w.p.file("missing.txt")));
        QVERIFY(!w.helpWindows.window());

        QVERIFY(w.desktop.helpDocument(w.window.get(), w.app->help.helpFile, readMe));
        HelpWindow* help = w.helpWindows.window();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->parentWidget(), w.window.get());
        QCOMPARE(help->windowTitle(), QString("Wittlet readme.txt"));
        QCOMPARE(help->txtHelp->toPlainText(), text);

        w.window->activateWindow();  // F1 is the main window's shortcut
        QTRY_VERIFY(w.window->isActiveWindow());
        QTest::keyClick(w.window.get(), Qt::Key_F1);
        QCOMPARE(w.helpWindows.window(), help);
        QCOMPARE(help->windowTitle(), QString("Wittlet Help"));
        QVERIFY(help->txtHelp->toPlainText().contains("The first start"));

        QVERIFY(w.desktop.helpDocument(w.window.get(), w.app->help.helpFile, readMe));
        QCOMPARE(w.helpWindows.window(), help);
        QCOMPARE(help->windowTitle(), QString("Wittlet readme.txt"));
        w.app->ShutDown();
        QVERIFY(!w.helpWindows.window());
    }

    void helpQuitWithoutAWindowDoesNothing()
    {
        Window w;
        w.app->ShutDown();
        QVERIFY(!w.helpWindows.window());
        QCOMPARE(w.p.process.ends, 1);
    }

    // A help document beside the program is shown in place of the one built in.
    void aLocalHelpDocumentIsShownFirst()
    {
        Window w;
        QVERIFY(writeAll(w.app->help.helpFile,
                         "<html><head><title>Local help</title></head><body>Our own words"
                         "</body></html>"));
        w.app->commands.trigger(Command::mnuHowTo);
        QVERIFY(w.helpWindows.window());
        QCOMPARE(w.helpWindows.window()->windowTitle(), QString("Local help"));
        QVERIFY(w.helpWindows.window()->txtHelp->toPlainText().contains("Our own words"));
    }

    // The help window opens wholly on its screen: at first, and with a place kept on a larger
    // screen or at a larger scale. (CTest runs this also at twice the scale on a 1920 x 1080
    // screen, where its first size is taller than the screen.)
    void theHelpOpensOnTheScreen_data()
    {
        QTest::addColumn<QRect>("kept");  // none when empty
        QTest::newRow("first time") << QRect();
        QTest::newRow("beyond the bottom right") << QRect(1700, 900, 640, 600);
        QTest::newRow("larger than the screen") << QRect(0, 0, 2400, 1600);
    }
    void theHelpOpensOnTheScreen()
    {
        QFETCH(QRect, kept);
        Window w;
        if (!kept.isEmpty()) {
            QWidget elsewhere;
            elsewhere.setGeometry(kept);
            w.p.settings->write(Setting::HelpGeometry,
                                QString::fromLatin1(elsewhere.saveGeometry().toBase64()));
        }
        QTest::keyClick(w.window.get(), Qt::Key_F1);
        HelpWindow* help = w.helpWindows.window();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        const QRect room = help->screen()->availableGeometry();
        const QRect frame = help->frameGeometry();
        QVERIFY2(room.contains(frame), qPrintable(QString("%1,%2 %3x%4 on a screen of %5x%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(room.width())
                                                      .arg(room.height())));
    }

    // The first start's advice, followed step by step in the signature-file chooser, lists a
    // hidden signature file: every control it names in bold (a check box by its caption, a type
    // by its caption) is set as it says, and then ~/.signature is in the list.
    void theFirstStartAdviceListsAHiddenSignature()
    {
        Window w;
        QVERIFY(writeAll(w.p.file(".signature"), "-- \nMe\n"));
        QFile document(HelpWindow::builtInHelp().toString().mid(3));  // ":/help/…"
        QVERIFY(document.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(document.readAll());
        const qsizetype first = html.indexOf(QLatin1String("<h2 id=\"first\">"));
        QVERIFY(first >= 0);
        const QString section =
            html.mid(first, html.indexOf(QLatin1String("<h2"), first + 1) - first);
        QString advice;
        for (const QString& paragraph : section.split(QLatin1String("<p>")))
            if (paragraph.contains(QLatin1String("~/.signature"))) advice = paragraph;
        QVERIFY(!advice.isEmpty());

        ChooserWindows windows(w.app->choosers);
        ChooserWindow* chooser = windows.window(ChooserId::SigFile);
        QVERIFY(chooser);
        chooser->show();
        QVERIFY(QTest::qWaitForWindowExposed(chooser));
        QCOMPARE(chooser->listDirectory(), QDir::fromNativeSeparators(w.p.programDir()));
        QTRY_VERIFY(!chooser->fileModel()->isLoading());
        QVERIFY(!chooser->fileModel()->fileNames().contains(".signature"));

        QStringList followed;
        const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"),
                                      QRegularExpression::DotMatchesEverythingOption);
        for (auto it = bold.globalMatch(advice); it.hasNext();) {
            const QString term =
                QTextDocumentFragment::fromHtml(it.next().captured(1)).toPlainText().simplified();
            if (term == chooser->chkShowHidden->text()) {
                chooser->chkShowHidden->setChecked(true);
                followed << term;
            } else if (const int type = chooser->cboFileType->findText(term); type >= 0) {
                chooser->cboFileType->setCurrentIndex(type);
                followed << term;
            }
        }
        QVERIFY2(followed.contains(chooser->chkShowHidden->text()), qPrintable(advice));
        QTRY_VERIFY2(!chooser->fileModel()->isLoading() &&
                         chooser->fileModel()->fileNames().contains(".signature"),
                     qPrintable(followed.join(" / ")));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "tst_helpwindow.moc"
