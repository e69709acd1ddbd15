// The two File-menu commands that change the fields file, followed from the menu to the disk:
// "Select Fields File" (save, wait for the chooser, reload) and "Save Fields File As" (a new
// location that the next save writes to). The chooser is answered through its OK routine and the
// fake dialogs' visibility; tmrShowFields is ticked through its timeout signal.

#include <QtTest>
#include <memory>

#include "FieldsTestSupport.h"
#include "support/FakeChooser.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

constexpr ChooserId kSelect = ChooserId::SelectFieldsFile;
constexpr ChooserId kSaveAs = ChooserId::SaveFieldsFile;

// Field N enabled when N is odd.
QStringList alternating()
{
    QStringList flags;
    for (int n = 1; n <= 16; ++n) flags << (n % 2 ? QStringLiteral("1") : QStringLiteral("0"));
    return flags;
}

// The fields file in use when the program starts: fields.dat in the program directory.
const QStringList kInUseFlags = alternating();
const QStringList kInUseTexts = numbered("W", 16);
QByteArray inUseFile()
{
    return currentFormat(kInUseFlags, kInUseTexts, "1");
}

// An old-format file: eight lines of "flag","text".
const QStringList kOldFlags{"1", "0", "1", "1", "0", "1", "0", "1"};
QByteArray oldFormatFile()
{
    QStringList lines;
    for (int n = 1; n <= 8; ++n)
        lines << QStringLiteral("\"%1\",\"H%2\"").arg(kOldFlags[n - 1]).arg(n);
    return cp1252Lines(lines);
}
// The same fields once converted: old fields 5 to 8 become fields 9 to 12; 5 to 8 and 13 to 16
// are empty and off; the quip is on.
QStringList convertedFlags()
{
    return QStringList{"1", "0", "1", "1", "0", "0", "0", "0",
                       "0", "1", "0", "1", "0", "0", "0", "0"};
}
QStringList convertedTexts()
{
    return QStringList{"H1", "H2", "H3", "H4", "", "", "", "",
                       "H5", "H6", "H7", "H8", "", "", "", ""};
}

// Another fields file in the current format.
const QStringList kHomeFlags = repeated("1", 16);
const QStringList kHomeTexts = numbered("Home, line ", 16);
QByteArray homeFile()
{
    return currentFormat(kHomeFlags, kHomeTexts, "0");
}

QStringList with(QStringList list, int n, const QString& value)
{
    list[n - 1] = value;
    return list;
}

// A running program: quip.dat with three quips, fields.dat in use, the signature file defined,
// and a second folder where the user keeps other fields files.
struct Flow {
    FakePlatform p;
    QTemporaryDir other;
    std::unique_ptr<Application> app;

    Flow()
    {
        p.defineSignatureFile();
        writeAll(p.file("quip.dat"), quipRecords({"one", "two", "three"}));
        writeAll(inUse(), inUseFile());
        app = std::make_unique<Application>(p.platform());
        app->startUp();
    }

    QString inUse() const { return p.file("fields.dat"); }
    QString inUseDirectory() const { return p.programDir() + "/"; }
    QString otherDirectory() const { return other.path() + "/"; }
    QString stored(const char* key) const
    {
        return p.settings->ReadSetting("FieldsFile", key, "0");
    }
    QByteArray quipRecord(int record) const
    {
        return readAll(p.file("quip.dat")).mid((record - 1) * 250, 250);
    }

    bool trigger(Command command) { return app->commands.trigger(command); }
    // OK in the chooser with this folder and name; a chooser that its OK hid is no longer
    // visible.
    FakeChooserView ok(ChooserId id, const QString& directory, const QString& name)
    {
        FakeChooserView view(directory, name);
        app->choosers.ok(id, view);
        if (view.hidden) p.dialogs.setChooserVisible(id, false);
        return view;
    }
    void cancel(ChooserId id) { p.dialogs.setChooserVisible(id, false); }
    void tick() { QVERIFY(QMetaObject::invokeMethod(&app->tmrShowFields, "timeout")); }

    // The fields in memory and all four views of every row in the window.
    void verifyFields(const QStringList& flags, const QStringList& texts, const QString& quip)
    {
        const FieldRows& rows = app->fieldRows;
        for (int n = 1; n <= 16; ++n) {
            const bool on = flags[n - 1] == "1";
            QCOMPARE(app->fields.enabled(n), flags[n - 1]);
            QCOMPARE(app->fields.text(n), texts[n - 1]);
            QCOMPARE(rows.text(n), texts[n - 1]);
            QCOMPARE(rows.checked(n), on);
            QCOMPARE(rows.menuMark(n), on);
            QCOMPARE(rows.colour(n), on ? TextColour::Black : TextColour::Grey);
        }
        QCOMPARE(app->fields.gQuipEnabled, quip);
        QCOMPARE(rows.checked(FieldRows::kQuipRow), quip == "1");
        QCOMPARE(rows.menuMark(FieldRows::kQuipRow), quip == "1");
    }

    // quip.dat is open, and its number is the only file number in use.
    void verifyQuipFileOpenOnce()
    {
        QVERIFY(app->quips.isOpen());
        QVERIFY(app->quips.gFileNum > 0);
        for (int16_t n = 1; n <= 32; ++n)
            QCOMPARE(app->fileNumbers.inUse(n), n == app->quips.gFileNum);
    }
    void verifyNoFileOpen()
    {
        QVERIFY(!app->quips.isOpen());
        for (int16_t n = 1; n <= 32; ++n) QVERIFY(!app->fileNumbers.inUse(n));
    }

    // Both the variables and the settings name this file.
    void verifyFieldsFile(const QString& directory, const QString& name)
    {
        QCOMPARE(app->fields.gFieldsFilePath, directory);
        QCOMPARE(app->fields.gFieldsFileName, name);
        QCOMPARE(stored("Path"), directory);
        QCOMPARE(stored("Name"), name);
    }

    // What the next start of the program reads.
    void verifyNextStartReads(const QString& directory, const QString& name,
                              const QStringList& flags, const QStringList& texts,
                              const QString& quip)
    {
        Application next(p.platform());
        next.startUp();
        QCOMPARE(next.fields.gFieldsFilePath, directory);
        QCOMPARE(next.fields.gFieldsFileName, name);
        for (int n = 1; n <= 16; ++n) {
            QCOMPARE(next.fields.text(n), texts[n - 1]);
            QCOMPARE(next.fields.enabled(n), flags[n - 1]);
        }
        QCOMPARE(next.fields.gQuipEnabled, quip);
    }
};

}  // namespace

class FieldsFlowsTest : public QObject {
    Q_OBJECT

private slots:
    void selectFieldsFileSavesThenWaitsForTheChooser()
    {
        Flow f;
        f.verifyQuipFileOpenOnce();
        f.app->quipBox.setText("edited one");
        f.app->fieldRows.setText(2, "typed before");
        f.app->commands.trigger(Command::mnuOptions_Field1);  // field 1 off

        QVERIFY(f.trigger(Command::mnuFile_SelectFile));

        // The record and the fields are saved, the quip file closed, the chooser up, modeless.
        QCOMPARE(f.quipRecord(1), quipRecords({"edited one"}));
        QCOMPARE(readAll(f.inUse()), currentFormat(with(kInUseFlags, 1, "0"),
                                                   with(kInUseTexts, 2, "typed before"), "1"));
        f.verifyNoFileOpen();
        QCOMPARE(f.p.dialogs.modelessShown, std::vector<ChooserId>{kSelect});
        QVERIFY(f.p.dialogs.modalShown.empty());
        QVERIFY(f.p.dialogs.isChooserVisible(kSelect));
        QVERIFY(f.app->tmrShowFields.isActive());
        QCOMPARE(f.app->tmrShowFields.interval(), 1000);
        QVERIFY(f.p.dialogs.messages.empty());

        // However long the chooser stays open, nothing is reloaded.
        f.app->fieldRows.setText(3, "typed while open");
        for (int i = 0; i < 100; ++i) f.tick();
        QVERIFY(f.app->tmrShowFields.isActive());
        QCOMPARE(f.app->fields.text(3), QString("typed while open"));
        QVERIFY(!f.app->quips.isOpen());
        f.verifyFieldsFile(f.inUseDirectory(), "fields.dat");
    }

    void okOnAFieldsFileLoadsItAtTheNextTick_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("lineNo");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("quip");
        QTest::newRow("old format, converted")
            << oldFormatFile() << 8 << convertedFlags() << convertedTexts() << "1";
        QTest::newRow("current format") << homeFile() << 17 << kHomeFlags << kHomeTexts << "0";
    }
    void okOnAFieldsFileLoadsItAtTheNextTick()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, lineNo);
        QFETCH(QStringList, flags);
        QFETCH(QStringList, texts);
        QFETCH(QString, quip);
        Flow f;
        const QString chosen = f.other.filePath("home.txt");
        QVERIFY(writeAll(chosen, file));
        QVERIFY(f.trigger(Command::mnuFile_SelectFile));
        const QByteArray inUseSaved = readAll(f.inUse());

        const FakeChooserView view = f.ok(kSelect, f.other.path(), "home.txt");
        QVERIFY(view.hidden);
        QVERIFY(f.p.dialogs.messages.empty());
        f.verifyFieldsFile(f.otherDirectory(), "home.txt");
        // The file is only counted by OK: the fields change at the reload.
        QCOMPARE(f.app->fields.text(1), QString("W1"));
        QVERIFY(f.app->tmrShowFields.isActive());

        f.tick();
        QVERIFY(!f.app->tmrShowFields.isActive());
        QCOMPARE(f.app->fields.LineNo, int16_t(lineNo));
        f.verifyFields(flags, texts, quip);
        f.verifyQuipFileOpenOnce();
        QCOMPARE(f.app->quips.gLastRecord, 3);
        // On disk the file stays as it was until the next SaveFields.
        QCOMPARE(readAll(chosen), file);
        // A stray tick loads the same file again.
        f.tick();
        f.verifyFields(flags, texts, quip);

        f.app->ShutDown();
        QCOMPARE(readAll(chosen), currentFormat(flags, texts, quip));
        QCOMPARE(readAll(f.inUse()), inUseSaved);  // the file left is not touched again
        f.verifyNextStartReads(f.otherDirectory(), "home.txt", flags, texts, quip);
    }

    // With troubleshooting on: the routines run in the order of the flow, and the trace keeps
    // its own file number beside the quip file's.
    void selectFieldsFileTraced()
    {
        Flow f;
        QVERIFY(writeAll(f.other.filePath("home.txt"), homeFile()));
        for (TraceLevel level :
             {TraceLevel::SaveFields, TraceLevel::SelectFieldsForm, TraceLevel::GetFields,
              TraceLevel::ShowFields, TraceLevel::OpenQuip})
            f.app->trace.setLevel(level, 1);
        f.app->keyPreview(20);
        QVERIFY(f.app->trace.gTroubleshoot);
        const int16_t log = f.app->trace.gLogFileNum;
        QVERIFY(f.app->fileNumbers.inUse(log));

        QVERIFY(f.trigger(Command::mnuFile_SelectFile));
        QVERIFY(f.ok(kSelect, f.other.path(), "home.txt").hidden);
        f.tick();
        QVERIFY(f.app->quips.isOpen());
        QVERIFY(f.app->quips.gFileNum != log);
        for (int16_t n = 1; n <= 32; ++n)
            QCOMPARE(f.app->fileNumbers.inUse(n), n == log || n == f.app->quips.gFileNum);
        f.app->keyPreview(20);

        QCOMPARE(readAll(f.p.file("debuglog.txt")),
                 crlfLines({"SaveFields()", "End SaveFields()", "Select Fields cmdOK()",
                            "End Select Fields cmdOK()", "GetFields()", "End GetFields()",
                            "ShowFields()", "End ShowFields()", "OpenQuip()", "End OpenQuip()"}));
    }

    void editsWhileTheChooserIsOpenAreReplaced_data()
    {
        QTest::addColumn<QString>("answer");  // how the chooser is left
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("quip");
        const QStringList saved = with(kInUseTexts, 16, "saved by the command");
        QTest::newRow("OK on another file") << "other" << kHomeFlags << kHomeTexts << "0";
        QTest::newRow("Cancel") << "cancel" << kInUseFlags << saved << "1";
        QTest::newRow("OK on the file in use") << "same" << kInUseFlags << saved << "1";
    }
    void editsWhileTheChooserIsOpenAreReplaced()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, flags);
        QFETCH(QStringList, texts);
        QFETCH(QString, quip);
        Flow f;
        QVERIFY(writeAll(f.other.filePath("home.txt"), homeFile()));
        // Typed before the command: "Select Fields File" saves it.
        f.app->fieldRows.setText(16, "saved by the command");
        QVERIFY(f.trigger(Command::mnuFile_SelectFile));
        const QByteArray inUseSaved = readAll(f.inUse());

        // Typed and clicked while the chooser is open, in every way a row can change.
        f.app->fieldRows.setText(3, "typed while open");
        f.app->fieldRows.setText(5, "");
        f.app->fieldRows.setChecked(1, false);
        f.app->commands.trigger(Command::mnuOptions_Field2);
        f.app->commands.trigger(Command::mnuOptions_QuipField);
        QCOMPARE(f.app->fields.enabled(2), QString("1"));
        QCOMPARE(f.app->fields.gQuipEnabled, QString("0"));

        if (answer == "other")
            QVERIFY(f.ok(kSelect, f.other.path(), "home.txt").hidden);
        else if (answer == "same")
            QVERIFY(f.ok(kSelect, f.p.programDir(), "fields.dat").hidden);
        else
            f.cancel(kSelect);
        f.tick();

        f.verifyFields(flags, texts, quip);
        f.verifyQuipFileOpenOnce();
        // The edits made while the chooser was open never reached a file.
        QCOMPARE(readAll(f.inUse()), inUseSaved);
        QCOMPARE(readAll(f.other.filePath("home.txt")), homeFile());
    }

    void aRefusedFileLeavesTheChooserOpen_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("34 items") << itemsFile(34);
        QTest::newRow("17 lines, one extra item") << homeFile() + "\"extra\"\r\n";
        QTest::newRow("8 items") << itemsFile(8);
        QTest::newRow("empty") << QByteArray("");
    }
    void aRefusedFileLeavesTheChooserOpen()
    {
        QFETCH(QByteArray, file);
        Flow f;
        QVERIFY(writeAll(f.other.filePath("bad.txt"), file));
        QVERIFY(f.trigger(Command::mnuFile_SelectFile));
        f.app->fieldRows.setText(4, "typed while open");

        const FakeChooserView view = f.ok(kSelect, f.other.path(), "bad.txt");
        QVERIFY(!view.hidden);
        QCOMPARE(view.name, QString("bad.txt"));
        QVERIFY(f.p.dialogs.isChooserVisible(kSelect));
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages[0].text,
                 QString("File selected is not a valid fields file!"));
        QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::OkOnly);
        QCOMPARE(f.p.dialogs.messages[0].title, QString());
        f.verifyFieldsFile(f.inUseDirectory(), "fields.dat");
        QCOMPARE(readAll(f.other.filePath("bad.txt")), file);

        // Nothing is reloaded while the chooser stays open.
        for (int i = 0; i < 3; ++i) f.tick();
        QVERIFY(f.app->tmrShowFields.isActive());
        QCOMPARE(f.app->fields.text(4), QString("typed while open"));
        QVERIFY(!f.app->quips.isOpen());

        // Cancel then: the file in use is loaded again.
        f.cancel(kSelect);
        f.tick();
        f.verifyFields(kInUseFlags, kInUseTexts, "1");
        f.verifyQuipFileOpenOnce();
        f.verifyFieldsFile(f.inUseDirectory(), "fields.dat");
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
    }

    void aTypedNameThatIsNotThereKeepsTheFileInUse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // <other> stands for the folder of the list
        QTest::newRow("no such file")
            << "typo.txt"
            << "The file <other>/typo.txt cannot be read: there is no such file.";
        QTest::newRow("no such folder") << "gone/typo.txt"
                                        << "The folder <other>/gone does not exist.";
    }
    void aTypedNameThatIsNotThereKeepsTheFileInUse()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Flow f;
        message.replace("<other>", f.other.path());
        QVERIFY(writeAll(f.other.filePath("home.txt"), homeFile()));
        QVERIFY(f.trigger(Command::mnuFile_SelectFile));

        FakeChooserView view = f.ok(kSelect, f.other.path(), typed);
        QVERIFY(!view.hidden);
        QCOMPARE(view.name, typed);
        QVERIFY(f.p.dialogs.isChooserVisible(kSelect));
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages[0].text, message);
        QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::Exclamation);
        f.verifyFieldsFile(f.inUseDirectory(), "fields.dat");
        QVERIFY(!QFile::exists(f.other.filePath(typed)));
        f.tick();
        QVERIFY(f.app->tmrShowFields.isActive());
        f.verifyNoFileOpen();

        // The user mends the name and the chooser takes it.
        view.name = "home.txt";
        f.app->choosers.ok(kSelect, view);
        QVERIFY(view.hidden);
        f.cancel(kSelect);
        f.tick();
        f.verifyFieldsFile(f.otherDirectory(), "home.txt");
        f.verifyFields(kHomeFlags, kHomeTexts, "0");
        f.verifyQuipFileOpenOnce();
    }

    void recordCommandsWhileTheChooserIsOpen_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("answer");  // to the command's prompt
        QTest::addColumn<int>("startRecord");
        QTest::addColumn<int>("record");      // shown after the command
        QTest::addColumn<int>("lastRecord");  // after the command
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("savesTheBox");  // the command saves the quip box first
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("Next") << Command::mnuNext << "" << 1 << 2 << 3 << "two" << true
                              << QStringList();
        QTest::newRow("Previous") << Command::mnuPrevious << "" << 3 << 2 << 3 << "two" << true
                                  << QStringList();
        QTest::newRow("Beginning")
            << Command::mnuBeginning << "" << 3 << 1 << 3 << "one" << true << QStringList();
        QTest::newRow("End") << Command::mnuEnd << "" << 1 << 3 << 3 << "three" << true
                             << QStringList();
        QTest::newRow("Record #") << Command::mnuRecord << "3" << 1 << 3 << 3 << "three" << true
                                  << QStringList();
        QTest::newRow("Find") << Command::mnuFind << "thr" << 1 << 3 << 3 << "three" << true
                              << QStringList();
        QTest::newRow("Find, not found")
            << Command::mnuFind << "nowhere" << 2 << 2 << 3 << "typed while open" << true
            << QStringList{"Phrase NOWHERE not found!"};
        QTest::newRow("Random quip")
            << Command::mnuRandomQuip << "" << 3 << 1 << 3 << "one" << false << QStringList();
        QTest::newRow("Add New") << Command::mnuAddNew << "" << 1 << 4 << 4 << "" << true
                                 << QStringList();
        QTest::newRow("Delete") << Command::mnuDelete << "" << 2 << 2 << 2 << "three" << true
                                << QStringList{"Delete this record?"};
        QTest::newRow("Write signature") << Command::mnuWriteSig << "" << 2 << 2 << 3
                                         << "typed while open" << true << QStringList();
        QTest::newRow("Write signature from the tray")
            << Command::mnuPopWrite << "" << 2 << 2 << 3 << "typed while open" << true
            << QStringList();
    }
    void recordCommandsWhileTheChooserIsOpen()
    {
        QFETCH(Command, command);
        QFETCH(QString, answer);
        QFETCH(int, startRecord);
        QFETCH(int, record);
        QFETCH(int, lastRecord);
        QFETCH(QString, shown);
        QFETCH(bool, savesTheBox);
        QFETCH(QStringList, messages);
        Flow f;
        while (f.app->quips.gCurrentRecord < startRecord) QVERIFY(f.trigger(Command::mnuNext));
        QVERIFY(f.trigger(Command::mnuFile_SelectFile));
        f.verifyNoFileOpen();
        const QByteArray sigBefore = readAll(f.p.file("sig.txt"));

        f.app->quipBox.setText("typed while open");
        if (!answer.isEmpty()) f.p.dialogs.promptAnswers.push_back(answer);
        QVERIFY(f.app->commands.trigger(command));

        QStringList shownMessages;
        for (const FakeDialogs::Message& m : f.p.dialogs.messages) shownMessages << m.text;
        QCOMPARE(shownMessages, messages);
        QCOMPARE(f.app->quips.gCurrentRecord, record);
        QCOMPARE(f.app->quips.gLastRecord, lastRecord);
        QCOMPARE(f.app->quipBox.text(), shown);
        f.verifyQuipFileOpenOnce();
        QCOMPARE(readAll(f.p.file("quip.dat")).size(), qsizetype(lastRecord) * 250);
        if (savesTheBox && command != Command::mnuDelete)
            QCOMPARE(f.quipRecord(startRecord), quipRecords({"typed while open"}));
        // The signature holds the quip as the box shows it, stored first.
        if (command == Command::mnuWriteSig || command == Command::mnuPopWrite) {
            const QByteArray sig = readAll(f.p.file("sig.txt"));
            QVERIFY(sig != sigBefore);
            QVERIFY(sig.contains(">> typed while open <<"));
        }
        // Still waiting for the chooser.
        QVERIFY(f.app->tmrShowFields.isActive());
        QVERIFY(f.p.dialogs.isChooserVisible(kSelect));

        f.cancel(kSelect);
        f.tick();
        f.verifyQuipFileOpenOnce();
        QCOMPARE(f.app->quips.gLastRecord, lastRecord);
        f.verifyFields(kInUseFlags, kInUseTexts, "1");
        f.app->ShutDown();
        QCOMPARE(f.p.process.ends, 1);
        QCOMPARE(readAll(f.p.file("quip.dat")).size(), qsizetype(lastRecord) * 250);
        QCOMPARE(f.quipRecord(record), quipRecords({shown}));
    }

    void saveFieldsFileAsWritesThereAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("existing");  // the file before, null for none
        QTest::newRow("a new file") << "work.txt" << QByteArray();
        QTest::newRow("a file of another kind, replaced") << "notes.txt" << QByteArray("keep?\r\n");
        QTest::newRow("another fields file, replaced") << "home.txt" << homeFile();
    }
    void saveFieldsFileAsWritesThereAtOnce()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, existing);
        Flow f;
        const QString target = f.other.filePath(name);
        if (!existing.isNull()) QVERIFY(writeAll(target, existing));
        f.app->quipBox.setText("typed before save as");
        f.app->fieldRows.setText(6, "typed before save as");
        const QByteArray inUseBefore = readAll(f.inUse());

        QVERIFY(f.trigger(Command::mnuFile_SaveAs));
        // The quip file is open again at once; the command writes no fields and waits for nothing.
        QCOMPARE(f.quipRecord(1), quipRecords({"typed before save as"}));
        f.verifyQuipFileOpenOnce();
        QCOMPARE(f.p.dialogs.modelessShown, std::vector<ChooserId>{kSaveAs});
        QVERIFY(f.p.dialogs.modalShown.empty());
        QVERIFY(!f.app->tmrShowFields.isActive());
        QCOMPARE(readAll(f.inUse()), inUseBefore);

        const FakeChooserView view = f.ok(kSaveAs, f.other.path(), name);
        QVERIFY(view.hidden);
        QVERIFY(f.p.dialogs.messages.empty());
        f.verifyFieldsFile(f.otherDirectory(), name);
        // The fields in use are written there at once (a file there replaced); the file used
        // before stays as it was, and the fields in use do not change.
        const QStringList texts = with(kInUseTexts, 6, "typed before save as");
        QCOMPARE(readAll(target), currentFormat(kInUseFlags, texts, "1"));
        QCOMPARE(readAll(f.inUse()), inUseBefore);
        f.verifyFields(kInUseFlags, texts, "1");
        f.verifyQuipFileOpenOnce();

        f.app->fieldRows.setText(7, "typed after save as");
        f.app->ShutDown();
        const QStringList saved = with(texts, 7, "typed after save as");
        QCOMPARE(readAll(target), currentFormat(kInUseFlags, saved, "1"));
        QCOMPARE(readAll(f.inUse()), inUseBefore);
        f.verifyNextStartReads(f.otherDirectory(), name, kInUseFlags, saved, "1");
    }

    void saveFieldsFileAsCancelledChangesNothing()
    {
        Flow f;
        QVERIFY(f.trigger(Command::mnuFile_SaveAs));
        f.cancel(kSaveAs);
        f.verifyFieldsFile(f.inUseDirectory(), "fields.dat");
        f.verifyQuipFileOpenOnce();
        f.app->fieldRows.setText(8, "typed after cancel");
        f.app->ShutDown();
        QCOMPARE(readAll(f.inUse()),
                 currentFormat(kInUseFlags, with(kInUseTexts, 8, "typed after cancel"), "1"));
        QVERIFY(QDir(f.other.path()).isEmpty());
        QVERIFY(f.p.dialogs.messages.empty());
    }

    // Between the chooser's closing and the reload, the fields in memory are those of the file
    // left: nothing may write them over the file chosen, nor over the file in use after Cancel.
    void nothingIsSavedOverAReloadStillPending_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("then");  // "quit" or "select again"
        QTest::newRow("OK, then quit") << "other"
                                       << "quit";
        QTest::newRow("Cancel, then quit") << "cancel"
                                           << "quit";
        QTest::newRow("OK, then Select Fields File again") << "other"
                                                           << "select again";
    }
    void nothingIsSavedOverAReloadStillPending()
    {
        QFETCH(QString, answer);
        QFETCH(QString, then);
        Flow f;
        QVERIFY(writeAll(f.other.filePath("home.txt"), homeFile()));
        QVERIFY(f.trigger(Command::mnuFile_SelectFile));
        const QByteArray inUseSaved = readAll(f.inUse());
        f.app->fieldRows.setText(9, "typed while open");
        if (answer == "other")
            QVERIFY(f.ok(kSelect, f.other.path(), "home.txt").hidden);
        else
            f.cancel(kSelect);

        if (then == "quit") {
            f.app->ShutDown();
            QCOMPARE(f.p.process.ends, 1);
        } else {
            QVERIFY(f.trigger(Command::mnuFile_SelectFile));
            QVERIFY(f.p.dialogs.isChooserVisible(kSelect));
            QVERIFY(f.app->tmrShowFields.isActive());
            f.verifyNoFileOpen();
        }
        QCOMPARE(readAll(f.other.filePath("home.txt")), homeFile());
        QCOMPARE(readAll(f.inUse()), inUseSaved);
        if (then == "quit") {
            if (answer == "other")
                f.verifyNextStartReads(f.otherDirectory(), "home.txt", kHomeFlags, kHomeTexts, "0");
            else
                f.verifyNextStartReads(f.inUseDirectory(), "fields.dat", kInUseFlags, kInUseTexts,
                                       "1");
        } else {
            f.cancel(kSelect);
            f.tick();
            f.verifyFields(kHomeFlags, kHomeTexts, "0");
            f.verifyQuipFileOpenOnce();
        }
    }

    void quittingWithTheChooserOpenSavesTheFieldsInUse()
    {
        Flow f;
        QVERIFY(writeAll(f.other.filePath("home.txt"), homeFile()));
        QVERIFY(f.trigger(Command::mnuFile_SelectFile));
        f.app->fieldRows.setText(9, "typed while open");
        f.app->quipBox.setText("typed while open");
        f.app->ShutDown();
        QCOMPARE(f.p.process.ends, 1);
        QCOMPARE(readAll(f.inUse()),
                 currentFormat(kInUseFlags, with(kInUseTexts, 9, "typed while open"), "1"));
        QCOMPARE(f.quipRecord(1), quipRecords({"typed while open"}));
        QCOMPARE(readAll(f.other.filePath("home.txt")), homeFile());
        f.verifyNoFileOpen();
    }
};

QTEST_GUILESS_MAIN(FieldsFlowsTest)

#include "tst_fieldsflows.moc"
