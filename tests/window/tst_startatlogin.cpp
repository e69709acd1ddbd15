#include <QtTest>

#include "application/Application.h"
#include "platform/Autostart.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "window/StartAtLogin.h"

using namespace wittlet;
using namespace wittlet::test;

// "Start Wittlet at login" against a real autostart folder: each test points XDG_CONFIG_HOME at
// a folder of its own, where the platform's autostart entry is written.
class StartAtLoginTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    QByteArray m_oldConfigHome;

    QString entryFile() const { return m_config->filePath("autostart/wittlet.desktop"); }

    // desktop-file-validate's verdict on an entry, or an empty text where it is not installed.
    static QString validate(const QString& file)
    {
        const QString tool = QStandardPaths::findExecutable("desktop-file-validate");
        if (tool.isEmpty()) return {};
        QProcess p;
        p.start(tool, {file});
        if (!p.waitForFinished(30000)) return "desktop-file-validate did not finish";
        const QString output = QString::fromUtf8(p.readAll());
        return p.exitCode() == 0 && output.trimmed().isEmpty() ? QStringLiteral("valid") : output;
    }

private slots:
    void initTestCase() { m_oldConfigHome = qgetenv("XDG_CONFIG_HOME"); }
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    }
    void cleanupTestCase()
    {
        if (m_oldConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    }

    // The item stands after a separator behind the items of old; only items added later (the
    // signatures) follow it.
    void theItemEndsTheOptionsMenu()
    {
        CommandTable commands;
        const QStringList options = commands.children(Command::mnuOptions);
        QCOMPARE(options.mid(options.size() - 5),
                 QStringList({CommandTable::name(Command::mnuOptions_ShowTask),
                              CommandTable::name(Command::mnuTimer), "-",
                              CommandTable::name(Command::mnuStartAtLogin),
                              CommandTable::name(Command::mnuSignatures)}));
        QVERIFY(commands.entry(Command::mnuStartAtLogin).checkable);
        QCOMPARE(commands.entry(Command::mnuStartAtLogin).caption,
                 QString("Start Wittlet at login"));
    }

    // The item writes the entry, which starts this program, and removes it again; the mark
    // follows.
    void theItemWritesAndRemovesTheEntry()
    {
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        app.startUp();
        QVERIFY(app.commands.entry(Command::mnuStartAtLogin).visible);
        QVERIFY(!app.commands.entry(Command::mnuStartAtLogin).checked);

        QVERIFY(app.commands.trigger(Command::mnuStartAtLogin));
        QVERIFY(QFileInfo(entryFile()).isFile());
        QVERIFY(app.commands.entry(Command::mnuStartAtLogin).checked);
        const QByteArray entry = readAll(entryFile());
        QVERIFY2(
            entry.contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"),
            entry.constData());
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        const QString verdict = validate(entryFile());
        QVERIFY2(verdict.isEmpty() || verdict == "valid", qPrintable(verdict));

        QVERIFY(app.commands.trigger(Command::mnuStartAtLogin));
        QVERIFY(!QFileInfo::exists(entryFile()));
        QVERIFY(!app.commands.entry(Command::mnuStartAtLogin).checked);
        QVERIFY(p.dialogs.messages.empty());
    }

    // The mark shows the entry as it is, whoever made it: an entry made by the desktop's own
    // settings is marked at start-up, and the click removes it rather than writing it again.
    void theMarkShowsAnEntryMadeElsewhere()
    {
        QVERIFY(QDir().mkpath(m_config->filePath("autostart")));
        QVERIFY(writeAll(entryFile(), "[Desktop Entry]\nType=Application\nName=W\nExec=w\n"));
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        app.startUp();
        QVERIFY(app.commands.entry(Command::mnuStartAtLogin).checked);
        QVERIFY(app.commands.trigger(Command::mnuStartAtLogin));
        QVERIFY(!QFileInfo::exists(entryFile()));
        QVERIFY(!app.commands.entry(Command::mnuStartAtLogin).checked);

        // Removed behind the program's back: the click looks first, and writes it.
        QVERIFY(app.commands.trigger(Command::mnuStartAtLogin));
        QVERIFY(QFile::remove(entryFile()));
        QVERIFY(app.commands.trigger(Command::mnuStartAtLogin));
        QVERIFY(QFileInfo(entryFile()).isFile());
        QVERIFY(app.commands.entry(Command::mnuStartAtLogin).checked);
    }

    // An entry that cannot be written is told, naming the file, and the mark stays off.
    void aFailedWriteIsToldAndLeavesTheMarkOff()
    {
        // A file where the autostart folder belongs: no folder can be made there (also as root).
        QVERIFY(writeAll(m_config->filePath("autostart"), "not a folder"));
        CommandTable commands;
        FakeDialogs dialogs;
        SystemAutostart autostart;
        StartAtLogin item(commands, autostart, dialogs, "/usr/bin/wittlet");
        item.refresh();
        item.click();
        QCOMPARE(dialogs.messages.size(), size_t(1));
        QVERIFY2(dialogs.messages[0].text.contains(entryFile()),
                 qPrintable(dialogs.messages[0].text));
        QCOMPARE(dialogs.messages[0].style, MsgStyle::Exclamation);
        QVERIFY(!commands.entry(Command::mnuStartAtLogin).checked);
    }

    // The program's path as the one argument of Exec: quoted, with the characters that quoting
    // and the string escape reserve escaped, and "%" doubled.
    void execArgument_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/wittlet"
                               << "\"/usr/bin/wittlet\"";
        QTest::newRow("space") << "/opt/my apps/wittlet"
                               << "\"/opt/my apps/wittlet\"";
        QTest::newRow("percent") << "/opt/100%/wittlet"
                                 << "\"/opt/100%%/wittlet\"";
        QTest::newRow("quote, dollar, backtick") << "/opt/a\"b$c`d/wittlet"
                                                 << "\"/opt/a\\\\\"b\\\\$c\\\\`d/wittlet\"";
        QTest::newRow("backslash") << "/opt/a\\b/wittlet"
                                   << "\"/opt/a\\\\\\\\b/wittlet\"";
        QTest::newRow("line break: no argument") << "/opt/a\nb/wittlet" << QString();
    }
    void execArgument()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(SystemAutostart::execArgument(program), exec);
        if (exec.isEmpty()) {
            SystemAutostart autostart;
            QVERIFY(!autostart.add(program));
            QVERIFY(!autostart.errorString().isEmpty());
            QVERIFY(!QFileInfo::exists(entryFile()));
            return;
        }
        SystemAutostart autostart;
        QVERIFY2(autostart.add(program), qPrintable(autostart.errorString()));
        QVERIFY(autostart.exists());
        const QString verdict = validate(entryFile());
        QVERIFY2(verdict.isEmpty() || verdict == "valid", qPrintable(verdict));
    }
};

QTEST_GUILESS_MAIN(StartAtLoginTest)
#include "tst_startatlogin.moc"
