#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <QtTest>
#if defined(Q_OS_LINUX)
#include <sys/fsuid.h>
#endif

#include "application/Application.h"
#include "autochange/MailFolderCount.h"
#include "support/FakeChooser.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

constexpr int64_t kSecond = 1000000000;

// A clock an hour ahead: every time the file system gives a folder now is long settled.
int64_t anHourAhead()
{
    return (QDateTime::currentMSecsSinceEpoch() + 3600 * 1000) * 1000000;
}

// The latest time in the stats of a folder, its cur/ and its new/.
int64_t latestTime(const QString& folder)
{
    int64_t latest = 0;
    for (const QString& d : {folder, folder + "/cur", folder + "/new"}) {
        const PathStamp s = statPath(d);
        latest = std::max({latest, s.modifiedNs, s.changedNs});
    }
    return latest;
}

bool makeDirs(const QString& root, const QStringList& dirs)
{
    for (const QString& d : dirs)
        if (!QDir().mkpath(root + '/' + d)) return false;
    return true;
}

// A Maildir with messages in cur/ and new/ (and a message being delivered in tmp/).
void makeMaildir(const QString& folder, int inCur, int inNew)
{
    QVERIFY(makeDirs(folder, {"cur", "new", "tmp"}));
    for (int i = 0; i < inCur; ++i)
        QVERIFY(writeAll(folder + QStringLiteral("/cur/%1.M1P1.host:2,S").arg(i), "From: a\n"));
    for (int i = 0; i < inNew; ++i)
        QVERIFY(writeAll(folder + QStringLiteral("/new/%1.M2P1.host").arg(i), "From: b\n"));
    QVERIFY(writeAll(folder + "/tmp/9.M3P1.host", "half a message"));
}

void makeMh(const QString& folder, int messages)
{
    QVERIFY(QDir().mkpath(folder));
    for (int i = 1; i <= messages; ++i)
        QVERIFY(writeAll(folder + '/' + QString::number(i), "From: a\n"));
}

#if defined(Q_OS_LINUX)
// Runs the test as a user without root's right to read every folder (the file-system user of
// this thread only), so that a folder without read rights is unreadable also when the tests run
// as root. Files made meanwhile belong to that user.
class NotRoot {
public:
    NotRoot() : m_was(int(::setfsuid(geteuid() == 0 ? 65534 : geteuid()))) {}
    ~NotRoot() { ::setfsuid(uid_t(m_was)); }
    NotRoot(const NotRoot&) = delete;
    NotRoot& operator=(const NotRoot&) = delete;

private:
    int m_was;
};
#else
struct NotRoot {};
#endif

// Whether the folder's entries can be listed right now.
bool listable(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir) ::closedir(dir);
    return dir != nullptr;
}

// Takes a folder's read rights away until undone or destroyed.
class Unreadable {
public:
    explicit Unreadable(QString folder) : m_folder(std::move(folder))
    {
        m_permissions = QFile::permissions(m_folder);
        QFile::setPermissions(m_folder, {});
    }
    ~Unreadable() { undo(); }
    void undo() { QFile::setPermissions(m_folder, m_permissions); }

private:
    QString m_folder;
    QFile::Permissions m_permissions;
};

// A running program whose sent "file" is the folder "Sent" in its directory, watched, with
// the window out of sight.
struct Running {
    FakePlatform p;
    std::unique_ptr<Application> app;

    explicit Running(const std::function<void(const QString&)>& makeSent)
    {
        QStringList quips;
        for (int i = 1; i <= 10; ++i) quips << QStringLiteral("Quip number %1").arg(i);
        writeAll(p.file("quip.dat"), quipRecords(quips));
        makeSent(sent());
        p.defineSignatureFile();
        p.settings->WriteSetting("Options", "TimerEnable", "1");
        p.settings->WriteSetting("SentFile", "Watch", "1");
        p.settings->WriteSetting("SentFile", "Path", withTrailingSeparator(p.programDir()));
        p.settings->WriteSetting("SentFile", "Name", "Sent");
        p.random.values = {0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f};
        app = std::make_unique<Application>(p.platform());
        app->startUp();
        app->window.setVisible(false);
        p.tray.calls.clear();
    }
    QString sent() const { return p.file("Sent"); }
    int changes() const { return int(p.tray.calls.count("modify:alternate")); }
};

}  // namespace

class MailFolderTest : public QObject {
    Q_OBJECT

private slots:
    // What a folder is taken for, and how many messages it holds.
    void kinds_data()
    {
        QTest::addColumn<QStringList>("dirs");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("messages");  // -1: none (counts as a missing file)

        const int maildir = int(MailFolderKind::Maildir);
        const int mh = int(MailFolderKind::Mh);
        const int none = int(MailFolderKind::NotMail);
        QTest::newRow("Maildir") << QStringList{"cur", "new", "tmp"}
                                 << QStringList{"cur/1:2,S", "cur/2:2,RS", "new/3", "tmp/4"}
                                 << maildir << 3;
        QTest::newRow("Maildir without tmp/")
            << QStringList{"cur", "new"} << QStringList{"new/1"} << maildir << 1;
        QTest::newRow("empty Maildir")
            << QStringList{"cur", "new", "tmp"} << QStringList{} << maildir << 0;
        // Dovecot and others keep their indexes beside the messages, under dotted names.
        QTest::newRow("Maildir with its own files")
            << QStringList{"cur", "new", "tmp", ".Drafts/cur"}
            << QStringList{"cur/1:2,S", "cur/.hidden", "dovecot-uidlist", "maildirfolder"}
            << maildir << 1;
        QTest::newRow("cur/ alone") << QStringList{"cur"} << QStringList{"cur/1"} << none << -1;
        QTest::newRow("MH") << QStringList{}
                            << QStringList{"1", "2", "17", ".mh_sequences", "notes", "1a", ",3"}
                            << mh << 3;
        QTest::newRow("empty MH with its sequences file")
            << QStringList{} << QStringList{".mh_sequences"} << mh << 0;
        QTest::newRow("MH with a numbered folder")
            << QStringList{"5"} << QStringList{"1"} << mh << 1;
        QTest::newRow("a folder of other files")
            << QStringList{"sub"} << QStringList{"notes.txt", "Sent.mbox"} << none << -1;
        QTest::newRow("an empty folder") << QStringList{} << QStringList{} << none << -1;
    }
    void kinds()
    {
        QFETCH(QStringList, dirs);
        QFETCH(QStringList, files);
        QFETCH(int, kind);
        QFETCH(int, messages);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("Sent");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(makeDirs(folder, dirs));
        for (const QString& f : files) QVERIFY(writeAll(folder + '/' + f, "x"));

        QCOMPARE(int(mailFolderKind(folder)), kind);
        MailFolderCount count;
        const std::optional<int64_t> found = count.messages(folder);
        QCOMPARE(found.has_value(), messages >= 0);
        if (found) QCOMPARE(*found, int64_t(messages));
    }

    void aMissingPathOrAFileIsNoFolder()
    {
        QTemporaryDir tmp;
        QVERIFY(writeAll(tmp.filePath("mbox"), "From a\n"));
        MailFolderCount count;
        QVERIFY(!count.messages(tmp.filePath("mbox")));
        QVERIFY(!count.messages(tmp.filePath("nowhere")));
        QCOMPARE(int(mailFolderKind(tmp.filePath("mbox"))), int(MailFolderKind::NotMail));
        QCOMPARE(count.countings(), 0);
    }

    // Only regular files are messages (a link to one is followed); links that lead nowhere or
    // round in a loop, pipes and folders are not.
    void onlyRegularFilesCount_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("within");  // where the odd entries go
        QTest::newRow("Maildir cur/") << "Maildir"
                                      << "cur/";
        QTest::newRow("Maildir new/") << "Maildir"
                                      << "new/";
        QTest::newRow("MH") << "MH"
                            << "";
    }
    void onlyRegularFilesCount()
    {
        QFETCH(QString, kind);
        QFETCH(QString, within);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("Sent");
        if (kind == "Maildir")
            makeMaildir(folder, 2, 1);
        else
            makeMh(folder, 3);
        const QString at = folder + '/' + within;
        // MH counts numbered names only: the odd entries get numbers there.
        const auto name = [&](int n, const char* maildirName) {
            return at + (kind == "MH" ? QString::number(n) : QString::fromLatin1(maildirName));
        };
        QVERIFY(QFile::link(name(11, "loopA"), name(12, "loopB")));
        QVERIFY(QFile::link(name(12, "loopB"), name(11, "loopA")));
        QVERIFY(QFile::link(name(13, "self"), name(13, "self")));
        QVERIFY(QFile::link(folder + "/nowhere", name(14, "dangling")));
        QCOMPARE(::mkfifo(QFile::encodeName(name(15, "fifo")).constData(), 0600), 0);
        QVERIFY(QDir().mkpath(name(16, "folder")));
        MailFolderCount plain;
        QCOMPARE(plain.messages(folder), std::optional<int64_t>(3));

        // A link to a message is the message.
        QVERIFY(writeAll(tmp.filePath("elsewhere"), "From: e\n"));
        QVERIFY(QFile::link(tmp.filePath("elsewhere"), name(17, "linked")));
        MailFolderCount linked;
        QCOMPARE(linked.messages(folder), std::optional<int64_t>(4));
    }

    // With the folders' times long settled, a tick that finds their stats unchanged does not
    // count the entries again; a message delivered, read or deleted moves a stat.
    void entriesAreCountedOnlyWhenTheStatsMove_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("Maildir") << "Maildir";
        QTest::newRow("MH") << "MH";
    }
    void entriesAreCountedOnlyWhenTheStatsMove()
    {
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("Sent");
        const bool maildir = kind == "Maildir";
        if (maildir)
            makeMaildir(folder, 2, 1);
        else
            makeMh(folder, 3);
        MailFolderCount count(anHourAhead);

        QCOMPARE(count.messages(folder), std::optional<int64_t>(3));
        QCOMPARE(count.countings(), 1);
        for (int tick = 0; tick < 3; ++tick)
            QCOMPARE(count.messages(folder), std::optional<int64_t>(3));
        QCOMPARE(count.countings(), 1);

        // A message added.
        QVERIFY(writeAll(folder + (maildir ? "/new/7.M9P9.host" : "/4"), "From: c\n"));
        QCOMPARE(count.messages(folder), std::optional<int64_t>(4));
        QCOMPARE(count.countings(), 2);
        QCOMPARE(count.messages(folder), std::optional<int64_t>(4));
        QCOMPARE(count.countings(), 2);

        // A message removed.
        QVERIFY(QFile::remove(folder + (maildir ? "/new/7.M9P9.host" : "/4")));
        QCOMPARE(count.messages(folder), std::optional<int64_t>(3));
        QCOMPARE(count.countings(), 3);
    }

    // A count taken while the folder's times are as recent as the file system's clock step
    // could miss a message added in the same step: the next tick counts again.
    void aCountAsRecentAsTheFoldersTimesIsTakenAgain()
    {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("Sent");
        makeMaildir(folder, 1, 1);
        int64_t now = latestTime(folder) + kSecond / 1000;
        MailFolderCount count([&now] { return now; });
        QCOMPARE(count.messages(folder), std::optional<int64_t>(2));
        QCOMPARE(count.messages(folder), std::optional<int64_t>(2));
        QCOMPARE(count.countings(), 2);
        // Once the clock has moved on, the count stands.
        now = latestTime(folder) + 60 * kSecond;
        QCOMPARE(count.messages(folder), std::optional<int64_t>(2));
        QCOMPARE(count.messages(folder), std::optional<int64_t>(2));
        QCOMPARE(count.countings(), 3);
    }

    // The tick with a Maildir or MH folder as the sent "file": a message added changes the
    // signature as a grown mbox file does; a message read (moved from new/ to cur/) or nothing
    // at all does not; the folder gone counts as the missing file.
    void ticks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("before");  // per tick, "+"-joined
        QTest::addColumn<QList<int>>("changes");
        QTest::addColumn<QList<int>>("sizes");  // SentFileSize after each tick; -1 unchanged

        QTest::newRow("Maildir, nothing added")
            << "Maildir" << QStringList{"", "", ""} << QList<int>{0, 0, 0} << QList<int>{3, 3, 3};
        QTest::newRow("Maildir, a message delivered") << "Maildir" << QStringList{"", "deliver", ""}
                                                      << QList<int>{0, 1, 0} << QList<int>{3, 4, 4};
        QTest::newRow("Maildir, a message read") << "Maildir" << QStringList{"read", "", ""}
                                                 << QList<int>{0, 0, 0} << QList<int>{3, 3, 3};
        QTest::newRow("Maildir, two messages between ticks")
            << "Maildir" << QStringList{"deliver+deliver", "read", ""} << QList<int>{1, 0, 0}
            << QList<int>{5, 5, 5};
        QTest::newRow("Maildir, a message written to tmp/ only")
            << "Maildir" << QStringList{"tmp", "", ""} << QList<int>{0, 0, 0}
            << QList<int>{3, 3, 3};
        QTest::newRow("Maildir, a message deleted") << "Maildir" << QStringList{"", "delete", ""}
                                                    << QList<int>{0, 1, 0} << QList<int>{3, 2, 2};
        QTest::newRow("Maildir removed, then back with another count")
            << "Maildir" << QStringList{"remove", "remake", ""} << QList<int>{0, 1, 0}
            << QList<int>{3, 1, 1};
        // A folder that cannot be read, or is a file now, is the missing sent file: no change,
        // neither then nor when the folder is back as it was.
        QTest::newRow("Maildir cur/ unreadable, then readable again")
            << "Maildir" << QStringList{"unreadable", "", "readable", ""} << QList<int>{0, 0, 0, 0}
            << QList<int>{3, 3, 3, 3};
        QTest::newRow("Maildir new/ unreadable, then readable again")
            << "Maildir" << QStringList{"unreadable-new", "readable-new"} << QList<int>{0, 0}
            << QList<int>{3, 3};
        QTest::newRow("Maildir replaced by a file, then back")
            << "Maildir" << QStringList{"tofile", "", "fromfile"} << QList<int>{0, 0, 0}
            << QList<int>{3, 3, 3};
        QTest::newRow("Maildir removed, then a file in its place")
            << "Maildir" << QStringList{"remove", "file"} << QList<int>{0, 0} << QList<int>{3, 3};
        QTest::newRow("MH unreadable, then readable again")
            << "MH" << QStringList{"unreadable-top", "readable-top"} << QList<int>{0, 0}
            << QList<int>{3, 3};
        QTest::newRow("MH replaced by a file")
            << "MH" << QStringList{"tofile", ""} << QList<int>{0, 0} << QList<int>{3, 3};
        QTest::newRow("MH, nothing added")
            << "MH" << QStringList{"", ""} << QList<int>{0, 0} << QList<int>{3, 3};
        QTest::newRow("MH, a message added") << "MH" << QStringList{"deliver", "", "deliver"}
                                             << QList<int>{1, 0, 1} << QList<int>{4, 4, 5};
    }
    void ticks()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, before);
        QFETCH(QList<int>, changes);
        QFETCH(QList<int>, sizes);
        const bool maildir = kind == "Maildir";
        const bool unreadable = before.join(',').contains("unreadable");
        std::optional<NotRoot> notRoot;
        if (unreadable) notRoot.emplace();
        Running r([&](const QString& folder) {
            if (maildir)
                makeMaildir(folder, 2, 1);
            else
                makeMh(folder, 3);
        });
        // Measured at start-up: the count stands for the size.
        QCOMPARE(r.app->autoChange.SentFileSize, QString(" 3"));
        r.app->trace.setLevel(TraceLevel::WriteSigTimer, 3);
        r.app->trace.turnOn();

        std::optional<Unreadable> locked;
        QString lockedFolder;
        const QString sent = r.sent();
        const auto lock = [&](const QString& folder) {
            lockedFolder = folder;
            locked.emplace(folder);
        };
        int delivered = 0;
        for (int tick = 0; tick < changes.size(); ++tick) {
            for (const QString& what : before[tick].split('+', Qt::SkipEmptyParts)) {
                ++delivered;
                const QString name = QStringLiteral("%1.M%1P7.host").arg(100 + delivered);
                if (what == "deliver")
                    QVERIFY(writeAll(maildir ? r.sent() + "/new/" + name
                                             : r.sent() + '/' + QString::number(3 + delivered),
                                     "From: d\n"));
                if (what == "read")
                    QVERIFY(QDir(r.sent()).rename("new/0.M2P1.host", "cur/0.M2P1.host:2,S"));
                if (what == "tmp") QVERIFY(writeAll(r.sent() + "/tmp/" + name, "half"));
                if (what == "delete") QVERIFY(QFile::remove(r.sent() + "/cur/0.M1P1.host:2,S"));
                if (what == "remove") QVERIFY(QDir(r.sent()).removeRecursively());
                if (what == "remake") makeMaildir(r.sent(), 1, 0);
                if (what == "unreadable") lock(sent + "/cur");
                if (what == "unreadable-new") lock(sent + "/new");
                if (what == "unreadable-top") lock(sent);
                if (what.startsWith("readable")) locked.reset();
                if (what == "tofile") {
                    QVERIFY(QDir().rename(sent, sent + ".away"));
                    QVERIFY(writeAll(sent, QByteArray(4096, 'x')));
                }
                if (what == "file") QVERIFY(writeAll(sent, QByteArray(4096, 'x')));
                if (what == "fromfile") {
                    QVERIFY(QFile::remove(sent));
                    QVERIFY(QDir().rename(sent + ".away", sent));
                }
            }
            if (locked && listable(lockedFolder)) QSKIP("cannot make a folder unreadable here");
            const QByteArray sigBefore = readAll(r.p.file("sig.txt"));
            const int changesBefore = r.changes();
            r.app->changeTimer.tmrTimerTick();
            QCOMPARE(r.changes() - changesBefore, changes[tick]);
            if (!changes[tick]) QCOMPARE(readAll(r.p.file("sig.txt")), sigBefore);
            QCOMPARE(r.app->autoChange.SentFileSize, " " + QString::number(sizes[tick]));
        }
        const QByteArray log = readAll(r.p.file("debuglog.txt"));
        const QString done = before.join(',');
        QCOMPARE(log.contains("Sent file not found; SentFileSize unchanged."),
                 done.contains("remove") || done.contains("file") || unreadable);
        if (changes.contains(1))
            QVERIFY(log.contains("  SentFileSize = " + QByteArray::number(sizes.last())));
    }

    // The sent-file chooser takes a mail folder as the file; another folder is entered, as in
    // every chooser.
    void theChooserTakesAMailFolderAsTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");  // <dir> stands for the program directory
        QTest::addColumn<bool>("taken");
        QTest::newRow("Maildir by name") << "Maildir"
                                         << "Mail" << true;
        QTest::newRow("Maildir by its path") << "Maildir"
                                             << "<dir>/Mail" << true;
        QTest::newRow("MH by name") << "MH"
                                    << "Mail" << true;
        QTest::newRow("plain folder by name") << "plain"
                                              << "Mail" << false;
        QTest::newRow("plain folder by its path") << "plain"
                                                  << "<dir>/Mail" << false;
    }
    void theChooserTakesAMailFolderAsTheFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        Running r([](const QString& folder) { makeMaildir(folder, 0, 0); });
        const QString mail = r.p.file("Mail");
        if (kind == "Maildir") makeMaildir(mail, 4, 1);
        if (kind == "MH") makeMh(mail, 2);
        if (kind == "plain") {
            QVERIFY(QDir().mkpath(mail));
            QVERIFY(writeAll(mail + "/readme", "x"));
        }
        r.app->trace.setLevel(TraceLevel::SelectSentFileForm, 3);
        r.app->trace.turnOn();

        FakeChooserView view(r.p.programDir(), typed.replace("<dir>", r.p.programDir()));
        r.app->choosers.ok(ChooserId::SentFile, view);
        QCOMPARE(view.hidden, taken);
        const QString storedName = r.p.settings->ReadSetting("SentFile", "Name", "");
        QCOMPARE(storedName, QString(taken ? "Mail" : "Sent"));
        QCOMPARE(r.app->autoChange.gSentFileName, storedName);
        if (taken) {
            QCOMPARE(r.p.settings->ReadSetting("SentFile", "Path", ""),
                     withTrailingSeparator(r.p.programDir()));
            QCOMPARE(view.name, QString("Mail"));
            const QByteArray count = kind == "Maildir" ? "5" : "2";
            QVERIFY(readAll(r.p.file("debuglog.txt")).contains("Sent file size =  " + count));
        } else {
            // Entered, as any folder typed into a chooser.
            QCOMPARE(view.directory, mail);
            QVERIFY(view.name.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(MailFolderTest)
#include "tst_mailfolder.moc"
