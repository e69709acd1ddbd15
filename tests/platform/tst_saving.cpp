// Every whole-file save of the program (the signature files, the fields file, the settings file)
// on a full disk, at a path that is no regular file, and in a folder where no file can be made
// beside the target; the fields typed over a fields file that could not be read; the settings
// file as the user may have typed it.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <QProcess>
#include <QSettings>
#include <QtTest>
#include <cstring>

#include "application/Application.h"
#include "platform/SafeSave.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

enum class Writer { SigPlain, SigRtf, Fields, Settings };

// A running program with a quip file, every field enabled and a quip on show.
struct Saving {
    FakePlatform p;
    std::unique_ptr<Application> app;

    Saving()
    {
        writeAll(p.file("quip.dat"), quipRecords({"First quip", "Second quip"}));
        app = std::make_unique<Application>(p.platform());
        for (int n = 1; n <= 16; ++n) {
            app->fields.text(n) = QStringLiteral("Field %1").arg(n);
            app->fields.enabled(n) = QStringLiteral("1");
        }
        app->fields.gQuipEnabled = QStringLiteral("1");
        app->quips.OpenQuip();
        app->quips.setCurrentRecord(2);
        app->current.ShowCurrentRecord();
    }

    // The writer's save to dir/name, as the program runs it.
    void save(Writer writer, const QString& dir, const QString& name)
    {
        switch (writer) {
        case Writer::SigPlain:
        case Writer::SigRtf:
            app->sig.gSigFilePath = withTrailingSeparator(dir);
            app->sig.gSigFileName = name;
            app->sig.gRtfFormat = writer == Writer::SigRtf;
            QVERIFY(app->commands.trigger(Command::mnuWriteSig));
            break;
        case Writer::Fields:
            app->fields.gFieldsFilePath = withTrailingSeparator(dir);
            app->fields.gFieldsFileName = name;
            app->fieldsFile.SaveFields();
            break;
        case Writer::Settings: {
            SettingsStore store(QDir(dir).filePath(name));
            store.WriteSetting("Options", "VPos", "1500");
            store.WriteSetting("SigFile", "Path", "/home/u/Mail, old/");
            store.save(p.dialogs);
            break;
        }
        }
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const FakeDialogs::Message& m : p.dialogs.messages) texts << m.text;
        return texts;
    }
};

// The start of the message each writer gives when its file cannot be written.
QString unwritable(Writer writer, const QString& path)
{
    switch (writer) {
    case Writer::SigPlain:
    case Writer::SigRtf: return "Can't write to the signature file " + path + ": ";
    case Writer::Fields: return "Can't write the fields file " + path + ": ";
    case Writer::Settings: return "Can't save the settings to " + path + ": ";
    }
    return QString();
}

const std::pair<const char*, Writer> kWriters[] = {{"plain signature", Writer::SigPlain},
                                                   {"RTF signature", Writer::SigRtf},
                                                   {"fields file", Writer::Fields},
                                                   {"settings file", Writer::Settings}};

// What stands at a path, without following a link.
QString kindOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "nothing";
    if (S_ISREG(st.st_mode)) return "regular file";
    if (S_ISDIR(st.st_mode)) return "directory";
    if (S_ISFIFO(st.st_mode)) return "FIFO";
    if (S_ISSOCK(st.st_mode)) return "socket";
    if (S_ISCHR(st.st_mode)) return "device";
    return "other";
}

bool makeNode(const QString& kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == "FIFO") return ::mkfifo(name.constData(), 0666) == 0;
    if (kind == "directory") return QDir().mkdir(path);
    if (kind == "device")  // a null device of our own; needs root
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == "socket") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    return false;
}

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                               QDir::NoDotAndDotDot);
}

// Every file of a directory with its content.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : entries(dir)) files[name] = readAll(QDir(dir).filePath(name));
    return files;
}

QByteArray fieldsFileOf(const QString& prefix)
{
    QByteArray bytes;
    for (int n = 1; n <= 16; ++n)
        bytes += "\"1\",\"" + prefix.toLatin1() + QByteArray::number(n) + "\"\r\n";
    return bytes + "\"1\"\r\n";
}

// A child process that runs the program under a file-size limit (see fulldisk_child.cpp).
struct FullDiskChild {
    QProcess process;
    QStringList lines;

    void start(const QStringList& arguments)
    {
        process.start(QStringLiteral(FULLDISK_CHILD), arguments);
    }
    // Reads the child's lines until one equals `line` or the child ends.
    bool waitFor(const QString& line)
    {
        for (;;) {
            while (process.canReadLine()) lines << QString::fromUtf8(process.readLine()).chopped(1);
            if (lines.contains(line)) return true;
            if (process.state() == QProcess::NotRunning) {
                lines << QString::fromUtf8(process.readAll()).split('\n', Qt::SkipEmptyParts);
                return lines.contains(line);
            }
            if (!process.waitForReadyRead(60000) && process.state() != QProcess::NotRunning)
                return false;  // a minute without a word: the child hangs
        }
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const QString& l : lines)
            if (l.startsWith("message:")) texts << l.mid(8);
        return texts;
    }
};

constexpr int kLimit = 1024;  // bytes

}  // namespace

class SavingTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing but a regular file (or a new one) is ever written: whatever else stands at the
    // path stays, and the writer's message for an unwritable file names it and the reason.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("writer");
        for (const char* kind : {"FIFO", "socket", "device", "directory"})
            for (const auto& [name, writer] : kWriters)
                // QSettings itself opens the settings file to read it, and a FIFO would hold it.
                if (!(writer == Writer::Settings && qstrcmp(kind, "FIFO") == 0))
                    QTest::addRow("%s, %s", kind, name) << kind << int(writer);
    }
    void notARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, writer);
        Saving s;
        QTemporaryDir dir;
        const QString target = dir.filePath("target");
        if (!makeNode(kind, target)) {
            if (kind == "device") QSKIP("only root can make a device node");
            QFAIL("cannot make the node");
        }

        s.save(Writer(writer), dir.path(), "target");

        const QStringList messages = s.messages();
        QCOMPARE(messages.size(), 1);
        const QString start = unwritable(Writer(writer), target);
        QVERIFY2(messages[0].startsWith(start) && messages[0].size() > start.size(),
                 qPrintable(messages[0]));
        QCOMPARE(kindOf(target), kind);
        QCOMPARE(entries(dir.path()), QStringList{"target"});  // nothing left beside it
    }

    // A folder where no file can be made beside the target, the target itself writable (a mail
    // program's locked-down folder): the file is rewritten where it stands, keeping its
    // permissions, and the content is exactly what a save elsewhere writes.
    void inPlaceWhereTheFolderIsLocked_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("oldSize");
        for (const auto& [name, writer] : kWriters) {
            QTest::addRow("%s, grows", name) << int(writer) << 10;
            if (writer != Writer::Settings)  // a settings save keeps the old lines: never shorter
                QTest::addRow("%s, shrinks", name) << int(writer) << 100000;
        }
    }
    void inPlaceWhereTheFolderIsLocked()
    {
        QFETCH(int, writer);
        QFETCH(int, oldSize);
        Saving s;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("open") && QDir(dir.path()).mkdir("locked"));
        const QString open = dir.filePath("open");
        const QString locked = dir.filePath("locked");
        const QByteArray old(oldSize, 'o');
        for (const QString& folder : {open, locked}) {
            QVERIFY(writeAll(folder + "/target", old));
            QVERIFY(QFile::setPermissions(folder + "/target",
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        }
        const QFile::Permissions permissions = QFile::permissions(locked + "/target");
        const ino_t inode = inodeOf(locked + "/target");

        s.save(Writer(writer), open, "target");
        const QByteArray expected = readAll(open + "/target");
        QVERIFY(expected != old);
        {
            ReadOnly guard(locked);
            if (!guard.effective()) QSKIP("cannot make a folder read-only here");
            s.save(Writer(writer), locked, "target");
        }

        QCOMPARE(s.messages(), QStringList());
        QCOMPARE(readAll(locked + "/target"), expected);
        QCOMPARE(inodeOf(locked + "/target"), inode);
        QCOMPARE(QFile::permissions(locked + "/target"), permissions);
        QCOMPARE(entries(locked), QStringList{"target"});
    }

    // The disk is full (no file may grow beyond kLimit bytes): each save leaves the old files
    // whole and says which file it could not write and why, also when the file is rewritten
    // in place. Before, the saves reported success over a file cut to the limit.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("rtf");
        QTest::newRow("start-up, plain") << "startup" << false;
        QTest::newRow("start-up, RTF") << "startup" << true;
        QTest::newRow("Write to Sig file, plain") << "writesig" << false;
        QTest::newRow("Write to Sig file, RTF") << "writesig" << true;
        QTest::newRow("File > Exit") << "exit" << false;
    }
    void fullDisk()
    {
        QFETCH(QString, mode);
        QFETCH(bool, rtf);
        QTemporaryDir dir;
        const QString d = dir.path();
        const QString sigName = rtf ? "sig.rtf" : "sig.txt";
        // Files the program only reads or overwrites where they stand (quip.dat) fit the limit;
        // every file a save makes anew is larger.
        QVERIFY(writeAll(dir.filePath("quip.dat"), quipRecords({"First quip", "Second quip"})));
        QVERIFY(writeAll(dir.filePath("fields.dat"), fieldsFileOf(QString(kLimit, 'f'))));
        QVERIFY(writeAll(dir.filePath(sigName), "old signature\r\n"));
        QVERIFY(writeAll(dir.filePath("settings.ini"),
                         "; " + QByteArray(kLimit, 'c') + "\n[FieldsFile]\nName=fields.dat\nPath=" +
                             d.toUtf8() + "/\n\n[Options]\nHPos=600\nVPos=900\n\n[SigFile]\nName=" +
                             sigName.toUtf8() + "\nPath=" + d.toUtf8() + "/\n"));

        QMap<QString, QByteArray> before = snapshot(d);
        FullDiskChild child;
        child.start({d, QString::number(kLimit), mode});
        if (mode != "startup") {
            QVERIFY2(child.waitFor("ready"), qPrintable(child.lines.join('\n')));
            before = snapshot(d);
            child.process.write("go\n");
        }
        QVERIFY2(child.waitFor("done"),
                 qPrintable(child.lines.join('\n') + child.process.readAllStandardError()));
        if (child.process.state() != QProcess::NotRunning)
            QVERIFY(child.process.waitForFinished(60000));

        const QStringList expected =
            mode == "exit"
                ? QStringList{"Can't write the fields file " + d + "/fields.dat: File too large",
                              "Can't save the settings to " + d + "/settings.ini: File too large"}
                : QStringList{"Can't write to the signature file " + d + "/" + sigName +
                              ": File too large"};
        QVERIFY2(child.messages() == expected, qPrintable(child.messages().join('\n')));
        QCOMPARE(snapshot(d), before);
    }

    // An added signature's first write on a full disk: no copy of what it held can be made, so it
    // is not written, and no empty or partial copy is left that would count as one. Once there
    // is room, the copy is whole before the signature is rewritten. (Before, a 0-byte copy was
    // left and the next write replaced the only text of the signature.)
    void fullDiskAtAnAddedSignaturesFirstWrite()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        const QString sig = dir.filePath("added.txt");
        const QByteArray words = "-- \n" + QByteArray(2 * kLimit, 'w') + "\n";
        QVERIFY(writeAll(sig, words));
        const QMap<QString, QByteArray> before = snapshot(d);

        FullDiskChild full;
        full.start({d, QString::number(kLimit), "added", sig});
        QVERIFY2(full.waitFor("done"),
                 qPrintable(full.lines.join('\n') + full.process.readAllStandardError()));
        QCOMPARE(full.messages(), QStringList{"Can't keep a copy of the signature file " + sig +
                                              " before it is rewritten: File too large"});
        QCOMPARE(snapshot(d), before);

        FullDiskChild room;
        room.start({d, QString::number(100 * kLimit), "added", sig});
        QVERIFY2(room.waitFor("done"),
                 qPrintable(room.lines.join('\n') + room.process.readAllStandardError()));
        QCOMPARE(room.messages(), QStringList());
        QCOMPARE(readAll(sig + ".before-wittlet"), words);
        QVERIFY(readAll(sig) != words);
        // Nothing else beside them but the child's own settings.
        QCOMPARE(entries(d),
                 (QStringList{"added.txt", "added.txt.before-wittlet", "settings.ini"}));
    }

    // The same rewritten in place: the growth is written first, so a disk that cannot hold it
    // leaves the old content whole, and the failure is reported.
    void fullDiskInPlace()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("target");
        const QByteArray old(kLimit - 10, 'o');
        QVERIFY(writeAll(target, old));
        ReadOnly guard(dir.path());
        if (!guard.effective()) QSKIP("cannot make a folder read-only here");

        FullDiskChild child;
        child.start({dir.path(), QString::number(kLimit), "inplace", target});
        child.waitFor("done");  // inplace says only how the save went, then ends

        QCOMPARE(child.lines, QStringList{"failed:File too large"});
        QCOMPARE(readAll(target), old);
    }

    // A fields file that exists but was not read at start-up is not written over; the fields
    // typed since go to a new file beside it (never over an existing one), named in a message.
    void fieldsTypedOverAnUnreadFile_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("savedAs");  // relative to the program directory
        QTest::newRow("a directory, fields typed") << "directory" << true << "fields-unsaved.dat";
        QTest::newRow("a directory, nothing typed") << "directory" << false << "";
        QTest::newRow("the first name taken") << "name taken" << true << "fields-unsaved-2.dat";
        QTest::newRow("an unreadable file") << "unreadable" << true << "fields-unsaved.dat";
        QTest::newRow("its folder locked") << "folder locked" << true << "fields-unsaved.dat";
        // Two lines of a fields file and nothing more: the fields chooser opens and is left
        // open. The start-up's own unticking of two boxes is not typing.
        QTest::newRow("not a fields file, nothing typed") << "not fields" << false << "";
        QTest::newRow("not a fields file, fields typed")
            << "not fields" << true << "fields-unsaved.dat";
    }
    void fieldsTypedOverAnUnreadFile()
    {
        QFETCH(QString, setup);
        QFETCH(bool, typed);
        QFETCH(QString, savedAs);
        FakePlatform p;
        p.defineSignatureFile();
        QString folder = p.programDir();
        std::unique_ptr<ReadOnly> guard;
        if (setup == "folder locked") {
            folder = p.file("locked");
            QVERIFY(QDir().mkdir(folder));
            p.settings->WriteSetting("FieldsFile", "Path", folder + "/");
            p.settings->WriteSetting("FieldsFile", "Name", "fields.dat");
        }
        const QString fields = folder + "/fields.dat";
        const QByteArray notFields = "\"1\",\"a\"\r\n\"1\",\"b\"\r\n";
        if (setup == "unreadable") {
            if (geteuid() == 0) QSKIP("root reads every file; nothing to test here");
            QVERIFY(writeAll(fields, "\"1\",\"kept\"\r\n"));
            QVERIFY(QFile::setPermissions(fields, QFile::WriteOwner));
        } else if (setup == "not fields") {
            QVERIFY(writeAll(fields, notFields));
        } else {
            QVERIFY(QDir().mkdir(fields));
        }
        const QByteArray taken = "someone else's\r\n";
        if (setup == "name taken") QVERIFY(writeAll(p.file("fields-unsaved.dat"), taken));
        if (setup == "folder locked") {
            guard = std::make_unique<ReadOnly>(folder);
            if (!guard->effective()) QSKIP("cannot make a folder read-only here");
        }
        Application app(p.platform());
        app.startUp();
        p.dialogs.messages.clear();  // the start-up's word that the file could not be read
        if (typed) app.fieldRows.setText(3, "typed since");

        QVERIFY(app.commands.trigger(Command::mnuExit));
        if (!savedAs.isEmpty()) {
            // Typed later: the same file takes the latest fields, without a second message.
            app.fieldRows.setText(4, "typed later");
            app.fieldsFile.SaveFields();
        }

        guard.reset();
        if (setup == "unreadable")
            QFile::setPermissions(fields, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(kindOf(fields),
                 setup == "unreadable" || setup == "not fields" ? "regular file" : "directory");
        if (setup == "not fields") QCOMPARE(readAll(fields), notFields);
        if (setup == "unreadable") QCOMPARE(readAll(fields), QByteArray("\"1\",\"kept\"\r\n"));
        if (setup == "name taken") QCOMPARE(readAll(p.file("fields-unsaved.dat")), taken);
        if (savedAs.isEmpty()) {
            QCOMPARE(p.dialogs.messages.size(), size_t(0));
            QVERIFY(!QFileInfo::exists(p.file("fields-unsaved.dat")));
            QVERIFY(!QFileInfo::exists(folder + "/fields-unsaved.dat"));
            return;
        }
        const QString saved = p.file(savedAs);
        QCOMPARE(p.dialogs.messages.size(), size_t(1));
        QCOMPARE(p.dialogs.messages[0].text,
                 "The file " + fields +
                     " was not read as a fields file, so it is left as it "
                     "is. The fields shown are saved in " +
                     saved + ".");
        QVERIFY(readAll(saved).contains("\"typed since\""));
        QVERIFY(readAll(saved).contains("\"typed later\""));
        // The file saved is a fields file the program reads back.
        app.fields.gFieldsFilePath = withTrailingSeparator(QFileInfo(saved).absolutePath());
        app.fields.gFieldsFileName = QFileInfo(saved).fileName();
        app.fields.text(3).clear();
        app.fieldsFile.GetFields();
        QCOMPARE(app.fields.text(3), QString("typed since"));
    }

    // A value typed into the settings file by hand with a comma outside quotes reads back as the
    // text that stands there; QSettings makes a list of it, which read as text was empty.
    void handTypedValuesReadAsTheirText_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("a comma and a space")
            << QByteArray("/home/u/Mail, old/") << "/home/u/Mail, old/";
        QTest::newRow("a bare comma") << QByteArray("a,b") << "a,b";
        QTest::newRow("spaces around it") << QByteArray("  a ,  b  ") << "a ,  b";
        QTest::newRow("a trailing comma") << QByteArray("/home/u/,") << "/home/u/,";
        QTest::newRow("quoted part") << QByteArray("\"x, y\", z") << "x, y, z";
        QTest::newRow("escapes") << QByteArray("C:\\\\Mail, \\\"old\\\"") << "C:\\Mail, \"old\"";
        QTest::newRow("UTF-8") << QByteArray("/home/jürgen/Post, alt/")
                               << "/home/jürgen/Post, alt/";
        QTest::newRow("a comment after it") << QByteArray("a, b ; note") << "a, b";
        QTest::newRow("a line that goes on")
            << QByteArray("/home/u/Mail,\\\n old/") << "/home/u/Mail, old/";
        QTest::newRow("no comma") << QByteArray("/home/u/Mail/") << "/home/u/Mail/";
        QTest::newRow("quoted whole")
            << QByteArray("\"/home/u/Mail, old/\"") << "/home/u/Mail, old/";
    }
    void handTypedValuesReadAsTheirText()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString file = dir.filePath("Wittlet.conf");
        QVERIFY(writeAll(
            file, "[SentFile]\nPath=elsewhere\n\n[SigFile]\nName=sig.txt\nPath=" + line + "\n"));
        SettingsStore store(file);
        QCOMPARE(store.ReadSetting("SigFile", "Path", "0"), text);
        QCOMPARE(store.ReadSetting("SigFile", "Name", "0"), QString("sig.txt"));
        QCOMPARE(store.ReadSetting("SentFile", "Path", "0"), QString("elsewhere"));
    }

    // What the store writes QSettings reads back as the same text, whatever the text holds.
    void writtenValuesReadBackTheSame_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("path") << "/home/u/Mail/";
        QTest::newRow("comma") << "/home/u/Mail, old/";
        QTest::newRow("empty") << "";
        QTest::newRow("at sign") << "@Variant(x)";
        QTest::newRow("quotes and backslashes") << "C:\\Mail\\\"old\"\\";
        QTest::newRow("spaces at the ends") << "  both  ";
        QTest::newRow("semicolon and equals") << "a;b=c";
        QTest::newRow("hash") << "#1";
        QTest::newRow("controls") << QString(
            "tab\there\nnew\rline\x01"
            "a\x7f"
            "F");
        QTest::newRow("non-ASCII") << "Grüße € 日本 😀";
        QTest::newRow("brackets") << "[Options]";
    }
    void writtenValuesReadBackTheSame()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString file = dir.filePath("Wittlet.conf");
        {
            SettingsStore store(file);
            store.WriteSetting("SigFile", "Path", value);
            store.WriteSetting("SigFile", "Name", "sig.txt");
            QVERIFY(store.save());
        }
        QSettings qt(file, QSettings::IniFormat);
        QCOMPARE(qt.value("SigFile/Path").toString(), value);
        QCOMPARE(qt.value("SigFile/Name").toString(), QString("sig.txt"));
        QCOMPARE(SettingsStore(file).ReadSetting("SigFile", "Path", "absent"), value);
    }

    // A new settings file is the file QSettings writes, byte for byte: the native format.
    void aNewFileIsWhatQSettingsWrites()
    {
        const QMap<QString, QString> keys{
            {"Options/VPos", "4275"},           {"Options/TaskBar", "False"},
            {"Options/TimeDelay", "60000"},     {"SigFile/Path", "/home/u/Mail, old/"},
            {"SigFile/Name", "sig.txt"},        {"FieldsFile/Path", "/home/u/ä \"q\" \\x"},
            {"FieldsFile/Name", " fields.dat"}, {"SentFile/Watch", "0"}};
        QTemporaryDir dir;
        {
            QSettings qt(dir.filePath("qt.conf"), QSettings::IniFormat);
            for (auto it = keys.begin(); it != keys.end(); ++it) qt.setValue(it.key(), *it);
        }
        SettingsStore store(dir.filePath("ours.conf"));
        for (auto it = keys.begin(); it != keys.end(); ++it)
            store.WriteSetting(it.key().section('/', 0, 0), it.key().section('/', 1), *it);
        QVERIFY(store.save());
        QCOMPARE(readAll(dir.filePath("ours.conf")), readAll(dir.filePath("qt.conf")));
    }

    // A save changes the lines of the keys written and nothing else of the user's file.
    void aSaveKeepsTheRestOfTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Wittlet.conf");
        QVERIFY(writeAll(file,
                         "; my notes\n[Options]\nVPos=1\nMine = kept, as typed\r\n\n"
                         "[Other]\nVPos=other section\n\n[SigFile]\nName=old\\\n.txt"));
        SettingsStore store(file);
        store.WriteSetting("Options", "VPos", "4275");
        store.WriteSetting("Options", "HPos", "1200");
        store.WriteSetting("SigFile", "Name", "sig.txt");
        store.WriteSetting("SentFile", "Watch", "1");
        QVERIFY(store.save());
        QCOMPARE(readAll(file),
                 QByteArray("; my notes\n[Options]\nVPos=4275\nMine = kept, as typed\r\n"
                            "HPos=1200\n\n[Other]\nVPos=other section\n\n[SigFile]\nName=sig.txt\n"
                            "\n[SentFile]\nWatch=1\n"));
    }

    // Settings that cannot be saved at all: the old file stays whole, the save says so, and
    // File > Exit gives a message naming the file and the reason (before: none at all).
    void settingsThatCannotBeSaved_data()
    {
        QTest::addColumn<QString>("locked");
        QTest::newRow("read-only file in a locked folder") << "both";
        QTest::newRow("read-only file") << "file";
    }
    void settingsThatCannotBeSaved()
    {
        QFETCH(QString, locked);
        FakePlatform p;
        QVERIFY(QDir().mkdir(p.file("conf")));
        const QString file = p.file("conf/Wittlet.conf");
        QVERIFY(writeAll(file, "[Options]\nVPos=900\nHPos=600\n"));
        p.settings = std::make_unique<SettingsStore>(file);
        p.defineSignatureFile();
        Application app(p.platform());
        app.startUp();
        const QByteArray old = readAll(file);  // with what the start-up saved
        app.window.moveTo(1500, 3000);
        p.dialogs.messages.clear();
        {
            ReadOnly fileGuard(file);
            std::unique_ptr<ReadOnly> dirGuard;
            if (locked == "both") dirGuard = std::make_unique<ReadOnly>(p.file("conf"));
            if (!fileGuard.effective()) QSKIP("cannot make a file read-only here");

            QVERIFY(app.commands.trigger(Command::mnuExit));
            QString reason;
            QVERIFY(!p.settings->save(&reason));
            QVERIFY(!reason.isEmpty());
        }
        QCOMPARE(p.dialogs.messages.size(), size_t(1));
        const QString start = "Can't save the settings to " + file + ": ";
        QVERIFY2(p.dialogs.messages[0].text.startsWith(start) &&
                     p.dialogs.messages[0].text.size() > start.size(),
                 qPrintable(p.dialogs.messages[0].text));
        QCOMPARE(readAll(file), old);
        QCOMPARE(entries(p.file("conf")), QStringList{"Wittlet.conf"});
        // Unlocked, the next save writes what is pending.
        QVERIFY(p.settings->save());
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("Options/VPos").toString(),
                 QString("1500"));
    }
};

QTEST_GUILESS_MAIN(SavingTest)
#include "tst_saving.moc"
