/*
 * Tests how settings are loaded and saved. GetRegistry reads an INI-format SettingsStore into the
 * Application's variables, window position and menu marks. SaveRegistry writes a fixed set of keys
 * back. The Stored fixture writes the given "Section/Key" texts into a FakePlatform's store and
 * syncs it before building the Application. Its store() method reads the file back with its own
 * QSettings so tests can compare whole key sets. Cases cover the key table, first starts with the
 * chooser answered or cancelled, an unreadable settings file, how each key's text is read and
 * saved back, and trace logs compared with golden files.
 */
#include <QtTest>

#include <unistd.h>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

using Keys = QMap<QString, QString>;  // "Section/Key" -> text

// A program over a settings store that holds the given keys.
struct Stored {
    // Holds the fake store, file system and dialogs that the Application below is built over.
    FakePlatform p;
    // Built in the constructor, after the keys are on disk.
    std::unique_ptr<Application> app;

    // Each map key must have the form "Section/Key"; it is split at '/' into section and key.
    explicit Stored(const Keys& keys = {})
    {
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            const QStringList parts = it.key().split('/');
            p.settings->WriteSetting(parts[0], parts[1], it.value());
        }
        // Flushed before the Application exists, so whatever it reads on start-up comes from the
        // file.
        p.settings->sync();
        app = std::make_unique<Application>(p.platform());
    }
    // The program directory with a trailing separator, the form that stored paths take and that
    // the expectations compare with.
    QString dir() const { return withTrailingSeparator(p.programDir()); }
    // Every key in the store with its text.
    Keys store() const
    {
        // Flushes the program's pending writes so the separate QSettings below sees them.
        p.settings->sync();
        QSettings s(p.settings->fileName(), QSettings::IniFormat);
        Keys keys;
        // allKeys names INI keys as "Section/Key", the same form the Keys map uses.
        for (const QString& key : s.allKeys()) keys[key] = s.value(key).toString();
        return keys;
    }
    bool checked(Command item) const { return app->commands.entry(item).checked; }
    // The signature-file chooser's OK, as the chooser does it: variables and store.
    void chooserAnswers(const QString& name)
    {
        // Without this hook, showing the SigFile chooser sets nothing, which the tests treat as a
        // cancel. The hook sets the variables and writes both keys, as the chooser's OK does.
        p.dialogs.onShowModal = [this, name](ChooserId id) {
            if (id != ChooserId::SigFile) return;
            app->sig.gSigFilePath = dir();
            app->sig.gSigFileName = name;
            p.settings->WriteSetting("SigFile", "Path", dir());
            p.settings->WriteSetting("SigFile", "Name", name);
        };
    }
};

}  // namespace

class RegistryTest : public QObject {
    Q_OBJECT

private slots:
    // The thirteen keys of old in their four sections; the windows' keys in sections of their own.
    void theTableHoldsTheOldKeysInFourSections()
    {
        QSet<QString> sections;
        QSet<QString> keys;
        // settingInfo must return the very table entry for its own setting. Settings after
        // FieldsFileName belong to the windows and are left out of the count.
        for (const SettingInfo& s : kSettings) {
            QCOMPARE(&settingInfo(s.setting), &s);
            if (s.setting > Setting::FieldsFileName) continue;  // a window's, added since
            sections << s.section;
            keys << QString(s.section) + "/" + s.key;
            // Every one of the old keys defaults to "0" except TaskBar, which defaults to "True".
            QCOMPARE(QString(s.defaultValue),
                     QString(s.setting == Setting::TaskBar ? "True" : "0"));
        }
        // Options has 6 keys, SentFile 3, SigFile 2 and FieldsFile 2.
        QCOMPARE(keys.size(), 13);
        QCOMPARE(sections, QSet<QString>({"Options", "SentFile", "SigFile", "FieldsFile"}));
        // The windows' keys live in sections of their own.
        QCOMPARE(QString(settingInfo(Setting::QuipListLeft).section), QString("QuipList"));
        QCOMPARE(QString(settingInfo(Setting::HelpGeometry).section), QString("HelpWindow"));
    }

    // A first run ends, after a normal shutdown, with exactly these keys.
    void firstRunWithASignatureFileChosen()
    {
        // An empty store: a first run.
        Stored s;
        s.chooserAnswers("sig.txt");
        s.app->startUp();
        QVERIFY(!s.app->ended());
        // The chooser is shown once, because no signature file is stored.
        QCOMPARE(s.p.dialogs.modalShown, std::vector<ChooserId>{ChooserId::SigFile});
        QCOMPARE(s.app->window.top(), 0.0);
        QCOMPARE(s.app->window.left(), 0.0);
        // The timer is off, but its interval already has the 60000 ms default.
        QVERIFY(!s.app->tmrTimer.isActive());
        QCOMPARE(s.app->tmrTimer.interval(), 60000);
        QVERIFY(!s.checked(Command::mnuWatchSentFile));
        QVERIFY(s.checked(Command::mnuOptions_ShowTask));
        QVERIFY(!s.app->window.minimized());
        QVERIFY(s.app->window.visible());
        // Start-up has already written the chosen signature file.
        QVERIFY(QFile::exists(s.p.file("sig.txt")));  // the start-up write

        // Exit saves the settings, and store() then sees the final file.
        s.app->commands.trigger(Command::mnuExit);
        // 11 keys: the sent file's Watch is saved but no path or name for it, while the signature
        // and fields files have their path and name.
        QCOMPARE(s.store(), Keys({{"Options/VPos", "0"},
                                  {"Options/HPos", "0"},
                                  {"Options/TimerEnable", "0"},
                                  {"Options/TimeDelay", "60000"},
                                  {"Options/TaskBar", "True"},
                                  {"Options/WittletStartMin", "0"},
                                  {"SentFile/Watch", "0"},
                                  {"SigFile/Path", s.dir()},
                                  {"SigFile/Name", "sig.txt"},
                                  {"FieldsFile/Path", s.dir()},
                                  {"FieldsFile/Name", "fields.dat"}}));
    }

    // A settings file that cannot be read: the reason is said before the chooser that a first
    // start shows, and the file is never written, not even once the user has mended it while
    // the program runs (it would lose what it holds).
    void anUnreadableSettingsFileIsNeverWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("no right to read it") << "no read right";
    }
    void anUnreadableSettingsFileIsNeverWritten()
    {
        QFETCH(QString, kind);
        FakePlatform p;
        // The settings file sits in the fake program directory.
        const QString conf = p.file("Wittlet.conf");
        // The exact bytes, CRLF and the comment line included, so any rewrite of the file would
        // show in the byte comparison at the end.
        const QByteArray kept = "[Options]\r\nTimeDelay=90000\r\n; the user's own note\r\n";
        // The reason text for the folder case; the permission case replaces it below.
        QString reason = "It is a directory";
        if (kind == "folder") {
            // A directory at the file's own path cannot be read as settings.
            QVERIFY(QDir().mkdir(conf));
        } else {
            // root reads files whatever their permissions, so the write-only case proves nothing
            // under root.
            if (::geteuid() == 0) QSKIP("root reads every file; nothing to test here");
            QVERIFY(writeAll(conf, kept));
            // Write right only: the file exists but cannot be read.
            QVERIFY(QFile::setPermissions(conf, QFile::WriteOwner));
            reason = "Permission denied";
        }
        // Replaces the default store with one over the unreadable path before the Application is
        // built.
        p.settings = std::make_unique<SettingsStore>(conf);
        Application app(p.platform());
        // The message count when the chooser opens proves the read error was shown first.
        size_t saidBeforeChooser = 0;
        p.dialogs.onShowModal = [&](ChooserId id) {
            if (id != ChooserId::SigFile) return;
            saidBeforeChooser = p.dialogs.messages.size();
            app.sig.gSigFilePath = withTrailingSeparator(p.programDir());
            app.sig.gSigFileName = "sig.txt";
            p.settings->WriteSetting("SigFile", "Path", app.sig.gSigFilePath);
            p.settings->WriteSetting("SigFile", "Name", "sig.txt");
        };
        app.startUp();
        QVERIFY(!app.ended());
        QCOMPARE(p.dialogs.modalShown, std::vector<ChooserId>{ChooserId::SigFile});
        // The read error is the one and only message before the chooser.
        QCOMPARE(saidBeforeChooser, size_t(1));
        QVERIFY2(p.dialogs.messages.front().text.startsWith("Can't read the settings from " + conf +
                                                            ": " + reason),
                 qPrintable(p.dialogs.messages.front().text));

        // The user mends the file while the program runs.
        if (kind == "folder") {
            // Replaces the folder with the readable file.
            QVERIFY(QDir().rmdir(conf));
            QVERIFY(writeAll(conf, kept));
        } else {
            QVERIFY(QFile::setPermissions(conf, QFile::ReadOwner | QFile::WriteOwner));
        }
        // Cleared so that only the messages from Exit are counted below.
        p.dialogs.messages.clear();
        QVERIFY(app.commands.trigger(Command::mnuExit));
        // Even though the file is readable by now, Exit leaves the kept bytes untouched.
        QCOMPARE(readAll(conf), kept);
        // The user learns that the settings of this run were not saved.
        QCOMPARE(p.dialogs.messages.size(), size_t(1));
        QVERIFY2(p.dialogs.messages.front().text.startsWith("Can't save the settings to " + conf),
                 qPrintable(p.dialogs.messages.front().text));
    }

    // Cancelling the chooser at a first start ends the program at the start-up write; only the
    // fields-file default, written at once, is in the store.
    void firstRunWithTheChooserCancelled()
    {
        // Without chooserAnswers the chooser sets nothing, which acts as a cancel.
        Stored s;
        s.app->startUp();
        QVERIFY(s.app->ended());
        // The program is ended once.
        QCOMPARE(s.p.process.ends, 1);
        QVERIFY(!s.app->window.visible());
        QCOMPARE(s.p.dialogs.messages.at(0).text,
                 QString("Can't write to Signature file; path or name invalid."));
        // GetRegistry writes the fields-file default at once (see fieldsFileDefault), so only
        // those two keys reach the store before the end.
        QCOMPARE(s.store(),
                 Keys({{"FieldsFile/Path", s.dir()}, {"FieldsFile/Name", "fields.dat"}}));
    }

    void position_data()
    {
        QTest::addColumn<QString>("vpos");
        QTest::addColumn<QString>("hpos");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("left");
        // 10000 is still applied as a top edge.
        QTest::newRow("10000 applied") << "10000"
                                       << "0" << 10000.0 << 0.0;
        // One past 10000 puts the window off the screen, and both edges reset, even the valid HPos
        // of 500.
        QTest::newRow("10001 resets both") << "10001"
                                           << "500" << 0.0 << 0.0;
        // An off-screen left edge likewise resets both edges.
        QTest::newRow("HPos 12000 resets both") << "500"
                                                << "12000" << 0.0 << 0.0;
        // Negative edges are applied as read.
        QTest::newRow("negative applied") << "-300"
                                          << "200" << -300.0 << 200.0;
        QTest::newRow("ordinary") << "4275"
                                  << "1200" << 4275.0 << 1200.0;
        // Fractions and exponents are read as numbers: 1e3 becomes 1000.
        QTest::newRow("fraction") << "4275.5"
                                  << "1e3" << 4275.5 << 1000.0;
        // Texts that are not numbers read as 0, which is a place on the screen.
        QTest::newRow("not numbers") << "abc"
                                     << "12x" << 0.0 << 0.0;
        // Empty text reads as 0; spaces around " 7 " are ignored.
        QTest::newRow("empty text") << ""
                                    << " 7 " << 0.0 << 7.0;
        // Beyond single precision, or beyond any place in whole twips: not numbers.
        QTest::newRow("-1e39") << "-1e39"
                               << "0" << 0.0 << 0.0;
        QTest::newRow("-1e39 left") << "0"
                                    << "-1e39" << 0.0 << 0.0;
        QTest::newRow("inf and nan") << "inf"
                                     << "nan" << 0.0 << 0.0;
        QTest::newRow("-inf and -1e999") << "-inf"
                                         << "-1e999" << 0.0 << 0.0;
        // -3e9 and -2147483649 lie beyond a signed 32-bit range and read as 0.
        QTest::newRow("beyond 32 bits") << "-3e9"
                                        << "-2147483649" << 0.0 << 0.0;
        // A position beyond 32 bits is no place at all: it reads as 0 before the test for a place
        // off the screen, so the other edge stands.
        QTest::newRow("VPos beyond 32 bits") << "99999999999"
                                             << "500" << 0.0 << 500.0;
        QTest::newRow("HPos beyond 32 bits") << "700"
                                             << "3e9" << 700.0 << 0.0;
        // 2147483648 is one past the largest signed 32-bit value.
        QTest::newRow("VPos just beyond 32 bits") << "2147483648"
                                                  << "1200" << 0.0 << 1200.0;
        // -2147483648 is the smallest signed 32-bit value and still a place; no lower bound resets
        // negative edges.
        QTest::newRow("at 32 bits") << "-2147483648"
                                    << "-1e9" << -2147483648.0 << -1e9;
    }
    void position()
    {
        QFETCH(QString, vpos);
        QFETCH(QString, hpos);
        QFETCH(double, top);
        QFETCH(double, left);
        Stored s({{"Options/VPos", vpos}, {"Options/HPos", hpos}});
        // Only GetRegistry runs here, not the whole start-up.
        s.app->registry.GetRegistry();
        // Both the kept variables and the window itself carry the result.
        QCOMPARE(s.app->windowOptions.gVPos, top);
        QCOMPARE(s.app->windowOptions.gHPos, left);
        QCOMPARE(s.app->window.top(), top);
        QCOMPARE(s.app->window.left(), left);
    }

    void timerEnable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("7") << "7" << true;
        // A text that is not a number turns the timer on; only "0" turns it off.
        QTest::newRow("not a number") << "on" << true;
    }
    void timerEnable()
    {
        QFETCH(QString, text);
        QFETCH(bool, on);
        Stored s({{"Options/TimerEnable", text}});
        // Started first, so a false row shows that GetRegistry stops a running timer.
        s.app->tmrTimer.start();  // GetRegistry decides, whatever the state before
        s.app->registry.GetRegistry();
        QCOMPARE(s.app->tmrTimer.isActive(), on);
        QCOMPARE(s.checked(Command::mnuTimerEnable), on);
        // The text is kept as read, not as a flag.
        QCOMPARE(s.app->autoChange.gTimerEnable, text);
        s.app->registry.SaveRegistry();
        QCOMPARE(s.store().value("Options/TimerEnable"), text);  // saved back as read
    }

    // The delay is read as stored; the timer never runs faster than once a second (a hand-edited
    // TimeDelay of 1 rewrote the signature file dozens of times a second).
    void timeDelay_data()
    {
        // delay is the value kept in gTimeDelay; interval is what the timer runs at.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("interval");
        // A missing key, 0, a negative value, a non-number and a value beyond 32 bits all give the
        // 60000 default.
        QTest::newRow("missing") << QString() << 60000 << 60000;
        QTest::newRow("0") << "0" << 60000 << 60000;
        QTest::newRow("two minutes") << "120000" << 120000 << 120000;
        QTest::newRow("not a number") << "abc" << 60000 << 60000;
        // Fractions round half to even: 1.5 and 2.5 both become 2. The kept delay stays 2, but the
        // timer runs at 1000.
        QTest::newRow("1.5 rounds to 2") << "1.5" << 2 << 1000;
        QTest::newRow("2.5 rounds to 2") << "2.5" << 2 << 1000;
        QTest::newRow("negative") << "-5" << 60000 << 60000;
        QTest::newRow("beyond 32 bits") << "99999999999" << 60000 << 60000;
        QTest::newRow("1") << "1" << 1 << 1000;
        QTest::newRow("999") << "999" << 999 << 1000;
        QTest::newRow("a second") << "1000" << 1000 << 1000;
        // Just above the floor, so the interval equals the delay.
        QTest::newRow("1001") << "1001" << 1001 << 1001;
    }
    void timeDelay()
    {
        QFETCH(QString, text);
        QFETCH(int, delay);
        // A null QString means no key is written at all, which differs from an empty text.
        Stored s(text.isNull() ? Keys() : Keys({{"Options/TimeDelay", text}}));
        s.app->registry.GetRegistry();
        QCOMPARE(s.app->autoChange.gTimeDelay, delay);
        // QTEST compares with the row's interval column, fetched by name.
        QTEST(s.app->tmrTimer.interval(), "interval");
        // Opening "Set Time Delay" sets the interval again, with the same floor.
        s.app->timeDelay.open();
        QTEST(s.app->tmrTimer.interval(), "interval");
    }

    void fieldsFileDefault_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reset");
        // "0" stands for an undefined path or name.
        QTest::newRow("both missing") << "0"
                                      << "0" << true;
        QTest::newRow("name 0") << "/mail/"
                                << "0" << true;
        QTest::newRow("path 0") << "0"
                                << "mine.dat" << true;
        QTest::newRow("both defined") << "/mail/"
                                      << "mine.dat" << false;
    }
    // If either path or name is "0", both reset to the program directory and fields.dat.
    void fieldsFileDefault()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, reset);
        Stored s({{"FieldsFile/Path", path}, {"FieldsFile/Name", name}});
        s.app->registry.GetRegistry();
        const QString expectedPath = reset ? s.dir() : path;
        const QString expectedName = reset ? "fields.dat" : name;
        QCOMPARE(s.app->fields.gFieldsFilePath, expectedPath);
        QCOMPARE(s.app->fields.gFieldsFileName, expectedName);
        // Written back at once, before any shutdown.
        QSettings stored(s.p.settings->fileName(), QSettings::IniFormat);
        QCOMPARE(stored.value("FieldsFile/Path").toString(), expectedPath);
        QCOMPARE(stored.value("FieldsFile/Name").toString(), expectedName);
    }

    void sentFileWatch_data()
    {
        QTest::addColumn<QString>("watch");
        QTest::addColumn<QString>("name");
        // bytes is the size of the Sent file to create, or -1 to leave it out; size is the
        // expected SentFileSize text.
        QTest::addColumn<int>("bytes");  // -1: no such file
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("size");
        QTest::newRow("watched") << "1"
                                 << "Sent" << 10240 << true << " 10240";
        QTest::newRow("watched, empty file") << "1"
                                             << "Sent" << 0 << true << " 0";
        // "1.0" counts as watched.
        QTest::newRow("watched as 1.0") << "1.0"
                                        << "Sent" << 12 << true << " 12";
        // When watched but the file is missing, SentFileSize keeps its earlier text.
        QTest::newRow("watched, file missing") << "1"
                                               << "Sent" << -1 << true << " 99";
        // A name of "0" measures nothing, like a missing file.
        QTest::newRow("watched, name 0") << "1"
                                         << "0" << -1 << true << " 99";
        QTest::newRow("not watched") << "0"
                                     << "Sent" << 10240 << false << " 99";
        // "yes" is not watched, although TimerEnable treats a non-number as on.
        QTest::newRow("not a number") << "yes"
                                      << "Sent" << 10240 << false << " 99";
    }
    void sentFileWatch()
    {
        QFETCH(QString, watch);
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QFETCH(bool, marked);
        QFETCH(QString, size);
        Stored s;
        // Written after the Application was built; GetRegistry reads them afresh.
        s.p.settings->WriteSetting("SentFile", "Watch", watch);
        s.p.settings->WriteSetting("SentFile", "Path", s.dir());
        s.p.settings->WriteSetting("SentFile", "Name", name);
        if (bytes >= 0) QVERIFY(writeAll(s.p.file("Sent"), QByteArray(bytes, 'm')));
        // A known earlier size, so an unchanged size can be seen.
        s.app->autoChange.SentFileSize = " 99";
        // Set to the opposite of the expected mark, so each row shows that GetRegistry sets the
        // mark.
        s.app->commands.setChecked(Command::mnuWatchSentFile, !marked);
        // Trace level 2 for GetRegistry is enough to log the note for an unmeasured file.
        s.app->trace.setLevel(TraceLevel::GetRegistry, 2);
        s.app->keyPreview(20);
        s.app->registry.GetRegistry();
        s.app->keyPreview(20);
        QCOMPARE(s.checked(Command::mnuWatchSentFile), marked);
        QCOMPARE(s.app->autoChange.SentFileSize, size);
        QCOMPARE(s.app->autoChange.gWatchSentFile, watch);
        QCOMPARE(s.app->autoChange.gSentFileName, name);
        // The note is logged only when the file is watched but nothing could be measured.
        const bool unmeasured = marked && bytes < 0;
        QCOMPARE(readAll(s.p.file("debuglog.txt"))
                     .contains("  Sent file not found; SentFileSize unchanged.\r\n"),
                 unmeasured);
    }

    void taskBar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        // A missing key means true.
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("True") << "True" << true;
        // True and False are read without regard to case.
        QTest::newRow("true") << "true" << true;
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("fAlSe") << "fAlSe" << false;
        QTest::newRow("0") << "0" << false;
        // Numbers count as a flag: 0 is false and any other value is true, 2.5 included.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("2.5") << "2.5" << true;
        // A word other than True or False reads as false.
        QTest::newRow("not a flag") << "yes" << false;
    }
    void taskBar()
    {
        QFETCH(QString, text);
        QFETCH(bool, flag);
        Stored s(text.isNull() ? Keys() : Keys({{"Options/TaskBar", text}}));
        s.app->registry.GetRegistry();
        QCOMPARE(s.app->windowOptions.gTaskBar, flag);
        QCOMPARE(s.checked(Command::mnuOptions_ShowTask), flag);
        s.app->registry.SaveRegistry();
        // Saved in canonical form, "True" or "False", not as the text read, unlike TimerEnable.
        QCOMPARE(s.store().value("Options/TaskBar"), QString(flag ? "True" : "False"));
    }

    void aReloadKeepsTheTaskBarMarkWithItsFlag()
    {
        Stored s({{"Options/TaskBar", "True"}});
        s.app->registry.GetRegistry();
        QVERIFY(s.checked(Command::mnuOptions_ShowTask));
        // The store changes under the running program; the next GetRegistry must clear the mark
        // along with the flag.
        s.p.settings->WriteSetting("Options", "TaskBar", "False");
        s.app->registry.GetRegistry();
        QVERIFY(!s.app->windowOptions.gTaskBar);
        QVERIFY(!s.checked(Command::mnuOptions_ShowTask));
    }

    void startMinimized_data()
    {
        QTest::addColumn<QString>("startMin");
        QTest::addColumn<QString>("taskBar");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("visible");
        // The window is minimized, and stays visible in the task bar.
        QTest::newRow("minimized, in task bar") << "1"
                                                << "True" << true << true;
        // Minimized and kept out of the task bar, the window is hidden.
        QTest::newRow("minimized, not in task bar") << "1"
                                                    << "False" << true << false;
        QTest::newRow("normal") << "0"
                                << "False" << false << true;
        // A non-number means normal start-up.
        QTest::newRow("not a number") << "x"
                                      << "False" << false << true;
    }
    void startMinimized()
    {
        QFETCH(QString, startMin);
        QFETCH(QString, taskBar);
        QFETCH(bool, minimized);
        QFETCH(bool, visible);
        Stored s({{"Options/WittletStartMin", startMin}, {"Options/TaskBar", taskBar}});
        // Set against the expected state, so GetRegistry must change it.
        s.app->window.setVisible(true);
        s.app->window.setMinimized(!minimized);
        s.app->registry.GetRegistry();
        QCOMPARE(s.app->window.minimized(), minimized);
        QCOMPARE(s.app->window.visible(), visible);
        QCOMPARE(s.checked(Command::mnuWittletStartMin), minimized);
        // Kept as the text read.
        QCOMPARE(s.app->windowOptions.gStartMin, startMin);
    }

    void signatureFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // Whether GetRegistry must show the chooser: only when the path or the name is "0".
        QTest::addColumn<bool>("chooser");
        QTest::newRow("defined") << "/mail/"
                                 << "sig.txt" << false;
        QTest::newRow("name 0") << "/mail/"
                                << "0" << true;
        QTest::newRow("path 0") << "0"
                                << "sig.txt" << true;
    }
    void signatureFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, chooser);
        // Each row runs twice: once with the chooser cancelled, once with it answering chosen.txt.
        for (bool answer : {false, true}) {
            Stored s({{"SigFile/Path", path}, {"SigFile/Name", name}});
            if (answer) s.chooserAnswers("chosen.txt");
            s.app->registry.GetRegistry();
            // A defined path and name never bring up the chooser.
            QCOMPARE(s.p.dialogs.modalShown.size(), size_t(chooser ? 1 : 0));
            if (chooser && answer) {
                QCOMPARE(s.app->sig.gSigFilePath, s.dir());
                QCOMPARE(s.app->sig.gSigFileName, QString("chosen.txt"));
            } else {
                // Defined, or the chooser cancelled: as read.
                QCOMPARE(s.app->sig.gSigFilePath, path);
                QCOMPARE(s.app->sig.gSigFileName, name);
            }
        }
    }

    void rtfFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rtf");
        // RTF is picked when the name ends in lower-case "rtf", with no dot needed, so "myrtf"
        // counts.
        QTest::newRow("sig.rtf") << "sig.rtf" << true;
        QTest::newRow("myrtf") << "myrtf" << true;
        QTest::newRow("rtf") << "rtf" << true;
        // The test is case-sensitive: "RTF" and "Rtf" do not count.
        QTest::newRow("SIG.RTF") << "SIG.RTF" << false;
        QTest::newRow("sig.Rtf") << "sig.Rtf" << false;
        QTest::newRow("sig.txt") << "sig.txt" << false;
        // "tf" is shorter than "rtf" and does not match.
        QTest::newRow("tf") << "tf" << false;
    }
    void rtfFormat()
    {
        QFETCH(QString, name);
        QFETCH(bool, rtf);
        Stored s({{"SigFile/Path", "/mail/"}, {"SigFile/Name", name}});
        s.app->registry.GetRegistry();
        QCOMPARE(s.app->sig.gRtfFormat, rtf);
    }

    void theRtfFormatIsNeverTurnedOff()
    {
        Stored s({{"SigFile/Path", "/mail/"}, {"SigFile/Name", "sig.rtf"}});
        s.app->registry.GetRegistry();
        QVERIFY(s.app->sig.gRtfFormat);
        // The store changes to a non-RTF name while the program runs.
        s.p.settings->WriteSetting("SigFile", "Name", "sig.txt");
        s.app->registry.GetRegistry();
        QCOMPARE(s.app->sig.gSigFileName, QString("sig.txt"));
        // The name is reread, but the RTF flag set earlier stays on.
        QVERIFY(s.app->sig.gRtfFormat);
    }

    void aChosenRtfFileAtFirstStartSelectsRtf()
    {
        // An empty store, so GetRegistry shows the chooser and takes its name.
        Stored s;
        s.chooserAnswers("sig.rtf");
        s.app->registry.GetRegistry();
        QVERIFY(s.app->sig.gRtfFormat);
    }

    // An HTML signature follows the name as RTF does, by its ending, here in any case.
    void htmlFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("rtf");
        // HTML needs the dot: ".html" or ".htm" at the very end, in any case.
        QTest::newRow("sig.html") << "sig.html" << true << false;
        QTest::newRow("sig.htm") << "sig.htm" << true << false;
        QTest::newRow("SIG.HTM") << "SIG.HTM" << true << false;
        QTest::newRow("sig.Html") << "sig.Html" << true << false;
        // ".html" in the middle of the name does not count.
        QTest::newRow("sig.html.txt") << "sig.html.txt" << false << false;
        QTest::newRow("myhtml") << "myhtml" << false << false;
        // An RTF name sets only the RTF flag.
        QTest::newRow("sig.rtf") << "sig.rtf" << false << true;
    }
    void htmlFormat()
    {
        QFETCH(QString, name);
        QFETCH(bool, html);
        Stored s({{"SigFile/Path", "/mail/"}, {"SigFile/Name", name}});
        s.app->registry.GetRegistry();
        QCOMPARE(s.app->sig.htmlFormat, html);
        // QTEST checks against the row's rtf column.
        QTEST(s.app->sig.gRtfFormat, "rtf");
    }

    void aChosenHtmlFileAtFirstStartSelectsHtml()
    {
        Stored s;
        s.chooserAnswers("signature.html");
        s.app->registry.GetRegistry();
        QVERIFY(s.app->sig.htmlFormat);
    }

    void saveRegistryWritesSevenKeys()
    {
        Stored s;
        s.app->autoChange.gTimerEnable = "1";
        s.app->autoChange.gTimeDelay = 180000;
        s.app->autoChange.gWatchSentFile = "0";
        s.app->windowOptions.gStartMin = "1";
        s.app->windowOptions.gTaskBar = false;
        s.app->sig.gSigFilePath = "/mail/";  // never saved here
        s.app->sig.gSigFileName = "sig.txt";
        // Top 4275, left -300.
        s.app->window.moveTo(4275, -300);
        s.app->registry.SaveRegistry();
        // Exactly seven keys; the signature file's path and name are not saved here.
        QCOMPARE(s.store(), Keys({{"Options/TimerEnable", "1"},
                                  {"Options/TimeDelay", "180000"},
                                  {"SentFile/Watch", "0"},
                                  {"Options/WittletStartMin", "1"},
                                  {"Options/TaskBar", "False"},
                                  {"Options/VPos", "4275"},
                                  {"Options/HPos", "-300"}}));
        // Saving also copies the window's position into gVPos and gHPos.
        QCOMPARE(s.app->windowOptions.gVPos, 4275.0);
        QCOMPARE(s.app->windowOptions.gHPos, -300.0);
    }

    // Positions are saved as whole twips, so they read back as plain numbers; one that is no
    // place at all is saved as 0.
    void positionsAreSavedAsWholeNumbers_data()
    {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("left");
        QTest::addColumn<QString>("vpos");
        QTest::addColumn<QString>("hpos");
        // Positions round to the nearest whole number: -300.6 becomes -301.
        QTest::newRow("fractions") << 4275.4 << -300.6 << "4275"
                                   << "-301";
        // Halves round to even: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("halves to even") << 2.5 << 3.5 << "2"
                                        << "4";
        // Beyond a signed 32-bit range, in either direction, the position is saved as 0.
        QTest::newRow("beyond 32 bits") << 1e12 << -1e39 << "0"
                                        << "0";
        QTest::newRow("not finite") << qInf() << qQNaN() << "0"
                                    << "0";
        // Written in full digits, not in exponent form. Saving applies no on-screen limit, though
        // 10000000 is far past the 10000 that GetRegistry accepts.
        QTest::newRow("ten million") << 1e7 << 0.0 << "10000000"
                                     << "0";
    }
    void positionsAreSavedAsWholeNumbers()
    {
        QFETCH(double, top);
        QFETCH(double, left);
        QFETCH(QString, vpos);
        QFETCH(QString, hpos);
        Stored s;
        s.app->window.moveTo(top, left);
        s.app->registry.SaveRegistry();
        QCOMPARE(s.store().value("Options/VPos"), vpos);
        QCOMPARE(s.store().value("Options/HPos"), hpos);
        // The kept variable holds the rounded value.
        QCOMPARE(s.app->windowOptions.gVPos, vpos.toDouble());
    }

    void aMinimizedWindowKeepsItsStoredPosition()
    {
        Stored s({{"Options/VPos", "900"}, {"Options/HPos", "600"}});
        s.app->registry.GetRegistry();
        // The move happens while the window is minimized, so SaveRegistry must not take it.
        s.app->window.moveTo(30, 45);
        s.app->window.setMinimized(true);
        s.app->registry.SaveRegistry();
        // The positions read earlier are saved again, not 30 and 45.
        QCOMPARE(s.store().value("Options/VPos"), QString("900"));
        QCOMPARE(s.store().value("Options/HPos"), QString("600"));
        QCOMPARE(s.app->windowOptions.gVPos, 900.0);
    }

    void whatIsReadIsSavedBackUnchanged()
    {
        // TimerEnable "7" survives because it is saved as text; TaskBar is already in its
        // canonical form.
        const Keys stored = {{"Options/TimerEnable", "7"}, {"Options/TimeDelay", "300000"},
                             {"SentFile/Watch", "1"},      {"Options/WittletStartMin", "0"},
                             {"Options/TaskBar", "False"}, {"Options/VPos", "4275"},
                             {"Options/HPos", "1200"}};  // positions: whole twips
        Stored s(stored);
        s.app->registry.GetRegistry();
        s.app->registry.SaveRegistry();
        const Keys after = s.store();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
    }

    void traceGoldenLines_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("level");
        // "full" sets every key; "empty" sets none; "offscreen" has VPos 10001 to trace the reset.
        QTest::newRow("full-1") << "full" << 1;
        QTest::newRow("full-2") << "full" << 2;
        QTest::newRow("full-3") << "full" << 3;
        QTest::newRow("empty-3") << "empty" << 3;
        QTest::newRow("offscreen-2") << "offscreen" << 2;
    }
    void traceGoldenLines()
    {
        QFETCH(QString, scenario);
        QFETCH(int, level);
        Keys keys;
        if (scenario == "full")
            keys = {{"Options/VPos", "4275"},     {"Options/HPos", "1200"},
                    {"Options/TimerEnable", "1"}, {"Options/TimeDelay", "120000"},
                    {"SentFile/Watch", "1"},      {"SentFile/Name", "Sent"},
                    {"Options/TaskBar", "False"}, {"Options/WittletStartMin", "0"},
                    {"SigFile/Name", "sig.rtf"}};
        if (scenario == "offscreen")
            keys = {{"Options/VPos", "10001"},
                    {"Options/HPos", "5"},
                    {"SentFile/Watch", "1"},
                    {"SentFile/Name", "Sent"},
                    {"SigFile/Name", "sig.txt"}};
        Stored s(keys);
        // The paths are written after construction, so the files named resolve in the program
        // directory when GetRegistry runs.
        if (keys.contains("SentFile/Name")) s.p.settings->WriteSetting("SentFile", "Path", s.dir());
        if (keys.contains("SigFile/Name")) s.p.settings->WriteSetting("SigFile", "Path", s.dir());
        // Only "full" has a Sent file to measure; "offscreen" watches one that is missing.
        if (scenario == "full") QVERIFY(writeAll(s.p.file("Sent"), "mail"));
        s.app->trace.setLevel(TraceLevel::GetRegistry, int16_t(level));
        s.app->keyPreview(20);
        s.app->registry.GetRegistry();
        s.app->keyPreview(20);
        // The golden file name comes from the row's tag, for example getregistry-full-2.log in the
        // settings set.
        QCOMPARE_GOLDEN(readAll(s.p.file("debuglog.txt")), "settings",
                        QStringLiteral("getregistry-%1.log").arg(QTest::currentDataTag()), s.dir());
    }

    void saveTraceGoldenLines_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<QString>("file");
        QTest::newRow("1") << 1 << false << "saveregistry-1.log";
        QTest::newRow("2") << 2 << false << "saveregistry-2.log";
        QTest::newRow("4") << 4 << false << "saveregistry-4.log";
        // Traces the save of a minimized window, where the stored position is kept.
        QTest::newRow("minimized") << 2 << true << "saveregistry-minimized-2.log";
    }
    void saveTraceGoldenLines()
    {
        QFETCH(int, level);
        QFETCH(bool, minimized);
        QFETCH(QString, file);
        Stored s;
        s.app->autoChange.gTimerEnable = "7";
        s.app->autoChange.gTimeDelay = 120000;
        s.app->autoChange.gWatchSentFile = "1";
        s.app->windowOptions.gStartMin = "0";
        s.app->windowOptions.gTaskBar = false;
        s.app->window.moveTo(4275, 1200);
        s.app->window.setMinimized(minimized);
        // Trace levels 1, 2 and 4 for SaveRegistry each have their own golden log.
        s.app->trace.setLevel(TraceLevel::SaveRegistry, int16_t(level));
        s.app->keyPreview(20);
        s.app->registry.SaveRegistry();
        s.app->keyPreview(20);
        QCOMPARE_GOLDEN(readAll(s.p.file("debuglog.txt")), "settings", file, s.dir());
    }

    void numbersFromSettingsTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // The whole text, spaces aside, must be a finite decimal number; anything else reads as 0.
        QTest::newRow("digits") << "4275" << 4275.0;
        QTest::newRow("sign and spaces") << " -12 " << -12.0;
        QTest::newRow("decimal") << "0.5" << 0.5;
        QTest::newRow("exponent") << "1.5E+03" << 1500.0;
        QTest::newRow("empty") << "" << 0.0;
        // "True" reads as 0 here, so reading the TaskBar flag must test the words before it treats
        // the text as a number.
        QTest::newRow("word") << "True" << 0.0;
        QTest::newRow("trailing junk") << "12px" << 0.0;
        // Hex notation is not accepted.
        QTest::newRow("hex") << "0x10" << 0.0;
        QTest::newRow("infinity") << "inf" << 0.0;
        // 1e999 overflows a double and reads as 0, like "inf".
        QTest::newRow("overflow") << "1e999" << 0.0;
    }
    void numbersFromSettingsTexts()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(SettingsStore::number(text), value);
    }
};

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
