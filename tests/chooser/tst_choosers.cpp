/*
 * Tests the file choosers. It checks the table that describes each of the four chooser instances,
 * and how load picks a start folder, file name and file type from the stored settings. It checks
 * how takeChosenFile turns the list's folder and a typed text into a chosen directory and name, or
 * a refusal with or without a message. Finally, it checks that Choosers.ok runs only the routine
 * registered for an instance. Load tests write settings for a FakePlatform whose program directory
 * is a temporary folder tree, then build an Application on it. The chosenFile tests need no
 * Application: they pass a FakeChooserView and FakeDialogs to takeChosenFile and inspect both
 * afterwards.
 */
#include <QtTest>

#include "application/Application.h"
#include "chooser/ChooserInstances.h"
#include "chooser/ChooserView.h"
#include "chooser/Choosers.h"
#include "platform/DataDir.h"
#include "support/FakeChooser.h"
#include "support/FakePlatform.h"

using namespace wittlet;
using namespace wittlet::test;

// Registers ChooserId with Qt's meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(wittlet::ChooserId)

namespace {

// Collects each file type's caption in table order, for comparison with a data row.
QStringList typeCaptions(const ChooserInstance& instance)
{
    QStringList out;
    for (const ChooserFileType& type : instance.types) out << QString::fromLatin1(type.caption);
    return out;
}

// Collects each file type's pattern in table order, matched index for index with typeCaptions.
QStringList typePatterns(const ChooserInstance& instance)
{
    QStringList out;
    for (const ChooserFileType& type : instance.types) out << QString::fromLatin1(type.pattern);
    return out;
}

// A folder tree for the choosers to start in.
struct Folders {
    // The temporary folder is removed when the fixture is destroyed, so each test starts from the
    // same tree.
    QTemporaryDir dir;
    Folders()
    {
        // mkpath also creates mail, so this single call makes both mail and its hidden subfolder.
        QDir(dir.path()).mkpath("mail/.hidden");
        QDir(dir.path()).mkpath("sig");
        // Opening for writing creates the empty file; the temporary QFile closes it when it is
        // destroyed.
        QFile(dir.filePath("mail/sent.txt")).open(QIODevice::WriteOnly);
    }
    QString path(const QString& relative = QString()) const
    {
        // An empty relative path gives the fixture root itself.
        return relative.isEmpty() ? dir.path() : dir.filePath(relative);
    }
};

}  // namespace

class ChoosersTest : public QObject {
    Q_OBJECT

private slots:
    // One row per instance, checked field by field against chooserInstance. typeAtLoad is an index
    // into the types list; for example, 1 selects Text files for the signature chooser.
    void instanceTable_data()
    {
        QTest::addColumn<ChooserId>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<int>("typeAtLoad");

        const QStringList mailTypes{"All Files (*.*)", "Text files (*.txt)", "Doc files (*.doc)",
                                    "Doc files (*.rtf)"};
        // All Files uses the pattern * and not *.*, so names without a dot also match. An HTML
        // type below joins two patterns with ; in one string.
        const QStringList mailPatterns{"*", "*.txt", "*.doc", "*.rtf"};
        QTest::newRow("frmSigFile")
            << ChooserId::SigFile << "frmSigFile"
            << "Select your Email client's signature file" << QPoint(975, 2700) << "SigFile"
            << mailTypes + QStringList{"HTML files (*.htm;*.html)"}
            << mailPatterns + QStringList{"*.htm;*.html"} << 1;
        QTest::newRow("frmSentFile") << ChooserId::SentFile << "frmSentFile"
                                     << "Select your Email client's sent file" << QPoint(570, 3630)
                                     << "SentFile" << mailTypes << mailPatterns << 0;
        // Both fields-file choosers read the FieldsFile section but list their types in opposite
        // orders. Each selects Text files at load: index 0 here, index 1 for save-as.
        QTest::newRow("frmSelectFieldsFile")
            << ChooserId::SelectFieldsFile << "frmSelectFieldsFile"
            << "Select the fields file to use" << QPoint(810, 2550) << "FieldsFile"
            << QStringList{"Text files (*.txt)", "All Files (*.*)"} << QStringList{"*.txt", "*"}
            << 0;
        QTest::newRow("frmSaveFieldsFile")
            << ChooserId::SaveFieldsFile << "frmSaveFieldsFile"
            << "Save the fields file as:" << QPoint(1770, 2430) << "FieldsFile"
            << QStringList{"All Files (*.*)", "Text files (*.txt)"} << QStringList{"*", "*.txt"}
            << 1;
    }
    void instanceTable()
    {
        QFETCH(ChooserId, id);
        const ChooserInstance& instance = chooserInstance(id);
        QCOMPARE(instance.id, id);
        QTEST(QString::fromLatin1(instance.name), "name");
        QTEST(QString::fromLatin1(instance.caption), "caption");
        QTEST(QPoint(instance.left, instance.top), "position");
        QTEST(QString::fromLatin1(settingInfo(instance.pathSetting).section), "section");
        QTEST(typeCaptions(instance), "types");
        QTEST(typePatterns(instance), "patterns");
        QTEST(instance.typeAtLoad, "typeAtLoad");
    }

    void allFilesMatchesNamesWithoutADot()
    {
        const QString all =
            QString::fromLatin1(chooserInstance(ChooserId::SentFile).types[0].pattern);
        // A name with no dot, such as Sent, must still match All Files.
        QVERIFY(QDir::match(all, "Sent"));
        QVERIFY(QDir::match(all, "fields.dat"));
    }

    // The start of each instance from what the store holds.
    void load_data()
    {
        QTest::addColumn<ChooserId>("id");
        // Values are split on | and written before the Application is built; <dir> is replaced by
        // the fixture path first.
        QTest::addColumn<QStringList>("stored");  // section|key|value, "<dir>" for the fixture
        QTest::addColumn<QString>("directory");   // relative to the fixture; "<cwd>", "<home>"
        QTest::addColumn<QString>("fileName");

        const QStringList none;
        for (ChooserId id : {ChooserId::SigFile, ChooserId::SentFile, ChooserId::SelectFieldsFile,
                             ChooserId::SaveFieldsFile}) {
            const QString section =
                QString::fromLatin1(settingInfo(chooserInstance(id).pathSetting).section);
            const QString name = QString::fromLatin1(chooserInstance(id).name);
            // With nothing stored, every chooser starts in the current directory with no name.
            QTest::addRow("%s nothing stored", qPrintable(name)) << id << none << "<cwd>"
                                                                 << "";
            QTest::addRow("%s stored folder and name", qPrintable(name))
                << id << QStringList{section + "|Path|<dir>/mail/", section + "|Name|sent.txt"}
                << "mail"
                << "sent.txt";
            // A stored folder that no longer exists gives the home directory, but the stored name
            // is kept.
            QTest::addRow("%s folder gone", qPrintable(name))
                << id << QStringList{section + "|Path|<dir>/gone/", section + "|Name|x.txt"}
                << "<home>"
                << "x.txt";
            // A hidden folder is still used as the start folder.
            QTest::addRow("%s hidden folder", qPrintable(name))
                << id << QStringList{section + "|Path|<dir>/mail/.hidden/"} << "mail/.hidden"
                << "";
        }
        // The save-as chooser of a fields file beside the program starts beside the signature.
        QTest::newRow("save as: program dir, signature folder set")
            << ChooserId::SaveFieldsFile
            << QStringList{"FieldsFile|Path|<dir>/", "FieldsFile|Name|fields.dat",
                           "SigFile|Path|<dir>/sig/"}
            << "sig"
            << "fields.dat";
        // With no stored signature folder, save-as stays in the program directory; the empty
        // relative path means the fixture root.
        QTest::newRow("save as: program dir, no signature folder")
            << ChooserId::SaveFieldsFile
            << QStringList{"FieldsFile|Path|<dir>/", "FieldsFile|Name|fields.dat"} << ""
            << "fields.dat";
        // A fields folder other than the program directory is used as it is, even though a
        // signature folder is stored. No name was stored, so none is offered.
        QTest::newRow("save as: elsewhere, signature folder set")
            << ChooserId::SaveFieldsFile
            << QStringList{"FieldsFile|Path|<dir>/mail/", "SigFile|Path|<dir>/sig/"} << "mail"
            << "";
        // The select chooser ignores the signature folder and starts in the program directory.
        QTest::newRow("select: program dir, signature folder set")
            << ChooserId::SelectFieldsFile
            << QStringList{"FieldsFile|Path|<dir>/", "SigFile|Path|<dir>/sig/"} << ""
            << "";
    }
    void load()
    {
        QFETCH(ChooserId, id);
        QFETCH(QStringList, stored);
        QFETCH(QString, directory);
        QFETCH(QString, fileName);

        FakePlatform p;
        Folders folders;
        // The program directory is the fixture itself here.
        Platform platform = p.platform();
        // Making the fixture the program directory lets a stored FieldsFile path of <dir>/ count
        // as the program directory.
        platform.programDir = folders.path();
        for (const QString& entry : stored) {
            const QStringList parts = entry.split('|');
            QString value = parts[2];
            p.settings->WriteSetting(parts[0], parts[1], value.replace("<dir>", folders.path()));
        }
        Application app(platform);
        // The fields file in use is set after construction, so the test can see that load leaves
        // it unchanged.
        app.fields.gFieldsFilePath = "/fields/in/use/";
        app.fields.gFieldsFileName = "in-use.txt";

        const ChooserStart start = app.choosers.load(id);
        // <cwd> and <home> map to the current and home directories. Other values become cleaned
        // paths under the fixture, so the stored path's trailing slash does not affect the
        // comparison.
        const QString expected = directory == "<cwd>"    ? QDir::currentPath()
                                 : directory == "<home>" ? QDir::homePath()
                                                         : QDir::cleanPath(folders.path(directory));
        QCOMPARE(start.directory, expected);
        QCOMPARE(start.fileName, fileName);
        QCOMPARE(start.fileType, chooserInstance(id).typeAtLoad);

        // The mail-file choosers read the stored location into the variables that name the
        // file; the fields-file choosers leave the fields file in use alone.
        const QString section =
            QString::fromLatin1(settingInfo(chooserInstance(id).pathSetting).section);
        // Keys that were never stored read as "0", so the mail-file variables must equal either
        // the stored value or that default.
        const QString storedPath = p.settings->ReadSetting(section, "Path", "0");
        const QString storedName = p.settings->ReadSetting(section, "Name", "0");
        if (id == ChooserId::SigFile) {
            QCOMPARE(app.sig.gSigFilePath, storedPath);
            QCOMPARE(app.sig.gSigFileName, storedName);
        } else if (id == ChooserId::SentFile) {
            QCOMPARE(app.autoChange.gSentFilePath, storedPath);
            QCOMPARE(app.autoChange.gSentFileName, storedName);
        } else {
            // The fields-file choosers must leave the signature and sent paths at "0".
            QCOMPARE(app.sig.gSigFilePath, QString("0"));
            QCOMPARE(app.autoChange.gSentFilePath, QString("0"));
        }
        QCOMPARE(app.fields.gFieldsFilePath, QString("/fields/in/use/"));
        QCOMPARE(app.fields.gFieldsFileName, QString("in-use.txt"));
        // The load never writes the store.
        for (const QString& entry : stored) {
            // Each entry is read back and compared with the value written, with <dir> filled in
            // the same way.
            const QStringList parts = entry.split('|');
            QString value = parts[2];
            QCOMPARE(p.settings->ReadSetting(parts[0], parts[1], "0"),
                     value.replace("<dir>", folders.path()));
        }
    }

    // What every OK routine takes from its chooser.
    void chosenFile_data()
    {
        QTest::addColumn<QString>("list");   // the list's directory, relative to the fixture
        QTest::addColumn<QString>("typed");  // "<dir>" stands for the fixture
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("directory");  // the chosen directory, "<dir>" the fixture
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("listAfter");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<QString>("message");

        // A plain name in the list's folder: the directory gains a trailing separator, and the
        // list and box keep what they had.
        QTest::newRow("plain name") << "mail"
                                    << "sent.txt" << true << "<dir>/mail/"
                                    << "sent.txt"
                                    << "<dir>/mail"
                                    << "sent.txt"
                                    << "";
        // The typed name is kept with its spaces and case, not trimmed or changed.
        QTest::newRow("name kept as typed") << "mail"
                                            << " my sig .TXT " << true << "<dir>/mail/"
                                            << " my sig .TXT "
                                            << "<dir>/mail"
                                            << " my sig .TXT "
                                            << "";
        // A name with no file behind it is still accepted; nothing checks that the file exists.
        QTest::newRow("missing file accepted") << "sig"
                                               << "new.txt" << true << "<dir>/sig/"
                                               << "new.txt"
                                               << "<dir>/sig"
                                               << "new.txt"
                                               << "";
        // At the root the directory stays / with no doubled separator.
        QTest::newRow("list at the root") << "/"
                                          << "sig.txt" << true << "/"
                                          << "sig.txt"
                                          << "/"
                                          << "sig.txt"
                                          << "";
        // A list folder that already ends in / gets no second separator.
        QTest::newRow("list ending in a separator") << "mail/"
                                                    << "sent.txt" << true << "<dir>/mail/"
                                                    << "sent.txt"
                                                    << "<dir>/mail/"
                                                    << "sent.txt"
                                                    << "";
        // An empty name is refused with a message, and the list and box are left as they were.
        QTest::newRow("empty name") << "mail"
                                    << "" << false << ""
                                    << ""
                                    << "<dir>/mail"
                                    << ""
                                    << "You must first select a file!";
        // An absolute path moves the list to the file's folder and leaves only the name in the
        // box.
        QTest::newRow("absolute path of a file") << "sig"
                                                 << "<dir>/mail/sent.txt" << true << "<dir>/mail/"
                                                 << "sent.txt"
                                                 << "<dir>/mail"
                                                 << "sent.txt"
                                                 << "";
        QTest::newRow("absolute path into a hidden folder")
            << "sig"
            << "<dir>/mail/.hidden/.signature" << true << "<dir>/mail/.hidden/"
            << ".signature"
            << "<dir>/mail/.hidden"
            << ".signature"
            << "";
        // A typed folder is not a choice: the list opens it, the box is emptied, and no message is
        // shown.
        QTest::newRow("absolute path of a folder") << "sig"
                                                   << "<dir>/mail/.hidden" << false << ""
                                                   << ""
                                                   << "<dir>/mail/.hidden"
                                                   << ""
                                                   << "";
        // A relative path is resolved against the list's folder; here mail/../sig gives sig.
        QTest::newRow("relative path") << "mail"
                                       << "../sig/new.txt" << true << "<dir>/sig/"
                                       << "new.txt"
                                       << "<dir>/sig"
                                       << "new.txt"
                                       << "";
        // The name of a folder in the list acts like its absolute path: the list opens it and the
        // box is emptied.
        QTest::newRow("name of a folder in the list") << "mail"
                                                      << ".hidden" << false << ""
                                                      << ""
                                                      << "<dir>/mail/.hidden"
                                                      << ""
                                                      << "";
        // .. moves the list up to the fixture root without choosing anything.
        QTest::newRow("parent") << "mail"
                                << ".." << false << ""
                                << ""
                                << "<dir>"
                                << ""
                                << "";
        // A path into a missing folder is refused with a message naming that folder. The list
        // stays where it was and the box keeps the typed path.
        QTest::newRow("missing folder") << "mail"
                                        << "<dir>/gone/sig.txt" << false << ""
                                        << ""
                                        << "<dir>/mail"
                                        << "<dir>/gone/sig.txt"
                                        << "The folder <dir>/gone does not exist.";
        // A trailing separator after a file name makes the whole path a folder, which does not
        // exist; the message names it without the separator.
        QTest::newRow("path ending in a separator, not a folder")
            << "mail"
            << "<dir>/mail/sent.txt/" << false << ""
            << ""
            << "<dir>/mail"
            << "<dir>/mail/sent.txt/"
            << "The folder <dir>/mail/sent.txt does not exist.";
    }
    void chosenFile()
    {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(bool, chosen);
        QFETCH(QString, directory);
        QFETCH(QString, name);
        QFETCH(QString, listAfter);
        QFETCH(QString, boxAfter);
        QFETCH(QString, message);
        Folders folders;
        // Replaces <dir> with the fixture path, for both the typed text and the expected results.
        auto fill = [&](QString text) { return text.replace("<dir>", folders.path()); };

        FakeDialogs dialogs;
        // A list value that starts with / is taken as absolute; any other value is placed under
        // the fixture.
        FakeChooserView view(list.startsWith('/') ? list : folders.path() + "/" + list,
                             fill(typed));
        const std::optional<ChosenFile> result = takeChosenFile(view, dialogs);
        QCOMPARE(result.has_value(), chosen);
        if (chosen) {
            QCOMPARE(result->directory, fill(directory));
            QCOMPARE(result->name, name);
            // path() is the directory followed by the name, so the directory must carry its
            // trailing separator.
            QCOMPARE(result->path(), fill(directory) + name);
        }
        // Both sides are cleaned, so a trailing separator does not decide the comparison, as in
        // the row whose list ends in /.
        QCOMPARE(QDir::cleanPath(view.directory), QDir::cleanPath(fill(listAfter)));
        QCOMPARE(view.name, fill(boxAfter));
        QVERIFY(!view.hidden);  // hiding is the OK routine's own step
        if (message.isEmpty()) {
            QCOMPARE(dialogs.messages.size(), size_t(0));
        } else {
            QCOMPARE(dialogs.messages.size(), size_t(1));
            QCOMPARE(dialogs.messages[0].text, fill(message));
            QCOMPARE(dialogs.messages[0].title, QString());  // the application's title
        }
    }

    // The empty-name message uses MsgStyle::OkOnly.
    void emptyNameMessageHasNoIconAndOkOnly()
    {
        FakeDialogs dialogs;
        FakeChooserView view("/", "");
        QVERIFY(!takeChosenFile(view, dialogs));
        QCOMPARE(dialogs.messages.size(), size_t(1));
        QCOMPARE(dialogs.messages[0].style, MsgStyle::OkOnly);
    }

    // A leading ~ stands for the home directory. The chosen directory gets a trailing separator,
    // while the list is set to the home path without one.
    void homeByTilde()
    {
        FakeDialogs dialogs;
        FakeChooserView view("/", "~/.signature");
        const auto result = takeChosenFile(view, dialogs);
        QVERIFY(result);
        QCOMPARE(result->directory, withTrailingSeparator(QDir::homePath()));
        QCOMPARE(result->name, QString(".signature"));
        QCOMPARE(view.directory, QDir::homePath());
    }

    void okRunsTheOwnersRoutineOnly()
    {
        // The Application registers its own routines, and these are compared with a Choosers built
        // without any.
        FakePlatform p;
        Application app(p.platform());
        const QString fieldsFileInUse = app.fields.gFieldsFileName;
        FakeChooserView view("/", "x.txt");
        // An instance without a registered routine: OK does nothing.
        Choosers bare(*p.settings, p.programDir());
        // A Choosers built only on the settings and program directory has no routine for SentFile,
        // so ok neither hides the view nor shows a message.
        QVERIFY(!bare.hasOkRoutine(ChooserId::SentFile));
        bare.ok(ChooserId::SentFile, view);
        QVERIFY(!view.hidden);
        QVERIFY(p.dialogs.messages.empty());
        QVERIFY(app.choosers.hasOkRoutine(ChooserId::SigFile));
        // The SigFile routine hides the view and takes the typed name as the signature file name,
        // leaving the fields file name alone.
        app.choosers.ok(ChooserId::SigFile, view);
        QVERIFY(view.hidden);
        QCOMPARE(app.sig.gSigFileName, QString("x.txt"));
        QCOMPARE(app.fields.gFieldsFileName, fieldsFileInUse);
    }
};

QTEST_GUILESS_MAIN(ChoosersTest)

#include "tst_choosers.moc"
