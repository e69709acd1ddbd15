#include <QtTest>

#include "chooser/DirectoryTreeModel.h"
#include "chooser/FileListModel.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Files and folders of every kind a chooser lists or leaves out.
struct Tree {
    QTemporaryDir dir;
    Tree()
    {
        const QDir d(dir.path());
        for (const char* name : {"b.txt", "NOTES.TXT", "a.doc", "Sent", "fields.dat", ".hidden.txt",
                                 "Zeta.txt", "alpha.txt"})
            writeAll(d.filePath(name), "x");
        for (const char* name : {"mail", "Archive", ".config", "sub"}) d.mkpath(name);
        d.mkpath(".config/deep");
        writeAll(d.filePath("mail/inbox.txt"), "x");
    }
    QString path(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? dir.path() : dir.filePath(relative);
    }
};

QStringList childNames(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

}  // namespace

class ListingTest : public QObject {
    Q_OBJECT

private slots:
    void listFiles_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all files, names without a dot too")
            << "*" << false << QStringList{"a.doc",     "alpha.txt", "b.txt",   "fields.dat",
                                           "NOTES.TXT", "Sent",      "Zeta.txt"};
        QTest::newRow("text files, any case")
            << "*.txt" << false << QStringList{"alpha.txt", "b.txt", "NOTES.TXT", "Zeta.txt"};
        QTest::newRow("hidden shown")
            << "*.txt" << true
            << QStringList{".hidden.txt", "alpha.txt", "b.txt", "NOTES.TXT", "Zeta.txt"};
        QTest::newRow("doc files") << "*.doc" << false << QStringList{"a.doc"};
        QTest::newRow("two patterns in one type")
            << "*.doc;*.TXT" << false
            << QStringList{"a.doc", "alpha.txt", "b.txt", "NOTES.TXT", "Zeta.txt"};
        QTest::newRow("none match") << "*.rtf" << false << QStringList{};
        QTest::newRow("no pattern") << "" << false << QStringList{};
    }
    void listFiles()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, hidden);
        Tree t;
        QTEST(FileListModel::listFiles(t.path(), pattern, hidden), "names");
    }

    void listFilesOfAMissingFolderIsEmpty()
    {
        QVERIFY(FileListModel::listFiles("/no/such/folder", "*", true).isEmpty());
    }

    void fileListFollowsDirectoryPatternAndDisk()
    {
        Tree t;
        FileListModel model;
        QSignalSpy loaded(&model, &FileListModel::loaded);
        model.setPattern("*.txt");
        model.setDirectory(t.path());
        QTRY_COMPARE(model.fileNames(),
                     QStringList({"alpha.txt", "b.txt", "NOTES.TXT", "Zeta.txt"}));
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.index(2, 0).data().toString(), QString("NOTES.TXT"));
        QCOMPARE(model.fileName(3), QString("Zeta.txt"));

        // Quick changes: only the last one counts.
        model.setDirectory(t.path("mail"));
        model.setPattern("*");
        model.setDirectory(t.path());
        model.setPattern("*.doc");
        QTRY_VERIFY(!model.isLoading());
        QTRY_COMPARE(model.fileNames(), QStringList{"a.doc"});
        QVERIFY(loaded.count() >= 2);

        // Files that come while the chooser is on the screen show.
        model.setWatching(true);
        writeAll(t.path("b.doc"), "x");
        QTRY_COMPARE(model.fileNames(), QStringList({"a.doc", "b.doc"}));
        QFile::remove(t.path("a.doc"));
        QTRY_COMPARE(model.fileNames(), QStringList{"b.doc"});

        // Not watched, nothing is read; watched again, it is read at once.
        model.setWatching(false);
        QTRY_VERIFY(!model.isLoading());
        const int before = int(loaded.count());
        writeAll(t.path("c.doc"), "x");
        QTest::qWait(400);  // longer than the settling of changes: no reading may follow
        QCOMPARE(int(loaded.count()), before);
        QCOMPARE(model.fileNames(), QStringList{"b.doc"});
        model.setWatching(true);
        QTRY_COMPARE(model.fileNames(), QStringList({"b.doc", "c.doc"}));
    }

    // A list read before the chooser was first shown is read again when it shows: a file
    // written in between (the start-up signature) is listed.
    void theFirstDisplayReadsTheFolderAgain()
    {
        Tree t;
        FileListModel model;
        model.setPattern("*.doc");
        model.setDirectory(t.path());
        QTRY_COMPARE(model.fileNames(), QStringList{"a.doc"});
        QTRY_VERIFY(!model.isLoading());
        writeAll(t.path("new.doc"), "x");
        QSignalSpy loaded(&model, &FileListModel::loaded);
        model.setWatching(true);
        QVERIFY(loaded.wait());
        QCOMPARE(model.fileNames(), QStringList({"a.doc", "new.doc"}));
    }

    void directoryTreeReadsOnDemand()
    {
        Tree t;
        DirectoryTreeModel model;
        QSignalSpy loaded(&model, &DirectoryTreeModel::directoryLoaded);
        model.setCurrentPath(t.path("sub"));
        const QModelIndex sub = model.index(t.path("sub"));
        QVERIFY(sub.isValid());
        QCOMPARE(model.filePath(sub), t.path("sub"));
        QCOMPARE(sub.data().toString(), QString("sub"));
        // Not read yet: it may have subdirectories.
        QVERIFY(model.hasChildren(sub));
        QVERIFY(model.canFetchMore(sub));

        // Its parent, read: every visible folder, in order, and never a file.
        const QModelIndex parent = sub.parent();
        QCOMPARE(childNames(model, parent), QStringList{"sub"});
        model.fetchMore(parent);
        QVERIFY(!model.canFetchMore(parent));
        QTRY_COMPARE(childNames(model, parent), QStringList({"Archive", "mail", "sub"}));
        QVERIFY(loaded.count() >= 1);
        QCOMPARE(model.filePath(model.index(1, 0, parent)), t.path("mail"));
        // The index taken before still names the same folder.
        QCOMPARE(model.filePath(model.index(t.path("sub"))), t.path("sub"));

        // A folder without subfolders, once read, has no children.
        model.fetchMore(sub);
        QTRY_VERIFY(!model.hasChildren(model.index(t.path("sub"))));
        QVERIFY(!model.isLoading());

        // Folders that come and go show when the folder is read again.
        QDir(t.path()).mkpath("new");
        QDir(t.path("Archive")).removeRecursively();
        model.refresh(parent);
        QTRY_COMPARE(childNames(model, parent), QStringList({"mail", "new", "sub"}));
    }

    void hiddenFoldersAreReachable()
    {
        Tree t;
        DirectoryTreeModel model;
        // A hidden current folder stays in the tree although hidden folders are not shown.
        model.setCurrentPath(t.path(".config/deep"));
        const QModelIndex deep = model.index(t.path(".config/deep"));
        QVERIFY(deep.isValid());
        const QModelIndex top = model.index(t.path());
        model.fetchMore(top);
        QTRY_COMPARE(childNames(model, top), QStringList({".config", "Archive", "mail", "sub"}));

        // Elsewhere, it goes at the next reading; shown, every hidden folder comes.
        model.setCurrentPath(t.path("mail"));
        model.refresh(top);
        QTRY_COMPARE(childNames(model, top), QStringList({"Archive", "mail", "sub"}));
        model.setShowHidden(true);
        QTRY_COMPARE(childNames(model, top), QStringList({".config", "Archive", "mail", "sub"}));
        model.setShowHidden(false);
        QTRY_COMPARE(childNames(model, top), QStringList({"Archive", "mail", "sub"}));
    }

    void theRootIsThere()
    {
        DirectoryTreeModel model;
        QVERIFY(model.rowCount() >= 1);
        const QModelIndex root = model.index(QDir::rootPath());
        QVERIFY(root.isValid());
        QCOMPARE(model.filePath(root), QDir::rootPath());
        QVERIFY(!root.parent().isValid());
    }
};

QTEST_GUILESS_MAIN(ListingTest)

#include "tst_listing.moc"
