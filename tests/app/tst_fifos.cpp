// Pipes where the program expects its files: the settings file, current.txt, the file to import.
// Each is refused before it is opened, and the command ends with a message. The built program runs
// in a process of its own, and the test waits for its end: a command that blocks on a pipe fails
// the test instead of hanging it.
#include <sys/stat.h>
#include <sys/types.h>

#include <QtTest>

#include "support/TestFiles.h"

using namespace wittlet::test;

namespace {

QByteArray fieldsFile()
{
    QByteArray bytes = "\"1\",\"Jan Novak\"\r\n";
    for (int n = 2; n <= 16; ++n) bytes += "\"0\",\"\"\r\n";
    return bytes + "\"1\"\r\n";
}

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool isFifo(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

class FifosTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

    QString program(const QString& name = QString()) const
    {
        return m_root.filePath(name.isEmpty() ? "program" : "program/" + name);
    }
    QString conf() const { return m_root.filePath("home/.config/Wittlet/Wittlet.conf"); }

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        QDir(m_root.path()).removeRecursively();
        QVERIFY(QDir().mkpath(program()));
        QVERIFY(QFile::copy(WITTLET_EXECUTABLE, program("wittlet")));
        QByteArray records;
        for (const char* quip : {"first quip", "second quip", "third quip"})
            records += QByteArray(quip).leftJustified(250, ' ');
        QVERIFY(writeAll(program("quip.dat"), records));
        QVERIFY(writeAll(program("fields.dat"), fieldsFile()));
        QVERIFY(QDir().mkpath(QFileInfo(conf()).path()));
        QVERIFY(QDir().mkpath(m_root.filePath("run")));
        QFile::setPermissions(m_root.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(
            writeAll(conf(), "[SigFile]\nPath=" + m_root.path().toUtf8() + "/\nName=sig.txt\n"));
    }

    void eachPipeEndsWithAMessage_data()
    {
        QTest::addColumn<QString>("pipe");  // which file is a pipe
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");  // on standard error; %1 the pipe's path
        QTest::newRow("settings, print")
            << "conf" << QStringList{"--print-signature"} << 0
            << "wittlet: Can't read the settings from %1: It is not a regular file";
        QTest::newRow("settings, write")
            << "conf" << QStringList{"--write-signature"} << 1
            << "wittlet: Can't read the settings from %1: It is not a regular file";
        QTest::newRow("current.txt, print --current")
            << "current" << QStringList{"--print-signature", "--current"} << 0
            << "wittlet: The current quip cannot be read from %1: It is not a regular file";
        QTest::newRow("current.txt, write")
            << "current" << QStringList{"--write-signature"} << 1
            << "wittlet: The current quip cannot be kept in %1: It is not a regular file";
        QTest::newRow("import") << "import" << QStringList{"--import", "%1"} << 1
                                << "wittlet: No quips were imported: %1 cannot be read: it is "
                                   "not a regular file";
    }
    void eachPipeEndsWithAMessage()
    {
        QFETCH(QString, pipe);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString path = pipe == "conf"      ? conf()
                             : pipe == "current" ? program("current.txt")
                                                 : m_root.filePath("quips.txt");
        QFile::remove(path);
        QVERIFY(makeFifo(path));
        for (QString& argument : arguments) argument = argument.arg(path);
        const QByteArray quipDat = readAll(program("quip.dat"));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_root.filePath("home"));
        env.insert("XDG_CONFIG_HOME", m_root.filePath("home/.config"));
        env.insert("XDG_DATA_HOME", m_root.filePath("home/.local/share"));
        env.insert("XDG_RUNTIME_DIR", m_root.filePath("run"));
        env.insert("LC_ALL", "C");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(program("wittlet"), arguments);
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
        // The end of the command is what the test waits for; one blocked on the pipe shows as a
        // process that has not ended long after it should have.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            QFAIL(qPrintable("the command did not end: " + process.readAllStandardError()));
        }
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(message.arg(path)), qPrintable(err));
        QTEST(process.exitCode(), "status");
        if (arguments.first() == "--print-signature")
            QVERIFY(process.readAllStandardOutput().contains("Jan Novak"));
        // The pipe is left as it was, and so is the collection.
        QVERIFY(isFifo(path));
        QCOMPARE(readAll(program("quip.dat")), quipDat);
    }
};

QTEST_GUILESS_MAIN(FifosTest)
#include "tst_fifos.moc"
