#include <sys/stat.h>
#include <sys/types.h>

#include <QtTest>

#include "fields/FieldItems.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

bool isFifo(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

// Fields files that are no regular file, or larger than any fields file: both ways of reading a
// fields file refuse them at once, with a message naming the file and the reason, without
// reading them, and keep the fields in memory and the file as they were.
class FieldsLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void refusedWithoutReading_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        for (const char* mode : {"reload", "select"}) {
            for (const char* kind : {"fifo", "just over the limit", "device", "folder"}) {
                // The chooser's OK never sees a folder: the chooser opens it instead.
                if (QByteArray(kind) == "folder" && QByteArray(mode) == "select") continue;
                QTest::addRow("%s, %s", kind, mode) << kind << mode;
            }
        }
    }
    void refusedWithoutReading()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QTemporaryDir dir;
        QString path = dir.filePath("target.dat");
        if (kind == "fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "just over the limit") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(kLargestFieldsFile + 1));  // sparse: no disk space taken
        } else if (kind == "device") {
            path = "/dev/zero";
        } else {
            QVERIFY(QDir().mkdir(path));
        }

        QProcess child;
        child.start(QStringLiteral(WITTLET_FIELDS_READ_CHILD), {dir.path(), path, mode});
        QVERIFY(child.waitForStarted());
        // The child's end is what the test waits for; a read that blocks shows as a child that
        // has not ended, long after it should have.
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            QFAIL(qPrintable("the read did not end: " + child.readAllStandardOutput()));
        }
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        const QStringList said =
            QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(said.contains("done"), qPrintable(said.join(" | ")));

        QCOMPARE(said.filter("message=").size(), 1);
        const QString message = said.filter("message=").first().mid(8);
        const QString start = mode == "reload" ? "Can't read the fields file " + path + ": "
                                               : "The file " + path + " cannot be read: ";
        QVERIFY2(message.startsWith(start) && message.size() > start.size() + 2,
                 qPrintable(message));
        QVERIFY(said.contains("field 1=kept 1"));
        QVERIFY(said.contains("choosers=0"));
        if (mode == "select") {
            QVERIFY(said.contains("hidden=0"));
            QVERIFY(said.contains("in use=" + dir.path() + "/fields.dat"));
        }

        // The file is as it was.
        if (kind == "fifo") QVERIFY(isFifo(path));
        if (kind == "just over the limit") QCOMPARE(QFileInfo(path).size(), kLargestFieldsFile + 1);
        if (kind == "folder") QVERIFY(QFileInfo(path).isDir());
        // Nothing was written beside it either.
        QCOMPARE(
            QDir(dir.path())
                .entryList({"target*"}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            kind == "device" ? QStringList() : QStringList({"target.dat"}));
    }
};

QTEST_GUILESS_MAIN(FieldsLimitsTest)
#include "tst_fieldslimits.moc"
