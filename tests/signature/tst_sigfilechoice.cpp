/*
 * Tests what pressing OK in the signature-file chooser stores. The folder from the list gets a
 * trailing separator and the name is kept exactly as typed, both in memory and in the SigFile
 * section of the settings, and the chooser is hidden. Most tests build a FakePlatform and an
 * Application and call storeChosenFile directly with a FakeChooserView holding the listed folder
 * and the typed name. sigFileCommand goes through the menu command instead, whose modal show is
 * answered by onShowModal pressing OK through choosers.ok. Other checks cover what OK must leave
 * alone (the format flag, the signature file, other settings sections, timers and the tray) and
 * what it writes to the debug log at each trace level.
 */
#include <QtTest>

#include "application/Application.h"
#include "support/FakeChooser.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

}  // namespace

class SigFileChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void okStoresTheChoice_data()
    {
        // The fill lambda in the test replaces each "<dir>" in the list, typed and path columns
        // with the path of a fresh QTemporaryDir.
        QTest::addColumn<QString>("list");  // "<dir>" stands for a temporary folder
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");

        // A folder that already ends in a separator, such as "/", is stored as it is and not given
        // a second one.
        QTest::newRow("root") << "/"
                              << "sig.txt"
                              << "/"
                              << "sig.txt";
        QTest::newRow("folder") << "<dir>"
                                << "sig.txt"
                                << "<dir>/"
                                << "sig.txt";
        QTest::newRow("folder ending in a separator") << "<dir>/"
                                                      << "sig.txt"
                                                      << "<dir>/"
                                                      << "sig.txt";
        // Spaces and case in the typed name are kept; the ".RTF" ending does not switch on RTF, as
        // the gRtfFormat check in the test shows.
        QTest::newRow("name as typed") << "<dir>"
                                       << " Sig File.RTF "
                                       << "<dir>/"
                                       << " Sig File.RTF ";
        QTest::newRow("file not there yet") << "<dir>"
                                            << "new.sig"
                                            << "<dir>/"
                                            << "new.sig";
        // A typed full path overrides the folder from the list: "/" with "<dir>/sig.txt" stores
        // "<dir>/" and "sig.txt".
        QTest::newRow("typed full path") << "/"
                                         << "<dir>/sig.txt"
                                         << "<dir>/"
                                         << "sig.txt";
    }
    void okStoresTheChoice()
    {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QTemporaryDir dir;
        auto fill = [&](QString text) { return text.replace("<dir>", dir.path()); };

        FakePlatform p;
        Application app(p.platform());
        FakeChooserView chooser(fill(list), fill(typed));
        app.sigFileChoice.storeChosenFile(chooser);

        QCOMPARE(app.sig.gSigFilePath, fill(path));
        QCOMPARE(app.sig.gSigFileName, name);
        // ReadSetting returns its default "0" for a key never written, which is how the empty-name
        // test below tells that nothing was stored.
        QCOMPARE(p.settings->ReadSetting("SigFile", "Path", "0"), fill(path));
        QCOMPARE(p.settings->ReadSetting("SigFile", "Name", "0"), name);
        QCOMPARE(app.sig.filePath(), fill(path) + name);
        QVERIFY(chooser.hidden);
        QVERIFY(p.dialogs.messages.empty());
        // The OK writes no signature and decides no format.
        QVERIFY(!app.sig.gRtfFormat);
        // The file does not exist after OK, so OK neither creates nor writes the signature.
        QVERIFY(!QFile::exists(app.sig.filePath()));
        // Another section is not touched.
        QCOMPARE(p.settings->ReadSetting("FieldsFile", "Path", "0"), QString("0"));
    }

    // The Application lives in an inner scope, and the settings are then read through a new
    // SettingsStore on settings.ini, so the choice must have reached the file and not only memory.
    void theStoredChoiceSurvivesTheRun()
    {
        FakePlatform p;
        {
            Application app(p.platform());
            FakeChooserView chooser("/", "sig.txt");
            app.sigFileChoice.storeChosenFile(chooser);
        }
        SettingsStore again(p.file("settings.ini"));
        QCOMPARE(again.ReadSetting("SigFile", "Path", "0"), QString("/"));
        QCOMPARE(again.ReadSetting("SigFile", "Name", "0"), QString("sig.txt"));
    }

    void rtfModeIsNotTouched_data()
    {
        QTest::addColumn<bool>("rtf");
        QTest::addColumn<QString>("typed");
        QTest::newRow("rtf file while plain") << false << "sig.rtf";
        QTest::newRow("plain file while rtf") << true << "sig.txt";
    }
    // gRtfFormat is set before OK and must be unchanged after it, whichever way the extension
    // points.
    void rtfModeIsNotTouched()
    {
        QFETCH(bool, rtf);
        QFETCH(QString, typed);
        FakePlatform p;
        Application app(p.platform());
        app.sig.gRtfFormat = rtf;
        FakeChooserView chooser("/", typed);
        app.sigFileChoice.storeChosenFile(chooser);
        QCOMPARE(app.sig.gSigFileName, typed);
        QCOMPARE(app.sig.gRtfFormat, rtf);
    }

    // With an empty name, one OkOnly message appears, the chooser stays shown, and both the old
    // path and name and the unwritten settings keys remain.
    void emptyNameStoresNothing()
    {
        FakePlatform p;
        Application app(p.platform());
        app.sig.gSigFilePath = "/old/";
        app.sig.gSigFileName = "old.txt";
        FakeChooserView chooser("/tmp", "");
        app.sigFileChoice.storeChosenFile(chooser);
        QCOMPARE(p.dialogs.messages.size(), size_t(1));
        QCOMPARE(p.dialogs.messages[0].text, QString("You must first select a file!"));
        QCOMPARE(p.dialogs.messages[0].style, MsgStyle::OkOnly);
        QCOMPARE(p.dialogs.messages[0].title, QString());  // the application's title
        QVERIFY(!chooser.hidden);
        QCOMPARE(app.sig.gSigFilePath, QString("/old/"));
        QCOMPARE(app.sig.gSigFileName, QString("old.txt"));
        QCOMPARE(p.settings->ReadSetting("SigFile", "Path", "0"), QString("0"));
        QCOMPARE(p.settings->ReadSetting("SigFile", "Name", "0"), QString("0"));
    }

    // "&Sig file" shows the chooser modally and does nothing once it is hidden.
    void sigFileCommand()
    {
        FakePlatform p;
        writeAll(p.file("quip.dat"), quipRecords({"one", "two"}));
        p.defineSignatureFile("old.txt");
        Application app(p.platform());
        app.startUp();
        // The start-up write starts the icon timer and calls the tray; stopping the timer and
        // clearing the calls leaves later checks seeing only what the command does.
        app.tray.tmrIcon.stop();  // the start-up's write has shown its picture
        p.tray.calls.clear();
        const QByteArray quipsBefore = readAll(p.file("quip.dat"));
        FakeChooserView chooser(p.programDir(), "sig.txt");
        // This handler stands in for the modal chooser: it checks which chooser is shown and
        // presses OK on it, all while trigger is still running.
        p.dialogs.onShowModal = [&](ChooserId id) {
            QCOMPARE(id, ChooserId::SigFile);
            app.choosers.ok(id, chooser);
        };
        QVERIFY(app.commands.shownEnabled(Command::mnuModSigFileDef));
        QVERIFY(app.commands.trigger(Command::mnuModSigFileDef));
        QCOMPARE(p.dialogs.modalShown, std::vector<ChooserId>{ChooserId::SigFile});
        QVERIFY(p.dialogs.modelessShown.empty());
        QVERIFY(chooser.hidden);
        QCOMPARE(app.sig.gSigFilePath, p.programDir() + "/");
        QCOMPARE(app.sig.gSigFileName, QString("sig.txt"));
        // Nothing after it: no signature written, no timer started, the tray untouched.
        QVERIFY(!QFile::exists(p.file("sig.txt")));
        // Neither the main timer nor the icon timer is restarted by the command.
        QVERIFY(!app.tmrTimer.isActive() && !app.tray.tmrIcon.isActive());
        QVERIFY(p.tray.calls.isEmpty());
        QCOMPARE(readAll(p.file("quip.dat")), quipsBefore);
        QVERIFY(p.dialogs.messages.empty());
    }

    void traceGoldenLines_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("golden");
        // Level 1 has its own golden file, and levels 2 to 4 share another, so those levels log
        // the same lines for this OK.
        QTest::newRow("level 1") << 1 << "sig.txt"
                                 << "sigfile-ok-1.txt";
        for (int level : {2, 3, 4})
            QTest::addRow("level %d", level) << level << "sig.txt"
                                             << "sigfile-ok-2.txt";
        // At level 0 the log must match the empty golden file.
        QTest::newRow("level 0") << 0 << "sig.txt"
                                 << "empty.txt";
        // An empty name at level 4 logs what a good name logs at level 1, so the deeper lines
        // belong to storing the choice.
        QTest::newRow("empty name, level 4") << 4 << ""
                                             << "sigfile-ok-1.txt";
    }
    void traceGoldenLines()
    {
        QFETCH(int, level);
        QFETCH(QString, typed);
        QFETCH(QString, golden);
        FakePlatform p;
        Application app(p.platform());
        // The trace level is set only for the SigFileForm area; the two identical keyPreview(20)
        // calls come before and after the OK, and the whole log is compared with the golden file.
        app.trace.setLevel(TraceLevel::SigFileForm, int16_t(level));
        app.keyPreview(20);
        FakeChooserView chooser(p.programDir(), typed);
        app.sigFileChoice.storeChosenFile(chooser);
        app.keyPreview(20);
        QCOMPARE_GOLDEN(readAll(p.file("debuglog.txt")), "signature", golden, p.programDir());
    }
};

QTEST_GUILESS_MAIN(SigFileChoiceTest)
#include "tst_sigfilechoice.moc"
