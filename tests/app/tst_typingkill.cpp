// What is typed survives the process: a field typed reaches the fields file, and the quip box's
// unsaved edit a draft, shortly after the last key; a process killed then (a crash, a power cut)
// loses neither. The next start shows the field and puts the quip back as an unsaved edit of its
// record, and says so; what the user did not touch stays byte for byte.

#include <QProcess>
#include <QtTest>
#include <memory>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Reads the child's output until it has said every one of lines (or ended, or stayed silent).
bool waitForLines(QProcess& child, const QList<QByteArray>& lines, QByteArray* said)
{
    for (;;) {
        const QList<QByteArray> seen = said->split('\n');
        if (std::all_of(lines.begin(), lines.end(),
                        [&](const QByteArray& line) { return seen.contains(line); }))
            return true;
        if (!child.waitForReadyRead(60000)) return false;
        *said += child.readAllStandardOutput();
    }
}

QByteArray fieldsFile(const QStringList& texts)
{
    QByteArray bytes;
    for (int n = 1; n <= 16; ++n)
        bytes +=
            "\"" + QByteArray(n % 2 ? "1" : "0") + "\",\"" + texts[n - 1].toLatin1() + "\"\r\n";
    return bytes + "\"1\"\r\n";
}

QStringList fieldTexts()
{
    QStringList texts;
    for (int n = 1; n <= 16; ++n) texts << QStringLiteral("Line %1").arg(n);
    return texts;
}

}  // namespace

class TypingKillTest : public QObject {
    Q_OBJECT

private slots:
    void typingSurvivesAKill()
    {
        QTemporaryDir dir;
        const QByteArray quipDat = quipRecords({"  First quip  ", "Second quip", "Third quip"});
        QVERIFY(writeAll(dir.filePath("quip.dat"), quipDat));
        QVERIFY(writeAll(dir.filePath("fields.dat"), fieldsFile(fieldTexts())));

        QProcess child;
        child.start(QStringLiteral(WITTLET_TYPING_CHILD),
                    {dir.path(), "A new phone number", "First quip, edited"});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        QByteArray said;
        const bool reported =
            waitForLines(child, {"typed", "fields saved", "draft written"}, &said);
        child.kill();
        child.waitForFinished(-1);
        QVERIFY2(reported, said.constData());

        // The field reached the file; the others are as they were; the quip is not stored.
        QStringList texts = fieldTexts();
        texts[2] = "A new phone number";
        QCOMPARE(readAll(dir.filePath("fields.dat")), fieldsFile(texts));
        QCOMPARE(readAll(dir.filePath("quip.dat")), quipDat);
        QVERIFY(QFileInfo::exists(dir.filePath("quip.draft")));

        // The next start: the field shows, the quip is back in the box as an unsaved edit of
        // the record it was typed into, and the user is told.
        FakeServices services(dir.path());
        Application app(services.platform());
        app.startUp();
        QVERIFY(app.started());
        QCOMPARE(app.fieldRows.text(3), QString("A new phone number"));
        QCOMPARE(app.quips.gCurrentRecord, 1);
        QCOMPARE(app.quipBox.text(), QString("First quip, edited"));
        QVERIFY(app.quipBox.edited());
        QCOMPARE(services.dialogs.messages.size(), size_t(1));
        QCOMPARE(services.dialogs.messages[0].style, MsgStyle::Information);
        QCOMPARE(readAll(dir.filePath("quip.dat")), quipDat);

        // Stored at the end as any edit: only that record changes.
        app.ShutDown();
        QCOMPARE(readAll(dir.filePath("quip.dat")),
                 quipRecords({"First quip, edited", "Second quip", "Third quip"}));
        QVERIFY(!QFileInfo::exists(dir.filePath("quip.draft")));
        QCOMPARE(readAll(dir.filePath("fields.dat")), fieldsFile(texts));
    }
};

QTEST_GUILESS_MAIN(TypingKillTest)
#include "tst_typingkill.moc"
