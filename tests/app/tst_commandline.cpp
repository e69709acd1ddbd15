// The command line as a user meets it: the built program, run in a temporary program directory
// with a temporary home, with and without a window instance running.
#include <QtTest>
#include <csignal>

#include "support/Golden.h"
#include "support/TestFiles.h"

using namespace wittlet::test;

namespace {

// Windows-1252, as quip.dat and the fields file hold their text.
QByteArray cp1252(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) bytes += char(c.unicode() < 256 ? c.unicode() : '?');
    return bytes;
}

QByteArray fieldsFile()
{
    QByteArray bytes = cp1252(QString::fromUtf8("\"1\",\"Jan Nov\xc3\xa1k\"\r\n"));
    bytes += "\"0\",\"not shown\"\r\n\"1\",\"jan@example.org\"\r\n";
    for (int n = 4; n <= 8; ++n) bytes += "\"0\",\"\"\r\n";
    bytes += "\"1\",\"Wittlet user\"\r\n";
    for (int n = 10; n <= 16; ++n) bytes += "\"0\",\"\"\r\n";
    return bytes + "\"1\"\r\n";
}

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A program directory holding a copy of the program, a collection, fields and a signature file
// chosen; a home of its own for the settings.
class Installation {
public:
    explicit Installation(const QStringList& quips)
    {
        QVERIFY(QDir().mkpath(program()));
        QVERIFY(copyProgram(WITTLET_EXECUTABLE, program()));
        QByteArray records;
        for (const QString& quip : quips) records += cp1252(quip).leftJustified(250, ' ');
        writeAll(program("quip.dat"), records);
        writeAll(program("fields.dat"), fieldsFile());
        QVERIFY(QDir().mkpath(m_root.filePath("home/.config/Wittlet")));
        writeAll(m_root.filePath("home/.config/Wittlet/Wittlet.conf"),
                 "[SigFile]\nPath=" + m_root.path().toUtf8() + "/\nName=sig.txt\n");
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("HOME", m_root.filePath("home"));
        m_env.insert("XDG_CONFIG_HOME", m_root.filePath("home/.config"));
        m_env.insert("XDG_DATA_HOME", m_root.filePath("home/.local/share"));
        m_env.insert("LC_ALL", "C");  // the output is UTF-8 whatever the locale says
        // A program that reached for the display here would end at once: the commands need none.
        m_env.insert("QT_QPA_PLATFORM", "xcb");
        m_env.remove("DISPLAY");
        m_env.remove("WAYLAND_DISPLAY");
    }

    QString program(const QString& name = QString()) const
    {
        return m_root.filePath(name.isEmpty() ? "program" : "program/" + name);
    }
    QString file(const QString& name) const { return m_root.filePath(name); }
    QProcessEnvironment environment() const { return m_env; }

    Run run(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(program("wittlet"), arguments);
        Run r;
        if (!process.waitForFinished(60000)) return r;
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        r.out = process.readAllStandardOutput();
        r.err = process.readAllStandardError();
        return r;
    }

    // The window instance, offscreen; it is listening once its start-up has written the
    // signature file.
    void startWindow(QProcess& window) const
    {
        QFile::remove(file("sig.txt"));
        QProcessEnvironment env = m_env;
        env.insert("QT_QPA_PLATFORM", "offscreen");
        window.setProcessEnvironment(env);
        window.start(program("wittlet"), {});
        QVERIFY(window.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file("sig.txt")).size() > 0, 60000);
    }

    // Ends the window instance as the session would, and checks that it ended well.
    static void endWindow(QProcess& window)
    {
        ::kill(pid_t(window.processId()), SIGTERM);
        QVERIFY(window.waitForFinished(60000));
        QCOMPARE(window.exitCode(), 0);
    }

    // Every file under the temporary root with its size and modification time.
    QStringList snapshot() const
    {
        QStringList entries;
        QDirIterator it(m_root.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            entries << info.filePath() + ' ' + QString::number(info.size()) + ' ' +
                           QString::number(info.lastModified().toMSecsSinceEpoch());
        }
        entries.sort();
        return entries;
    }

private:
    QTemporaryDir m_root;
    QProcessEnvironment m_env;
};

const QString kQuip = QString::fromUtf8("Caf\xc3\xa9 au lait & <tea>");
// The collection of the tests that print through a window instance.
const QStringList kWindowQuips{kQuip, "second quip", "third quip"};

// The signature the golden file holds, with another quip in its place.
QByteArray goldenWith(const QString& quip)
{
    QByteArray bytes = golden("app", "print_signature.txt");
    return bytes.replace(kQuip.toUtf8(), quip.toUtf8());
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Help and version print, end with status 0, need no display and write nothing: every file
    // of the program directory, the home and the signature file stays as it was.
    void helpAndVersionWriteNothing_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("--help") << "--help" << QByteArray("--print-signature");
        QTest::newRow("-h") << "-h" << QByteArray("--write-signature");
        QTest::newRow("--version") << "--version" << QByteArray("Wittlet " WITTLET_VERSION "\n");
        QTest::newRow("-v") << "-v" << QByteArray("Wittlet " WITTLET_VERSION "\n");
    }
    void helpAndVersionWriteNothing()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, expected);
        Installation w({kQuip});
        writeAll(w.file("sig.txt"), "the signature as it was\n");
        QFile sig(w.file("sig.txt"));
        QVERIFY(sig.open(QIODevice::ReadWrite));
        QVERIFY(sig.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000),
                                QFileDevice::FileModificationTime));
        sig.close();
        const QStringList before = w.snapshot();

        const Run r = w.run({option});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(expected), r.out.constData());
        QVERIFY(!r.out.contains('\r'));
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(w.snapshot(), before);
        QCOMPARE(QFileInfo(w.file("sig.txt")).lastModified().toSecsSinceEpoch(), 1000000000);
    }

    // A command line that does not read ends with status 2 and the reason, before any window.
    void aWrongCommandLineIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("unknown") << QStringList{"--bogus"} << QByteArray("Unknown option 'bogus'");
        QTest::newRow("current alone") << QStringList{"--current"} << QByteArray("goes only with");
        QTest::newRow("stray") << QStringList{"quip.txt"} << QByteArray("Unexpected argument");
    }
    void aWrongCommandLineIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, reason);
        Installation w({kQuip});
        const QStringList before = w.snapshot();
        const Run r = w.run(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(reason), r.err.constData());
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(w.snapshot(), before);
    }

    // No window instance runs: the command works on the files itself, without a display.
    void printWithoutAWindowInstance()
    {
        Installation w({kQuip});
        const QByteArray collection = readAll(w.program("quip.dat"));
        Run r = w.run({"--print-signature"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE_GOLDEN(r.out, "app", "print_signature.txt");
        // As an automatic change: the signature file holds the same quip.
        QVERIFY(readAll(w.file("sig.txt")).contains(cp1252(kQuip).prepend(">> ")) ||
                readAll(w.file("sig.txt")).contains(kQuip.toUtf8().prepend(">> ")));
        QCOMPARE(readAll(w.program("quip.dat")), collection);
        QVERIFY(!QFile::exists(w.program("wittlet.lock")));

        r = w.run({"--print-signature", "--current"});
        QCOMPARE(r.status, 0);
        QCOMPARE_GOLDEN(r.out, "app", "print_signature.txt");

        QFile::remove(w.file("sig.txt"));
        r = w.run({"--write-signature"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray());
        QVERIFY(QFileInfo(w.file("sig.txt")).size() > 0);
    }

    // A window instance runs: the command goes through it, which picks, shows and writes; its
    // answer is the same signature. The window's current quip is the printed one afterwards.
    void printThroughTheWindowInstance()
    {
        Installation w(kWindowQuips);
        const QByteArray collection = readAll(w.program("quip.dat"));
        QProcess window;
        w.startWindow(window);
        if (QTest::currentTestFailed()) return;

        for (int i = 0; i < 5; ++i) {
            const Run r = w.run({"--print-signature"});
            QCOMPARE(r.status, 0);
            QCOMPARE(r.err, QByteArray());
            QString printed;
            for (const QString& quip : kWindowQuips)
                if (r.out == goldenWith(quip)) printed = quip;
            QVERIFY2(!printed.isEmpty(), r.out.constData());
            // The window instance now has it as its current quip, and in the signature file.
            const Run current = w.run({"--print-signature", "--current"});
            QCOMPARE(current.out, goldenWith(printed));
            QVERIFY(readAll(w.file("sig.txt")).contains(">> " + printed.toLatin1() + " <<") ||
                    printed == kQuip);
        }
        // The window instance did the work: a command of its own would keep the current quip.
        QVERIFY(!QFile::exists(w.program("current.txt")));
        QCOMPARE(readAll(w.program("quip.dat")), collection);

        Installation::endWindow(window);
    }

    // Ten commands at once against a window instance: each gets a whole signature, and the
    // collection is unchanged.
    void tenConcurrentPrints()
    {
        Installation w(kWindowQuips);
        const QByteArray collection = readAll(w.program("quip.dat"));
        QProcess window;
        w.startWindow(window);
        if (QTest::currentTestFailed()) return;

        std::vector<std::unique_ptr<QProcess>> prints;
        for (int i = 0; i < 10; ++i) {
            prints.push_back(std::make_unique<QProcess>());
            prints.back()->setProcessEnvironment(w.environment());
            prints.back()->start(w.program("wittlet"), {"--print-signature"});
        }
        QSet<QByteArray> expected;
        for (const QString& quip : kWindowQuips) expected << goldenWith(quip);
        for (auto& print : prints) {
            QVERIFY(print->waitForFinished(60000));
            QCOMPARE(print->exitStatus(), QProcess::NormalExit);
            const QByteArray err = print->readAllStandardError();
            QVERIFY2(print->exitCode() == 0, err.constData());
            QVERIFY(expected.contains(print->readAllStandardOutput()));
        }
        QCOMPARE(readAll(w.program("quip.dat")), collection);
        QCOMPARE(window.state(), QProcess::Running);
        Installation::endWindow(window);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(readAll(w.program("quip.dat")), collection);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
