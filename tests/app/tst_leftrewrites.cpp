#include <sys/xattr.h>
#include <QtTest>

#include "support/TestFiles.h"

using namespace wittlet::test;

namespace {

// The real program, copied into a directory of its own with a home of its own, writing the
// signature file mail/sig.txt.
struct Program {
    QTemporaryDir root;
    QString dir = root.filePath("program");
    QString mail = root.filePath("mail");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Program()
    {
        QDir().mkpath(dir);
        QDir().mkpath(mail);
        QDir().mkpath(root.filePath("home/.config/Wittlet"));
        copyProgram(WITTLET_EXECUTABLE, dir);
        env.insert("HOME", root.filePath("home"));
        env.insert("XDG_CONFIG_HOME", root.filePath("home/.config"));
        env.insert("XDG_DATA_HOME", root.filePath("home/.local/share"));
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        writeAll(root.filePath("home/.config/Wittlet/Wittlet.conf"),
                 "[SigFile]\nPath=" + mail.toUtf8() + "/\nName=sig.txt\n");
    }
    QString sig() const { return mail + "/sig.txt"; }

    // Runs the program with the arguments, under `wrapper` (a program and its arguments) when
    // one is given; true when it ended by itself with status 0.
    bool run(const QStringList& arguments, const QStringList& wrapper = {}) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(root.path());
        const QStringList command = wrapper + QStringList{dir + "/wittlet"} + arguments;
        p.start(command.first(), command.mid(1));
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    // Every file of the mail folder but the signature, with its bytes.
    QMap<QString, QByteArray> othersInMail() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(mail).entryList(QDir::Files | QDir::Hidden))
            if (name != "sig.txt") files[name] = readAll(mail + '/' + name);
        return files;
    }
};

}  // namespace

class LeftRewritesTest : public QObject {
    Q_OBJECT

private slots:
    // A kill in the moment the new signature has a name beside the old one and is not yet in
    // its place leaves that file behind. The next write of the signature removes it, and it
    // alone: a user's files of the same form of name stay, also a copy of the leftover itself
    // that kept its attributes.
    void aKilledWritesLeftoverGoesAtTheNextWrite()
    {
        const QString strace = QStandardPaths::findExecutable("strace");
        if (strace.isEmpty()) QSKIP("no strace to stop the program at its rename");
        Program w;
        QVERIFY(writeAll(w.dir + "/quip.dat", quipRecords({"First quip", "Second quip"})));
        QVERIFY(writeAll(w.sig(), "an old signature\r\n"));
        QVERIFY(writeAll(w.mail + "/sig.txt.backup", "the user's backup\n"));
        QVERIFY(writeAll(w.mail + "/sig.txt.Ab12Cd", "the user's own copy\n"));
        // The first write keeps a copy of the old signature; the next ones only rewrite it.
        QVERIFY(w.run({"--write-signature"}));
        const QMap<QString, QByteArray> before = w.othersInMail();
        const QByteArray sigBefore = readAll(w.sig());

        // Killed at the rename that would put the new signature in place.
        w.run({"--write-signature"},
              {strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2",
               "-e", "inject=rename,renameat,renameat2:signal=KILL"});
        QMap<QString, QByteArray> after = w.othersInMail();
        QStringList left;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!before.contains(it.key())) left << it.key();
        if (left.isEmpty()) QSKIP("strace could not stop the program at its rename here");
        QCOMPARE(left.size(), 1);
        const QString leftover = w.mail + '/' + left.first();
        QVERIFY(left.first().startsWith("sig.txt."));
        QCOMPARE(readAll(w.sig()), sigBefore);  // the kill left the old signature whole

        // The user copies the leftover, attributes and all.
        const QString copy = w.mail + "/sig.txt.Zz99Yy";
        QVERIFY(QFile::copy(leftover, copy));
        char mark[64];
        const ssize_t size = ::getxattr(QFile::encodeName(leftover).constData(),
                                        "user.wittlet.rewrite", mark, sizeof mark);
        if (size > 0)
            QCOMPARE(::setxattr(QFile::encodeName(copy).constData(), "user.wittlet.rewrite", mark,
                                size_t(size), 0),
                     0);
        const QByteArray copied = readAll(copy);

        QVERIFY(w.run({"--write-signature"}));
        QVERIFY2(!QFile::exists(leftover), qPrintable(leftover + " is still there"));
        QCOMPARE(w.othersInMail().value("sig.txt.Zz99Yy"), copied);
        after = w.othersInMail();
        after.remove("sig.txt.Zz99Yy");
        QCOMPARE(after, before);  // the user's files, byte for byte
        QVERIFY(readAll(w.sig()).startsWith(">> "));
    }
};

QTEST_GUILESS_MAIN(LeftRewritesTest)
#include "tst_leftrewrites.moc"
