/*
 * Tests the two routines of the fields-file chooser, loadChosenFile and saveToChosenFile, on a
 * FakePlatform, answering each through a FakeChooserView that holds a folder and a typed name. The
 * helpers build files by item count (itemsFile), fill the sixteen fields in memory (setFields) and
 * give the bytes those fields should be saved as (fieldsBytes). InUse sets up an application whose
 * file in use is named alike in its variables and in the settings, and Kept adds the files that
 * Save As must leave alone. Each test runs one routine, then checks whether the chooser hid, which
 * messages were shown, the file named in both places, and the bytes on disk.
 */
#include <QtTest>
#include <map>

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
    // Worked example: itemsFile(3) gives "\"1\",\"Field, text 1\"\r\n\"1\"\r\n", two lines holding
    // three items in all.
    QByteArray bytes;
    // i is the index of the first item on the line, so 33 items at two a line make 17 lines, the
    // last holding one.
    for (int i = 0; i < items; i += perLine) {
        QStringList values;
        // qMin stops the last line at the total, so the file holds exactly `items` items.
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
    // Fields are numbered from 1 to 16, the order in which fieldsBytes writes them.
    for (int n = 1; n <= 16; ++n) {
        app.fields.enabled(n) = "1";
        app.fields.text(n) = prefix + QString::number(n);
    }
    // This quip flag becomes the seventeenth line, "\"1\"", in fieldsBytes.
    app.fields.gQuipEnabled = "1";
}

// The fields file that setFields' fields make, written out by hand.
QByteArray fieldsBytes(const QString& prefix)
{
    QByteArray bytes;
    for (int n = 1; n <= 16; ++n)
        bytes += "\"1\",\"" + prefix.toLatin1() + QByteArray::number(n) + "\"\r\n";
    // Sixteen lines of two items plus the quip line make 33 items, the count that the selection
    // tests accept.
    return bytes + "\"1\"\r\n";
}

// An application whose fields file in use is "in-use.txt" in the program directory, as the
// settings name it.
struct InUse {
    // p is declared before app, so it is built first and app can be constructed from p.platform().
    FakePlatform p;
    Application app{p.platform()};
    InUse()
    {
        // The folder is kept with its trailing slash, and every comparison below expects that
        // form.
        app.fields.gFieldsFilePath = p.programDir() + "/";
        app.fields.gFieldsFileName = "in-use.txt";
        // Writing the settings as well lets tests tell a change to the variables apart from a
        // change to what is stored.
        p.settings->WriteSetting("FieldsFile", "Path", app.fields.gFieldsFilePath);
        p.settings->WriteSetting("FieldsFile", "Name", app.fields.gFieldsFileName);
        // 33 items, which the select tests accept, so the file in use counts as valid.
        writeAll(p.file("in-use.txt"), itemsFile(33));
    }
    // "0" is what the read returns when the key is missing, so a lost setting fails the comparison
    // instead of matching.
    QString storedPath() const { return p.settings->ReadSetting("FieldsFile", "Path", "0"); }
    QString storedName() const { return p.settings->ReadSetting("FieldsFile", "Name", "0"); }
    // Checks both the variables and the stored settings, since a routine could change one without
    // the other.
    void verifyStillInUse() const
    {
        QCOMPARE(app.fields.gFieldsFilePath, p.programDir() + "/");
        QCOMPARE(app.fields.gFieldsFileName, QString("in-use.txt"));
        QCOMPARE(storedPath(), p.programDir() + "/");
        QCOMPARE(storedName(), QString("in-use.txt"));
    }
};

// InUse's program directory with the files that Save As must never write over (the quip
// collection, the saved settings, the trace, a first signature, an added one with a fields file
// of its own, a sent-mail file) and another fields file beside the sent mail. The program
// directory is also reached through a link to it.
struct Kept : InUse {
    // The link is made outside the program directory, so files() does not walk the same files
    // twice through it.
    QTemporaryDir elsewhere;
    QString linked() const { return elsewhere.filePath("linked"); }
    // Returns false if any file, the link, the added signature or the settings file could not be
    // made, so the test stops before it compares snapshots.
    bool make()
    {
        QDir(p.programDir()).mkpath("Mail");
        QDir(p.programDir()).mkpath("Other");
        // The && chain stops at the first write that fails, and made is false from then on.
        bool made = writeAll(p.file("quip.dat"), quipRecords({"one", "two"})) &&
                    writeAll(p.file("debuglog.txt"), "a trace kept\r\n") &&
                    writeAll(p.file("sig.txt"), "-- \nFirst signature\n") &&
                    writeAll(p.file("Other/added.htm"), "<p>Added signature</p>\n") &&
                    writeAll(p.file("Other/own.dat"), itemsFile(33)) &&
                    writeAll(p.file("Mail/Sent"), "From someone\n") &&
                    writeAll(p.file("Mail/home.dat"), itemsFile(16)) &&
                    QFile::link(p.programDir(), linked());
        // The platform is told which file is the first signature, and the sig variables below name
        // the same file.
        p.defineSignatureFile("sig.txt");
        app.sig.gSigFilePath = p.programDir() + "/";
        app.sig.gSigFileName = "sig.txt";
        // The sent-mail folder also holds home.dat, a fields file that Save As must still accept.
        app.autoChange.gSentFilePath = p.file("Mail") + "/";
        app.autoChange.gSentFileName = "Sent";
        p.settings->WriteSetting("SentFile", "Path", app.autoChange.gSentFilePath);
        p.settings->WriteSetting("SentFile", "Name", app.autoChange.gSentFileName);
        // Saves the settings with the added signature in them.
        made = made && !app.addSignature(p.file("Other/added.htm"), p.file("Other/own.dat"));
        // The settings file must exist on disk, so files() includes it in the snapshot taken
        // before the save.
        return made && QFileInfo::exists(p.settings->fileName());
    }
    // Every file under the program directory with its bytes.
    std::map<QString, QByteArray> files() const
    {
        // Keys are absolute paths from the iterator, so a path built with QDir::cleanPath from the
        // program directory can be looked up or erased.
        std::map<QString, QByteArray> all;
        // Hidden and System add files that a plain Files filter would skip, and Subdirectories
        // reaches Mail and Other.
        QDirIterator it(p.programDir(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            all[path] = readAll(path);
        }
        return all;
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
        // The accepted counts are 33 (current format) and 16 (old format), however the items are
        // spread over lines.
        QTest::newRow("current format") << itemsFile(33) << 33;
        QTest::newRow("old format") << itemsFile(16) << 16;
        QTest::newRow("16 items, one a line") << itemsFile(16, 1) << 16;
        QTest::newRow("33 items, three a line") << itemsFile(33, 3) << 33;
        // Each repeat holds four items ("1,a" and "  0,b", blank line between), so eight repeats
        // give 32, and the final "1" makes 33. Blank lines and leading spaces are not counted.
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

        // A hidden chooser means the choice was taken.
        QVERIFY(chooser.hidden);
        QVERIFY(f.p.dialogs.messages.empty());
        // LineNo holds the item count of the chosen file.
        QCOMPARE(f.app.fields.LineNo, int16_t(count));
        QCOMPARE(f.app.fields.gFieldsFilePath, other.path() + "/");
        QCOMPARE(f.app.fields.gFieldsFileName, QString("home.txt"));
        QCOMPARE(f.storedPath(), other.path() + "/");
        QCOMPARE(f.storedName(), QString("home.txt"));
        // The file is only counted: it is read by the reload, and stays as it was.
        QCOMPARE(readAll(other.filePath("home.txt")), bytes);
        // The same free number after the call means the file was opened and closed again, or never
        // opened.
        QCOMPARE(f.app.fileNumbers.next(), freeNumber);
    }

    // Choosing the file already in use is accepted and leaves the variables and the settings as
    // they were.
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
        // Every count but 16 and 33 is refused, including 32 and 34, one either side of the
        // current format.
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("8 items") << itemsFile(8) << 8;
        QTest::newRow("17 items") << itemsFile(17) << 17;
        QTest::newRow("32 items") << itemsFile(32) << 32;
        QTest::newRow("34 items") << itemsFile(34) << 34;
        // 16 lines of two plus one more line of two: 17 lines, as in the current format, but 34
        // items. The item count decides the refusal.
        QTest::newRow("17 lines, one extra item") << itemsFile(32) + "\"1\",\"extra\"\r\n" << 34;
        QTest::newRow("a text") << QByteArray("Dear all,\r\nsee you soon\r\n") << 2;
        // A thousand items on one unbroken line.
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

        // The chooser stays open with the typed name, so the user can pick again.
        QVERIFY(!chooser.hidden);
        QCOMPARE(chooser.name, QString("other.txt"));
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages[0].text,
                 QString("File selected is not a valid fields file!"));
        QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::OkOnly);
        QCOMPARE(f.p.dialogs.messages[0].title, QString());
        // After a refusal LineNo still holds the count taken from the refused file.
        QCOMPARE(f.app.fields.LineNo, int16_t(count));
        f.verifyStillInUse();
    }

    void selectMissingFile()
    {
        InUse f;
        // As in selectAcceptsFieldsFiles, this shows that a failed open leaves no file number in
        // use.
        const int16_t freeNumber = f.app.fileNumbers.next();
        FakeChooserView chooser(f.p.programDir(), "typo.txt");
        f.app.fieldsFileChoice.loadChosenFile(chooser);
        QVERIFY(!chooser.hidden);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        // The message joins the chooser's folder and the typed name with a slash.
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
        // An empty permission set takes away read permission from everyone.
        QFile::setPermissions(f.p.file("locked.txt"), QFileDevice::Permissions());
        QFile probe(f.p.file("locked.txt"));
        // A user who can still open the file, such as root, would get past the read, so the test
        // has nothing to check.
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("This user reads files without read permission (root); nothing to test here.");
        FakeChooserView chooser(f.p.programDir(), "locked.txt");
        f.app.fieldsFileChoice.loadChosenFile(chooser);
        QVERIFY(!chooser.hidden);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        // Only the start is compared, as the reason that follows comes from the system.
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
    // Both routines refuse an empty name the same way, with one message and the chooser left open.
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
        // QByteArray() is null, while "" would be an empty file, so isNull marks the rows with no
        // file there before.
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
        // The existing file is written first, to check that Save As replaces it.
        if (!existing.isNull()) writeAll(path + typed, existing);
        setFields(f.app, "Work line ");
        // Read before Save As, to show afterwards that the old file in use was not written.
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
        // Exactly one file in the folder: the save leaves no temporary or backup file beside it.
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
        // A folder that is never created, so the write must fail.
        const QString missing = dir.filePath("no such folder");
        setFields(f.app, "Work line ");
        const QByteArray inUseBefore = readAll(f.p.file("in-use.txt"));
        FakeChooserView chooser(missing, "work.txt");
        f.app.fieldsFileChoice.saveToChosenFile(chooser);

        QVERIFY(!chooser.hidden);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        // QVERIFY2 prints the whole message if the prefix does not match; the rest of the text
        // comes from the system.
        QVERIFY2(f.p.dialogs.messages[0].text.startsWith(
                     QString("Can't write the fields file %1/work.txt: ").arg(missing)),
                 qPrintable(f.p.dialogs.messages[0].text));
        QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::Exclamation);
        f.verifyStillInUse();
        QCOMPARE(readAll(f.p.file("in-use.txt")), inUseBefore);
        // The failed save must not create the missing folder.
        QVERIFY(!QFileInfo::exists(missing));
    }

    // Save As replaces the chosen file at once, so it never takes a file the program keeps or
    // reads itself, a signature or the sent mail: a message names the file and why, the chooser
    // stays open, the fields file in use stays in use, and not one file changes. Another fields
    // file, or a new name, is what Save As is for.
    void saveAsRefusesWhatIsNoFieldsFile_data()
    {
        QTest::addColumn<QString>(
            "directory");  // <dir>: the program directory, <linked>: a link to it
        QTest::addColumn<QString>("name");
        // An empty reason marks a row where Save As is expected to write the file.
        QTest::addColumn<QString>("reason");  // after the file's path; empty: written
        const QString own =
            " is %1, a file Wittlet keeps or reads itself; it cannot be a fields file.";
        QTest::newRow("quip.dat") << "<dir>"
                                  << "quip.dat" << own.arg("the quip collection");
        // "<dir>/Mail/.." names the program directory by another route, so the refusal cannot rest
        // on the spelling of the path.
        QTest::newRow("quip.dat spelt otherwise") << "<dir>/Mail/.."
                                                  << "quip.dat" << own.arg("the quip collection");
        // The link leads to the program directory, so quip.dat is refused here as well.
        QTest::newRow("quip.dat through a linked folder")
            << "<linked>"
            << "quip.dat" << own.arg("the quip collection");
        QTest::newRow("the settings") << "<dir>"
                                      << "settings.ini" << own.arg("the settings file");
        QTest::newRow("the trace") << "<dir>"
                                   << "debuglog.txt" << own.arg("the trace");
        QTest::newRow("the lock, not there") << "<dir>"
                                             << "wittlet.lock" << own.arg("the lock");
        QTest::newRow("the first signature") << "<dir>"
                                             << "sig.txt"
                                             << " is a signature file; it cannot be a fields file.";
        QTest::newRow("an added signature") << "<dir>/Other"
                                            << "added.htm"
                                            << " is a signature file; it cannot be a fields file.";
        QTest::newRow("the sent-mail file")
            << "<dir>/Mail"
            << "Sent"
            << " is the sent-mail file; it cannot be a fields file.";
        // The remaining rows are written: a new name, and three fields files, the one in use among
        // them.
        QTest::newRow("a new name") << "<dir>/Other"
                                    << "new.dat"
                                    << "";
        QTest::newRow("a fields file beside the sent mail") << "<dir>/Mail"
                                                            << "home.dat"
                                                            << "";
        QTest::newRow("an added signature's fields file") << "<dir>/Other"
                                                          << "own.dat"
                                                          << "";
        QTest::newRow("the fields file in use") << "<dir>"
                                                << "in-use.txt"
                                                << "";
    }
    void saveAsRefusesWhatIsNoFieldsFile()
    {
        QFETCH(QString, directory);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        Kept f;
        // Stops the row at once if the setup failed, before any snapshot is compared.
        QVERIFY(f.make());
        // Exactly one added signature, the one whose fields file is own.dat.
        QCOMPARE(f.app.signatureList.added().size(), size_t(1));
        setFields(f.app, "Work line ");
        // Swaps the placeholders for real paths, so the chooser gets the spelling the row is
        // about.
        directory.replace("<dir>", f.p.programDir()).replace("<linked>", f.linked());
        // cleanPath collapses "Mail/..", so chosen equals the iterator's key for the same file and
        // the path that the message names.
        const QString chosen = QDir::cleanPath(directory + "/" + name);
        // Snapshot taken after setFields and before the call, so any change comes from Save As
        // alone.
        const auto before = f.files();

        FakeChooserView chooser(directory, name);
        f.app.fieldsFileChoice.saveToChosenFile(chooser);

        auto after = f.files();
        if (reason.isEmpty()) {
            QVERIFY(chooser.hidden);
            QVERIFY(f.p.dialogs.messages.empty());
            // filePath() is expected to join directory and name as given, without cleaning them.
            QCOMPARE(f.app.fields.filePath(), directory + "/" + name);
            QCOMPARE(readAll(chosen), fieldsBytes("Work line "));
            // Only the chosen file and the settings that name it have changed.
            after.erase(chosen);
            after.erase(f.p.settings->fileName());
            auto untouched = before;
            untouched.erase(chosen);
            untouched.erase(f.p.settings->fileName());
            QVERIFY(after == untouched);
            return;
        }
        QVERIFY(!chooser.hidden);
        QCOMPARE(chooser.name, name);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        // The message starts with the cleaned path in native separators, followed by the row's
        // reason.
        QCOMPARE(f.p.dialogs.messages[0].text, QDir::toNativeSeparators(chosen) + reason);
        QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::Exclamation);
        f.verifyStillInUse();
        // Byte for byte, every file there stands as it was (the fields file in use too), and
        // none has come or gone.
        QCOMPARE(after.size(), before.size());
        for (const auto& [path, bytes] : before) {
            QVERIFY2(after.count(path), qPrintable(path + " is gone"));
            QVERIFY2(after.at(path) == bytes, qPrintable(path + " has changed"));
        }
        // Even the refused lock name must not turn into a file.
        QVERIFY(!QFileInfo::exists(f.p.file("wittlet.lock")));
    }

    void traceGoldenLines_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("file");  // the chosen file's name
        QTest::addColumn<QString>("golden");
        // Level 0 matches empty.txt, so with tracing at 0 the routines write no trace lines.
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
        // The missing file and the empty name at level 4 share select-1.txt.
        QTest::newRow("select missing 4") << "select" << 4 << "typo.txt"
                                          << "select-1.txt";
        QTest::newRow("select empty name 4") << "select" << 4 << ""
                                             << "select-1.txt";
        QTest::newRow("save as 0") << "saveAs" << 0 << "new.txt"
                                   << "empty.txt";
        QTest::newRow("save as 1") << "saveAs" << 1 << "new.txt"
                                   << "saveas-1.txt";
        // Save As at level 3 shares saveas-1.txt with level 1.
        QTest::newRow("save as 3") << "saveAs" << 3 << "new.txt"
                                   << "saveas-1.txt";
        QTest::newRow("save as 4") << "saveAs" << 4 << "new.txt"
                                   << "saveas-4.txt";
        // A refusal at level 1 shares saveas-1.txt; the golden with the refusal in it is used from
        // level 2.
        QTest::newRow("save as refused 1") << "saveAs" << 1 << "quip.dat"
                                           << "saveas-1.txt";
        QTest::newRow("save as refused 2") << "saveAs" << 2 << "quip.dat"
                                           << "saveas-refused-2.txt";
    }
    void traceGoldenLines()
    {
        QFETCH(QString, routine);
        QFETCH(int, level);
        QFETCH(QString, file);
        QFETCH(QString, golden);
        InUse f;
        // 16 items is accepted and 17 refused, the split the good and bad rows need.
        writeAll(f.p.file("good.txt"), itemsFile(16));
        writeAll(f.p.file("bad.txt"), itemsFile(17));
        // Each routine traces under its own TraceLevel, so only the level of the routine under
        // test is set.
        const TraceLevel which =
            routine == "select" ? TraceLevel::SelectFieldsForm : TraceLevel::SaveFieldsFileAsForm;
        f.app.trace.setLevel(which, int16_t(level));
        // keyPreview(20) comes on both sides of the routine, and the log is read only after the
        // second call.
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

// Builds a main that runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(FieldsFileChoiceTest)
#include "tst_fieldsfilechoice.moc"
