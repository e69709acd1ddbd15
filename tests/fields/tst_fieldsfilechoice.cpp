#include <QtTest>

#include "application/Application.h"
#include "support/FakeChooser.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// A fields file of `lines` lines with `perLine` quoted items each (the last line may hold fewer
// so that the file has `items` items).
QByteArray itemsFile(int items, int perLine = 2)
{
    QByteArray bytes;
    for (int i = 0; i < items; i += perLine) {
        QStringList values;
        for (int j = i; j < qMin(items, i + perLine); ++j)
            values << (j % 2 == 0 ? QString("1") : QString("Field, text %1").arg(j));
        QByteArray line;
        for (const QString& v : values)
            line += (line.isEmpty() ? "" : ",") + ("\"" + v + "\"").toLatin1();
        bytes += line + "\r\n";
    }
    return bytes;
}

// Sixteen enabled fields numbered after prefix, the quip on, in memory.
void setFields(Application& app, const QString& prefix)
{
    for (int n = 1; n <= 16; ++n) {
        app.fields.enabled(n) = "1";
        app.fields.text(n) = prefix + QString::number(n);
    }
    app.fields.gQuipEnabled = "1";
}

// The fields file that setFields' fields make, written out by hand.
QByteArray fieldsBytes(const QString& prefix)
{
    QByteArray bytes;
    for (int n = 1; n <= 16; ++n)
        bytes += "\"1\",\"" + prefix.toLatin1() + QByteArray::number(n) + "\"\r\n";
    return bytes + "\"1\"\r\n";
}

// An application whose fields file in use is "in-use.txt" in the program directory, as the
// settings name it.
struct InUse {
    FakePlatform p;
    Application app{p.platform()};
    InUse()
    {
        app.fields.gFieldsFilePath = p.programDir() + "/";
        app.fields.gFieldsFileName = "in-use.txt";
        p.settings->WriteSetting("FieldsFile", "Path", app.fields.gFieldsFilePath);
        p.settings->WriteSetting("FieldsFile", "Name", app.fields.gFieldsFileName);
        writeAll(p.file("in-use.txt"), itemsFile(33));
    }
    QString storedPath() const { return p.settings->ReadSetting("FieldsFile", "Path", "0"); }
    QString storedName() const { return p.settings->ReadSetting("FieldsFile", "Name", "0"); }
    void verifyStillInUse() const
    {
        QCOMPARE(app.fields.gFieldsFilePath, p.programDir() + "/");
        QCOMPARE(app.fields.gFieldsFileName, QString("in-use.txt"));
        QCOMPARE(storedPath(), p.programDir() + "/");
        QCOMPARE(storedName(), QString("in-use.txt"));
    }
};

}  // namespace

class FieldsFileChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void selectAcceptsFieldsFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("current format") << itemsFile(33) << 33;
        QTest::newRow("old format") << itemsFile(16) << 16;
        QTest::newRow("16 items, one a line") << itemsFile(16, 1) << 16;
        QTest::newRow("33 items, three a line") << itemsFile(33, 3) << 33;
        QTest::newRow("33 bare items with blank lines")
            << QByteArray("1,a\r\n\r\n  0,b\r\n").repeated(8) + "1\r\n"
            << 33;
    }
    void selectAcceptsFieldsFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        InUse f;
        QTemporaryDir other;
        writeAll(other.filePath("home.txt"), bytes);
        const int16_t freeNumber = f.app.fileNumbers.next();

        FakeChooserView chooser(other.path(), "home.txt");
        f.app.fieldsFileChoice.loadChosenFile(chooser);

        QVERIFY(chooser.hidden);
        QVERIFY(f.p.dialogs.messages.empty());
        QCOMPARE(f.app.fields.LineNo, int16_t(count));
        QCOMPARE(f.app.fields.gFieldsFilePath, other.path() + "/");
        QCOMPARE(f.app.fields.gFieldsFileName, QString("home.txt"));
        QCOMPARE(f.storedPath(), other.path() + "/");
        QCOMPARE(f.storedName(), QString("home.txt"));
        // The file is only counted: it is read by the reload, and stays as it was.
        QCOMPARE(readAll(other.filePath("home.txt")), bytes);
        QCOMPARE(f.app.fileNumbers.next(), freeNumber);
    }

    void selectTheFileInUse()
    {
        InUse f;
        FakeChooserView chooser(f.p.programDir(), "in-use.txt");
        f.app.fieldsFileChoice.loadChosenFile(chooser);
        QVERIFY(chooser.hidden);
        f.verifyStillInUse();
    }

    void selectRefusesOtherFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("8 items") << itemsFile(8) << 8;
        QTest::newRow("17 items") << itemsFile(17) << 17;
        QTest::newRow("32 items") << itemsFile(32) << 32;
        QTest::newRow("34 items") << itemsFile(34) << 34;
        QTest::newRow("17 lines, one extra item") << itemsFile(32) + "\"1\",\"extra\"\r\n" << 34;
        QTest::newRow("a text") << QByteArray("Dear all,\r\nsee you soon\r\n") << 2;
        QTest::newRow("many items") << QByteArray("a,").repeated(1000) << 1000;
    }
    void selectRefusesOtherFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        InUse f;
        writeAll(f.p.file("other.txt"), bytes);
        FakeChooserView chooser(f.p.programDir(), "other.txt");
        f.app.fieldsFileChoice.loadChosenFile(chooser);

        QVERIFY(!chooser.hidden);
        QCOMPARE(chooser.name, QString("other.txt"));
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages[0].text,
                 QString("File selected is not a valid fields file!"));
        QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::OkOnly);
        QCOMPARE(f.p.dialogs.messages[0].title, QString());
        QCOMPARE(f.app.fields.LineNo, int16_t(count));
        f.verifyStillInUse();
    }

    void selectMissingFile()
    {
        InUse f;
        const int16_t freeNumber = f.app.fileNumbers.next();
        FakeChooserView chooser(f.p.programDir(), "typo.txt");
        f.app.fieldsFileChoice.loadChosenFile(chooser);
        QVERIFY(!chooser.hidden);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages[0].text,
                 QString("The file %1/typo.txt cannot be read: there is no such file.")
                     .arg(f.p.programDir()));
        QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::Exclamation);
        f.verifyStillInUse();
        QCOMPARE(f.app.fileNumbers.next(), freeNumber);
    }

    void selectUnreadableFile()
    {
        InUse f;
        writeAll(f.p.file("locked.txt"), itemsFile(33));
        QFile::setPermissions(f.p.file("locked.txt"), QFileDevice::Permissions());
        QFile probe(f.p.file("locked.txt"));
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("This user reads files without read permission (root); nothing to test here.");
        FakeChooserView chooser(f.p.programDir(), "locked.txt");
        f.app.fieldsFileChoice.loadChosenFile(chooser);
        QVERIFY(!chooser.hidden);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QVERIFY(f.p.dialogs.messages[0].text.startsWith(
            QString("The file %1/locked.txt cannot be read: ").arg(f.p.programDir())));
        f.verifyStillInUse();
    }

    void emptyNameChangesNothing_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("select") << false;
        QTest::newRow("save as") << true;
    }
    void emptyNameChangesNothing()
    {
        QFETCH(bool, saveAs);
        InUse f;
        FakeChooserView chooser(f.p.programDir(), "");
        if (saveAs)
            f.app.fieldsFileChoice.saveToChosenFile(chooser);
        else
            f.app.fieldsFileChoice.loadChosenFile(chooser);
        QVERIFY(!chooser.hidden);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages[0].text, QString("You must first select a file!"));
        f.verifyStillInUse();
    }

    // Save As writes the fields in memory to the chosen file at once (replacing a file there),
    // then makes it the file in use; the file in use before stays as it was.
    void saveAsWritesTheFileAtOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("existing");  // the file's bytes before, or null for none
        QTest::newRow("new file") << "work.txt" << QByteArray();
        QTest::newRow("existing text file") << "notes.txt" << QByteArray("keep me\r\n");
        QTest::newRow("existing fields file") << "home.txt" << itemsFile(33);
    }
    void saveAsWritesTheFileAtOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, existing);
        InUse f;
        QTemporaryDir dir;
        const QString path = dir.path() + "/";
        if (!existing.isNull()) writeAll(path + typed, existing);
        setFields(f.app, "Work line ");
        const QByteArray inUseBefore = readAll(f.p.file("in-use.txt"));

        FakeChooserView chooser(dir.path(), typed);
        f.app.fieldsFileChoice.saveToChosenFile(chooser);

        QVERIFY(chooser.hidden);
        QVERIFY(f.p.dialogs.messages.empty());
        QCOMPARE(f.app.fields.gFieldsFilePath, path);
        QCOMPARE(f.app.fields.gFieldsFileName, typed);
        QCOMPARE(f.storedPath(), path);
        QCOMPARE(f.storedName(), typed);
        QCOMPARE(readAll(path + typed), fieldsBytes("Work line "));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{typed});
        QCOMPARE(readAll(f.p.file("in-use.txt")), inUseBefore);
    }

    // Two Saves As in turn leave two files, each with the fields it was given.
    void twoSavesAsLeaveTwoFiles()
    {
        InUse f;
        QTemporaryDir dir;
        const QByteArray inUseBefore = readAll(f.p.file("in-use.txt"));
        setFields(f.app, "Work line ");
        FakeChooserView work(dir.path(), "work.fields");
        f.app.fieldsFileChoice.saveToChosenFile(work);
        setFields(f.app, "Private line ");
        FakeChooserView personal(dir.path(), "private.fields");
        f.app.fieldsFileChoice.saveToChosenFile(personal);

        QVERIFY(work.hidden && personal.hidden);
        QCOMPARE(readAll(dir.filePath("work.fields")), fieldsBytes("Work line "));
        QCOMPARE(readAll(dir.filePath("private.fields")), fieldsBytes("Private line "));
        QCOMPARE(f.app.fields.gFieldsFileName, QString("private.fields"));
        QCOMPARE(readAll(f.p.file("in-use.txt")), inUseBefore);
        QVERIFY(f.p.dialogs.messages.empty());
    }

    // A file that cannot be written is not switched to: a message names it and says why, the
    // chooser stays open, and the file in use stays in use and as it was.
    void saveAsThatCannotWriteKeepsTheFileInUse()
    {
        InUse f;
        QTemporaryDir dir;
        const QString missing = dir.filePath("no such folder");
        setFields(f.app, "Work line ");
        const QByteArray inUseBefore = readAll(f.p.file("in-use.txt"));
        FakeChooserView chooser(missing, "work.txt");
        f.app.fieldsFileChoice.saveToChosenFile(chooser);

        QVERIFY(!chooser.hidden);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QVERIFY2(f.p.dialogs.messages[0].text.startsWith(
                     QString("Can't write the fields file %1/work.txt: ").arg(missing)),
                 qPrintable(f.p.dialogs.messages[0].text));
        QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::Exclamation);
        f.verifyStillInUse();
        QCOMPARE(readAll(f.p.file("in-use.txt")), inUseBefore);
        QVERIFY(!QFileInfo::exists(missing));
    }

    void traceGoldenLines_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("file");  // the chosen file's name
        QTest::addColumn<QString>("golden");
        QTest::newRow("select 0") << "select" << 0 << "good.txt"
                                  << "empty.txt";
        QTest::newRow("select 1") << "select" << 1 << "good.txt"
                                  << "select-1.txt";
        QTest::newRow("select 2") << "select" << 2 << "good.txt"
                                  << "select-2.txt";
        QTest::newRow("select 3") << "select" << 3 << "good.txt"
                                  << "select-3.txt";
        QTest::newRow("select 4") << "select" << 4 << "good.txt"
                                  << "select-4.txt";
        QTest::newRow("select refused 4") << "select" << 4 << "bad.txt"
                                          << "select-refused-4.txt";
        QTest::newRow("select missing 4") << "select" << 4 << "typo.txt"
                                          << "select-1.txt";
        QTest::newRow("select empty name 4") << "select" << 4 << ""
                                             << "select-1.txt";
        QTest::newRow("save as 0") << "saveAs" << 0 << "new.txt"
                                   << "empty.txt";
        QTest::newRow("save as 1") << "saveAs" << 1 << "new.txt"
                                   << "saveas-1.txt";
        QTest::newRow("save as 3") << "saveAs" << 3 << "new.txt"
                                   << "saveas-1.txt";
        QTest::newRow("save as 4") << "saveAs" << 4 << "new.txt"
                                   << "saveas-4.txt";
    }
    void traceGoldenLines()
    {
        QFETCH(QString, routine);
        QFETCH(int, level);
        QFETCH(QString, file);
        QFETCH(QString, golden);
        InUse f;
        writeAll(f.p.file("good.txt"), itemsFile(16));
        writeAll(f.p.file("bad.txt"), itemsFile(17));
        const TraceLevel which =
            routine == "select" ? TraceLevel::SelectFieldsForm : TraceLevel::SaveFieldsFileAsForm;
        f.app.trace.setLevel(which, int16_t(level));
        f.app.keyPreview(20);
        FakeChooserView chooser(f.p.programDir(), file);
        if (routine == "select")
            f.app.fieldsFileChoice.loadChosenFile(chooser);
        else
            f.app.fieldsFileChoice.saveToChosenFile(chooser);
        f.app.keyPreview(20);
        QCOMPARE_GOLDEN(readAll(f.p.file("debuglog.txt")), "fields", golden, f.p.programDir());
    }
};

QTEST_GUILESS_MAIN(FieldsFileChoiceTest)
#include "tst_fieldsfilechoice.moc"
