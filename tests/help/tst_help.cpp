/*
 * Tests the Help object through fake dialogs and a fake desktop: where it looks for the help file
 * and the readme and license documents, how it hands them to the desktop, the messages it shows
 * when a document is missing or cannot be opened, and how the application ties help to its
 * commands, start-up and shut-down. Help is built from a program directory, the two fakes, a list
 * of document directories and a support address. The fake desktop records each request as a
 * "kind:argument" string in calls, and the owner passed with it in owners, and the tests compare
 * those lists. Tests that use contents, quit or the help window call HelpFileSetup with an owner
 * first, then check that the desktop received that owner.
 */
#include <QtTest>

#include "application/Application.h"
#include "help/Help.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

// The current directory for the length of a test.
class CurrentDir {
public:
    // Sets the current directory for one scope. The destructor restores the old one even when a
    // failing QVERIFY returns early, so later tests do not run in a temporary directory.
    explicit CurrentDir(const QString& dir) : m_old(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~CurrentDir() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void helpFileName_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("helpFile");
        // Each row expects the directory and WITTLET.HTML joined by exactly one separator: "/"
        // gives "/WITTLET.HTML", not "//WITTLET.HTML".
        QTest::newRow("root") << "/"
                              << "/WITTLET.HTML";
        QTest::newRow("folder") << "/opt/tools"
                                << "/opt/tools/WITTLET.HTML";
        QTest::newRow("folder with its separator") << "/opt/tools/"
                                                   << "/opt/tools/WITTLET.HTML";
        // Spaces around the directory do not hide its separator; the name keeps them.
        QTest::newRow("root with a space") << "/ "
                                           << "/ WITTLET.HTML";
    }
    void helpFileName()
    {
        QFETCH(QString, programDir);
        QFETCH(QString, helpFile);
        QCOMPARE(Help::helpFileName(programDir), helpFile);
    }

    void setUpKeepsOwnerAndFileForEveryHelpCall()
    {
        FakeDialogs dialogs;
        FakeDesktop desktop;
        // There are no document directories and no support address, since only contents and quit
        // are exercised.
        Help help("/opt/tools", desktop, dialogs, {}, QUrl());
        QObject owner;
        help.HelpFileSetup(&owner);
        help.contents();
        help.quit();
        // Both requests carry the same help file name, derived from "/opt/tools" at setup.
        QCOMPARE(desktop.calls,
                 QStringList({"contents:/opt/tools/WITTLET.HTML", "quit:/opt/tools/WITTLET.HTML"}));
        QCOMPARE(desktop.owners, QList<QObject*>({&owner, &owner}));
    }

    // The documents are found by full path in the document directories, whatever the current
    // directory is, and whichever was opened before; a copy in the current directory is not
    // taken instead.
    void documentsOpenFromTheirDirectory_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("documents");
        QTest::newRow("about") << QStringList{"about"} << QStringList{"Wittlet readme.txt"};
        QTest::newRow("license") << QStringList{"license"} << QStringList{"Wittlet License.txt"};
        QTest::newRow("about after license")
            << QStringList{"license", "about"}
            << QStringList{"Wittlet License.txt", "Wittlet readme.txt"};
    }
    void documentsOpenFromTheirDirectory()
    {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, documents);
        // Both directories get files with the same names but different contents, so an entry
        // naming the wrong directory shows up in the comparison.
        QTemporaryDir programDir, elsewhere;
        for (const char* name : {"Wittlet readme.txt", "Wittlet License.txt"}) {
            QVERIFY(writeAll(programDir.filePath(name), "ours"));
            QVERIFY(writeAll(elsewhere.filePath(name), "a stranger's"));
        }
        // Making the stranger's directory current means a lookup by bare file name would pick its
        // copies; the expected URLs name programDir instead.
        CurrentDir cd(elsewhere.path());
        FakeDialogs dialogs;
        FakeDesktop desktop;
        Help help(programDir.path(), desktop, dialogs, {programDir.path()}, QUrl());
        for (const QString& command : commands) command == "about" ? help.about() : help.license();
        QStringList expected;
        for (const QString& d : documents) expected << "open:" + fileUrl(programDir.filePath(d));
        QCOMPARE(desktop.calls, expected);
        QVERIFY(dialogs.messages.empty());
        // cd is still in scope here, so the current directory must still be elsewhere. It is
        // compared in canonical form because the temporary path may pass through a symbolic link.
        QCOMPARE(QDir::currentPath(), QDir(elsewhere.path()).canonicalPath());
    }

    void documentsFallBackToTheShareDirectory()
    {
        QTemporaryDir exeDir, shareDir;
        QVERIFY(writeAll(shareDir.filePath("Wittlet License.txt"), "MIT"));
        FakeDialogs dialogs;
        FakeDesktop desktop;
        // The license exists only in shareDir, so the miss in exeDir must fall through to the
        // second directory in the list.
        Help help(exeDir.path(), desktop, dialogs, {exeDir.path(), shareDir.path()}, QUrl());
        help.license();
        QCOMPARE(desktop.calls,
                 QStringList({"open:" + fileUrl(shareDir.filePath("Wittlet License.txt"))}));
    }

    // The contents show the help file beside the executable when there is one, else the help
    // document that an installation put in the share directory, else the built-in copy (the help
    // file's name is passed on and the help window falls back).
    void contentsFindTheInstalledHelpDocument_data()
    {
        QTest::addColumn<bool>("besideExecutable");
        QTest::addColumn<bool>("inShare");
        QTest::addColumn<QString>("shown");
        QTest::newRow("beside the executable") << true << true << "exe";
        QTest::newRow("installed") << false << true << "share";
        QTest::newRow("neither: the built-in copy") << false << false << "exe";
    }
    void contentsFindTheInstalledHelpDocument()
    {
        QFETCH(bool, besideExecutable);
        QFETCH(bool, inShare);
        QFETCH(QString, shown);
        QTemporaryDir exeDir, shareDir;
        // Derived the same way Help derives it. In the "neither" row no file exists at this path,
        // yet the name is still what contents passes on.
        const QString helpFile = Help::helpFileName(exeDir.path());
        // The installed copy is the lowercase "wittlet.html", while the copy beside the executable
        // is "WITTLET.HTML".
        const QString installed = shareDir.filePath("wittlet.html");
        if (besideExecutable) QVERIFY(writeAll(helpFile, "<html></html>"));
        if (inShare) QVERIFY(writeAll(installed, "<html></html>"));
        FakeDialogs dialogs;
        FakeDesktop desktop;
        Help help(exeDir.path(), desktop, dialogs, {exeDir.path(), shareDir.path()}, QUrl());
        QObject owner;
        help.HelpFileSetup(&owner);
        help.contents();
        // helpFile stays the name beside the executable in every row; only the argument handed to
        // the desktop changes.
        QCOMPARE(help.helpFile, helpFile);
        QCOMPARE(desktop.calls,
                 QStringList({"contents:" + (shown == "exe" ? helpFile : installed)}));
    }

    void aMissingDocumentIsNamedInAMessage_data()
    {
        QTest::addColumn<bool>("about");
        QTest::addColumn<QString>("document");
        QTest::newRow("about") << true << "Wittlet readme.txt";
        QTest::newRow("license") << false << "Wittlet License.txt";
    }
    void aMissingDocumentIsNamedInAMessage()
    {
        QFETCH(bool, about);
        QFETCH(QString, document);
        QTemporaryDir exeDir, shareDir;
        FakeDialogs dialogs;
        FakeDesktop desktop;
        // Neither directory holds the document, so nothing reaches the desktop. The message must
        // quote the document's name and show the share directory with native separators.
        Help help(exeDir.path(), desktop, dialogs, {exeDir.path(), shareDir.path()}, QUrl());
        about ? help.about() : help.license();
        QVERIFY(desktop.calls.isEmpty());
        QCOMPARE(dialogs.messages.size(), size_t(1));
        QVERIFY2(dialogs.messages[0].text.contains("\"" + document + "\""),
                 qPrintable(dialogs.messages[0].text));
        QVERIFY(dialogs.messages[0].text.contains(QDir::toNativeSeparators(shareDir.path())));
    }

    // Where the desktop has no program for text, the document shows in the program's help window
    // (owned by the main window, with the help document as its home); only when that cannot
    // read it either does a message say so.
    void aDocumentTheDesktopCannotOpenShowsInTheHelpWindow_data()
    {
        QTest::addColumn<bool>("about");
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("shows");
        QTest::newRow("about") << true << "Wittlet readme.txt" << true;
        QTest::newRow("license") << false << "Wittlet License.txt" << true;
        QTest::newRow("about, unreadable") << true << "Wittlet readme.txt" << false;
    }
    void aDocumentTheDesktopCannotOpenShowsInTheHelpWindow()
    {
        QFETCH(bool, about);
        QFETCH(QString, document);
        QFETCH(bool, shows);
        QTemporaryDir exeDir;
        const QString path = exeDir.filePath(document);
        QVERIFY(writeAll(path, "Wittlet 2.1"));
        FakeDialogs dialogs;
        FakeDesktop desktop;
        // The fake refuses every open, so the document falls back to the help window;
        // documentShows decides whether that window can read it.
        desktop.openSucceeds = false;
        desktop.documentShows = shows;
        Help help(exeDir.path(), desktop, dialogs, {exeDir.path()}, QUrl());
        QObject owner;
        help.HelpFileSetup(&owner);
        about ? help.about() : help.license();
        QCOMPARE(desktop.calls,
                 QStringList({"open:" + fileUrl(path), "document:" + help.helpFile + "|" + path}));
        // The owner given to HelpFileSetup reaches the desktop exactly once.
        QCOMPARE(desktop.owners, QList<QObject*>({&owner}));
        if (shows) {
            QVERIFY(dialogs.messages.empty());
        } else {
            QCOMPARE(dialogs.messages.size(), size_t(1));
            QCOMPARE(dialogs.messages[0].text,
                     "Can't open \"" + path + "\": the desktop has no program for it.");
        }
    }

    void supportWebSiteOpensItsAddress()
    {
        FakeDialogs dialogs;
        FakeDesktop desktop;
        Help help("/opt", desktop, dialogs, {}, QUrl("https://support.example/wittlet/"));
        help.supportWebSite();
        QCOMPARE(desktop.calls, QStringList({"open:https://support.example/wittlet/"}));
        QVERIFY(dialogs.messages.empty());

        // A desktop without a browser says so rather than nothing.
        desktop.openSucceeds = false;
        // The same Help object is reused. The earlier successful open left no message, so the
        // single message expected here comes from this failure.
        help.supportWebSite();
        QCOMPARE(dialogs.messages.size(), size_t(1));
        QVERIFY(dialogs.messages[0].text.contains("https://support.example/wittlet/"));
    }

    void theProgramsSupportAddressIsItsWebPage()
    {
        FakePlatform p;
        // The support address is the application's own default, since nothing is passed to Help
        // directly.
        Application app(p.platform());
        QCOMPARE(app.help.supportUrl().path(), QString("/wittlet/"));
        QVERIFY(app.help.supportUrl().scheme().startsWith("http"));
    }

    void helpMenuIsWiredAndF1ShowsTheContents()
    {
        FakePlatform p;
        // With a signature file defined, the start-up write succeeds and the program keeps
        // running, unlike in the last test.
        p.defineSignatureFile();
        Application app(p.platform());
        QObject mainWindow;
        app.startUp(&mainWindow);
        // startUp makes the main window the help owner and derives the help file from the program
        // directory.
        QCOMPARE(app.help.helpOwner.data(), &mainWindow);
        QCOMPARE(app.help.helpFile, p.programDir() + "/WITTLET.HTML");
        QCOMPARE(app.commands.entry(Command::mnuHowTo).shortcut, QString("F1"));
        QVERIFY(app.commands.trigger(Command::mnuHowTo));
        QCOMPARE(p.desktop.calls, QStringList({"contents:" + app.help.helpFile}));
        QCOMPARE(p.desktop.owners.value(0), &mainWindow);
        QVERIFY(app.commands.trigger(Command::mnuSupport));
        QVERIFY(p.desktop.calls.last().startsWith("open:http"));
        // About and license are only checked as operational, not triggered, so they open no
        // documents here.
        QVERIFY(app.commands.isOperational(Command::mnuAbout));
        QVERIFY(app.commands.isOperational(Command::mnuLicense));
    }

    // The help quit comes after the fields and the settings are saved and before the process
    // ends, once.
    void shutDownQuitsTheHelp()
    {
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        QObject mainWindow;
        app.startUp(&mainWindow);
        // The help is opened first, so the exit has an open help to quit.
        app.commands.trigger(Command::mnuHowTo);
        bool settingsSaved = false;
        int endsBefore = -1;
        // Records the state at the moment of the quit: fields.dat exists, the settings file holds
        // "VPos", and the process has not ended yet.
        p.desktop.onQuit = [&] {
            settingsSaved = QFile::exists(p.file("fields.dat")) &&
                            readAll(p.settings->fileName()).contains("VPos");
            endsBefore = p.process.ends;
        };
        app.commands.trigger(Command::mnuExit);
        QCOMPARE(p.desktop.calls.last(), "quit:" + app.help.helpFile);
        // A count of one shows the exit path quits the help only once.
        QCOMPARE(p.desktop.calls.count("quit:" + app.help.helpFile), 1);
        QVERIFY(settingsSaved);
        QCOMPARE(endsBefore, 0);
        QCOMPARE(p.process.ends, 1);
        QVERIFY(!p.desktop.helpOpen);
    }

    // With no signature file defined and the chooser cancelled, the start-up write fails: its
    // message is closed first, then the help quits, then the process ends.
    void theWritersFailurePathQuitsTheHelp()
    {
        FakePlatform p;
        // No signature file is defined, so the start-up write fails and ends the program.
        Application app(p.platform());
        QObject mainWindow;
        size_t messagesBefore = 0;
        int endsBefore = -1;
        p.desktop.onQuit = [&] {
            messagesBefore = p.dialogs.messages.size();
            endsBefore = p.process.ends;
        };
        app.startUp(&mainWindow);
        QVERIFY(app.ended());
        // The help was never opened, yet the quit still reaches the desktop as the only call.
        QCOMPARE(p.desktop.calls, QStringList({"quit:" + app.help.helpFile}));
        // By the time of the quit, the single failure message has already been shown.
        QCOMPARE(messagesBefore, size_t(1));
        QCOMPARE(p.dialogs.messages[0].text,
                 QString("Can't write to Signature file; path or name invalid."));
        QCOMPARE(endsBefore, 0);
        QCOMPARE(p.process.ends, 1);
    }
};

// The tests run without widgets, so a console application is enough.
QTEST_GUILESS_MAIN(HelpTest)
#include "tst_help.moc"
