/*
 * Runs the built program as a child process to check its command-line quip commands: import,
 * export and help. Each test makes a Program, which copies the executable into a temporary
 * directory with a private home and no display, seeds quip.dat with fixed-width records, runs one
 * command and compares exit status, output streams and the files left behind. A QLockFile the test
 * holds on wittlet.lock stands in for a running window, so the commands must refuse.
 */
#include <QLockFile>
#include <QtTest>

#include "support/TestFiles.h"

using namespace wittlet::test;

namespace {

// The real program, copied into a directory of its own so that it keeps its collection there,
// with a home of its own.
struct Program {
    QTemporaryDir root;
    // Members are built in declaration order, so root exists before its path is taken here.
    QString dir = root.filePath("program");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Program()
    {
        QDir().mkpath(dir);
        copyProgram(WITTLET_EXECUTABLE, dir);
        // HOME and the XDG directories point inside root, so any settings the program touches stay
        // in the temporary tree and go with it.
        env.insert("HOME", root.filePath("home"));
        env.insert("XDG_CONFIG_HOME", root.filePath("home/.config"));
        env.insert("XDG_DATA_HOME", root.filePath("home/.local/share"));
        env.remove("DISPLAY");  // the commands need no display
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
    }
    QString file(const QString& name) const { return dir + '/' + name; }

    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    Run run(const QStringList& arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        // Running in root makes a relative argument such as new.txt resolve there, not in dir.
        p.setWorkingDirectory(root.path());
        p.start(dir + "/wittlet", arguments);
        Run r;
        // A timeout after 60 seconds or a crash leaves status -1 and empty output, so no check
        // against 0, 1 or 2 can pass by accident.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
        r.status = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }
};

QByteArray records(const QList<QByteArray>& quips)
{
    QByteArray bytes;
    // Each quip is padded with spaces or cut to exactly 250 bytes, with no separator; "Old quip"
    // becomes 8 bytes and 242 spaces.
    for (const QByteArray& q : quips) bytes += q.leftJustified(250, ' ', true);
    return bytes;
}

}  // namespace

class QuipCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void importThenExport()
    {
        Program w;
        writeAll(w.file("quip.dat"), records({"Old quip"}));
        // A relative name is read from the directory the command runs in.
        writeAll(w.root.filePath("new.txt"), "Caf\xC3\xA9\n%\nOld quip\n%\nTwo\nlines\n");
        const Program::Run imported = w.run({"--import", "new.txt"});
        QCOMPARE(imported.status, 0);
        // Three quips are read but "Old quip" is already stored, so 2 are imported and 1 skipped.
        QCOMPARE(imported.out, QByteArray("2 quips imported from new.txt (UTF-8, fortune file).\n"
                                          "1 duplicate skipped.\n"));
        QCOMPARE(imported.err, QByteArray());
        // The stored records hold é as the single byte E9 and the line break as CR LF.
        QCOMPARE(readAll(w.file("quip.dat")), records({"Old quip", "Caf\xE9", "Two\r\nlines"}));
        // Either no lock file is left or it can be taken at once, so the import let go of it.
        QVERIFY(!QFileInfo::exists(w.file("wittlet.lock")) ||
                QLockFile(w.file("wittlet.lock")).tryLock(0));  // let go at the end

        const Program::Run exported = w.run({"--export", w.root.filePath("out.txt")});
        QCOMPARE(exported.status, 0);
        QCOMPARE(exported.out,
                 "3 quips exported to " + w.root.filePath("out.txt").toUtf8() + ".\n");
        // Export writes UTF-8 and ends every quip, the last too, with a "%" line.
        QCOMPARE(readAll(w.root.filePath("out.txt")),
                 QByteArray("Old quip\n%\nCaf\xC3\xA9\n%\nTwo\nlines\n%\n"));
    }

    void troublesEndWithStatusOne()
    {
        Program w;
        writeAll(w.file("quip.dat"), records({"Old quip"}));
        const Program::Run missing = w.run({"--import", w.root.filePath("missing.txt")});
        QCOMPARE(missing.status, 1);
        QVERIFY2(
            missing.err.startsWith("wittlet: No quips were imported: " +
                                   w.root.filePath("missing.txt").toUtf8() + " cannot be read: "),
            missing.err.constData());
        // A failed import leaves quip.dat byte for byte as it was.
        QCOMPARE(readAll(w.file("quip.dat")), records({"Old quip"}));

        const Program::Run noValue = w.run({"--import"});
        // A missing option value gives status 2, apart from the 1 of file troubles.
        QCOMPARE(noValue.status, 2);
        QVERIFY2(noValue.err.contains("--import"), noValue.err.constData());
    }

    // While a Wittlet holds the data directory, the commands refuse and leave the collection
    // alone: the window keeps quip.dat open and writes records into it.
    void aRunningWittletKeepsTheCollection()
    {
        Program w;
        writeAll(w.file("quip.dat"), records({"Old quip"}));
        writeAll(w.root.filePath("new.txt"), "New quip\n");
        QLockFile held(w.file("wittlet.lock"));
        QVERIFY(held.tryLock(0));
        const Program::Run refused = w.run({"--import", w.root.filePath("new.txt")});
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.err, "wittlet: Wittlet is running on " + w.dir.toUtf8() +
                                  ". Import the quips with File > Import Quips in its window, "
                                  "or end it and try again.\n");
        QCOMPARE(readAll(w.file("quip.dat")), records({"Old quip"}));
        const Program::Run exportRefused = w.run({"--export", w.root.filePath("out.txt")});
        QCOMPARE(exportRefused.status, 1);
        // A refused export creates no file at all.
        QVERIFY(!QFileInfo::exists(w.root.filePath("out.txt")));

        held.unlock();
        // Once the lock is freed the same import succeeds, so the refusal came from the lock
        // alone.
        QCOMPARE(w.run({"--import", w.root.filePath("new.txt")}).status, 0);
        QCOMPARE(readAll(w.file("quip.dat")), records({"Old quip", "New quip"}));
    }

    void theHelpListsTheCommands()
    {
        Program w;
        const Program::Run help = w.run({"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY2(help.out.contains("--import <FILE>"), help.out.constData());
        QVERIFY2(help.out.contains("--export <FILE>"), help.out.constData());
    }
};

QTEST_GUILESS_MAIN(QuipCommandsTest)

#include "tst_quipcommands.moc"
