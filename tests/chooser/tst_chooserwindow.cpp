/*
 * Qt Test cases that drive the four file chooser windows through the mouse, the keyboard and
 * direct calls on their widgets. They check each chooser's captions, file types, listing, layout
 * at several fonts, accessible names, resizing, the kept divider, and how OK, Enter, Cancel, Esc
 * and the close box act on the stored settings. Fixture puts a temporary folder of sample files
 * beside an Application whose settings point every chooser there. WindowFlow runs the started
 * program with the real chooser windows behind its dialogs, and advances the fields timer by hand
 * with tick(). Each test builds its own fixture, so no window or setting carries over from one
 * test to the next.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include "application/Application.h"
#include "chooser/DirectoryTreeModel.h"
#include "chooser/FileListModel.h"
#include "platform/SettingsStore.h"
#include "platform/qt/QtDialogs.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/ChooserWindow.h"
#include "widgets/ChooserWindows.h"
#include "widgets/Twips.h"

using namespace wittlet;
using namespace wittlet::test;

// Registers ChooserId as a metatype, which QTest::addColumn<ChooserId> and QFETCH need before a
// data column can hold it.
Q_DECLARE_METATYPE(wittlet::ChooserId)

namespace {

// Sets the application's font for a test and puts the old one back, also when the test fails.
struct ApplicationFont {
    // Member initialisers run before the constructor body, so this holds the font as it was before
    // the test changed it.
    const QFont before = QApplication::font();
    explicit ApplicationFont(qreal points)
    {
        QFont font = before;
        // A size of zero or less keeps the current size, so the "default font" rows set the same
        // font back and still restore it on the way out.
        if (points > 0) font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(before); }
};

// Builds a file of the given number of items: even positions add "1", and odd positions add "text"
// with a line end, so items pair into lines. Example: 3 items give one full line, then a lone "1",
// with no line end. With 33 items there are 16 line ends. The tests take a 33-item file as a
// fields file and refuse one of 3 or 34.
QByteArray fieldsFile(int items)
{
    QByteArray bytes;
    for (int i = 0; i < items; ++i) bytes += (i % 2 ? "\"text\"\r\n" : "\"1\",");
    return bytes;
}

// A folder of every kind of file the choosers meet, and the application with its choosers.
struct Fixture {
    // Declared first, so the fake platform is built before, and destroyed after, the application
    // that uses it.
    FakePlatform p;
    QTemporaryDir files;
    std::unique_ptr<Application> app;
    std::unique_ptr<ChooserWindows> windows;

    Fixture()
    {
        // The files are written before the Application is made, so every chooser finds them on its
        // first listing.
        const QDir d(files.path());
        writeAll(d.filePath("work.txt"), fieldsFile(33));
        writeAll(d.filePath("bad.txt"), fieldsFile(3));
        writeAll(d.filePath("fields.dat"), fieldsFile(33));
        writeAll(d.filePath("notes.doc"), "doc");
        writeAll(d.filePath("letter.rtf"), "{\\rtf1}");
        writeAll(d.filePath("Sent"), "From someone");
        // A dot name: only listed with "Show hidden files" checked (hiddenFilesAndFolders).
        writeAll(d.filePath(".hidden.txt"), "hidden");
        // Gives the tree one visible child folder, "sub", and the hidden ".mail", which can be
        // reached only by typing its path.
        d.mkpath("sub");
        writeAll(d.filePath("sub/c.txt"), "c");
        d.mkpath(".mail");
        writeAll(d.filePath(".mail/inbox.txt"), "mail");
        // All three chooser sections point at this folder with "work.txt", so each chooser opens
        // here with that name in its box, as fourInstances checks.
        for (const char* section : {"SigFile", "SentFile", "FieldsFile"}) {
            p.settings->WriteSetting(section, "Path", dir() + "/");
            p.settings->WriteSetting(section, "Name", "work.txt");
        }
        app = std::make_unique<Application>(p.platform());
        // The fields file in use lives in the program directory, apart from the listed folder, so
        // tests can see that a refused or cancelled choice leaves "fields.dat" in place.
        app->fields.gFieldsFilePath = p.programDir() + "/";
        app->fields.gFieldsFileName = "fields.dat";
        // No window is built here; ChooserWindows makes one on the first show
        // (aVisibilityQueryBuildsNoWindow).
        windows = std::make_unique<ChooserWindows>(app->choosers);
    }
    // The windows go before the application whose choosers they were built on.
    ~Fixture() { windows.reset(); }

    QString dir(const QString& relative = QString()) const
    {
        // An empty relative path gives the folder itself; otherwise the path joined to it, e.g.
        // "sub" gives "<folder>/sub".
        return relative.isEmpty() ? files.path() : files.filePath(relative);
    }

    ChooserWindow* show(ChooserId id)
    {
        // Returns null when no window was made or it never reached the screen, so every caller
        // verifies the pointer before using it.
        windows->showModeless(id);
        ChooserWindow* w = windows->existing(id);
        if (!w || !QTest::qWaitForWindowExposed(w)) return nullptr;
        return w;
    }
};

// The names the file list shows, in its order.
QStringList listed(const ChooserWindow* w)
{
    // Reads the view's own model, column 0 row by row, so the order is the one the user sees.
    const QAbstractItemModel* model = w->filFiles->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

QStringList comboItems(const QComboBox* box)
{
    QStringList items;
    // The combo's item texts in order, used to compare whole type lists at once.
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// The index of a listed file.
QModelIndex listedFile(const ChooserWindow* w, const QString& name)
{
    // indexOf yields -1 for a name not listed, so callers first wait until the list shows the
    // expected names.
    const int row = int(w->fileModel()->fileNames().indexOf(name));
    return w->fileModel()->index(row, 0);
}

// The centre of a listed file's row, once the list has laid it out.
QPoint rowCentre(ChooserWindow* w, const QModelIndex& index)
{
    // Scrolls the row into view first, since the rectangle of a row outside the viewport gives a
    // point the click would miss.
    w->filFiles->scrollTo(index);
    return w->filFiles->visualRect(index).center();
}

// A double click as the window system delivers it: press and release, then the double click.
void doubleClick(ChooserWindow* w, const QModelIndex& index)
{
    // The first click selects the row. The position is asked for again before the double click, so
    // it lands where the row now is.
    QTest::mouseClick(w->filFiles->viewport(), Qt::LeftButton, {}, rowCentre(w, index));
    QTest::mouseDClick(w->filFiles->viewport(), Qt::LeftButton, {}, rowCentre(w, index));
}

// A click on a directory of the tree (on the start of its name), once the tree shows it. The
// column may be wider than the view (a deep folder's name is kept in view).
void chooseDirectory(ChooserWindow* w, const QString& path)
{
    QTreeView* tree = w->dirDirectory;
    // Aims six pixels past the icon, on the name's text, rather than at the row's left edge.
    auto nameStart = [&](const QModelIndex& index) {
        const QRect place = tree->visualRect(index);
        return QPoint(place.left() + tree->iconSize().width() + 6, place.center().y());
    };
    // Indexes go stale while the model sorts what it gathers: ask for a fresh one each time.
    auto shown = [&] {
        // Each try asks the model for a fresh index and scrolls to it. QTRY_VERIFY repeats until
        // the folder is loaded and its name lies inside the viewport.
        const QModelIndex index = w->directoryModel()->index(path);
        tree->scrollTo(index);
        return tree->viewport()->rect().contains(nameStart(index));
    };
    QTRY_VERIFY(shown());
    // A fresh index again, because the one from the last try may have gone stale while the model
    // sorted.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      nameStart(w->directoryModel()->index(path)));
    // A single click in the tree opens that folder for the list at once.
    QCOMPARE(w->listDirectory(), path);
}

// Dialogs for a run with the real chooser windows: messages, prompts and the beep are recorded
// by the fake, the choosers are the windows themselves.
class WindowDialogs final : public Dialogs {
public:
    // Forwards messages, prompts and the beep to the fake, which records them for the test to
    // read.
    explicit WindowDialogs(FakeDialogs& fake) : m_fake(fake) {}
    // Must be set before the application asks for any chooser; WindowFlow sets it right after
    // making the windows and before start-up.
    ChooserWindows* windows = nullptr;

    MsgResult message(const QString& text, int style, const QString& title) override
    {
        return m_fake.message(text, style, title);
    }
    std::optional<QString> prompt(const QString& text, const QString& title) override
    {
        return m_fake.prompt(text, title);
    }
    void beep() override { m_fake.beep(); }
    // Modal and modeless showing both go to the real windows, so commands in WindowFlow open real
    // choosers.
    void showChooserModal(ChooserId id) override { windows->showModal(id); }
    void showChooserModeless(ChooserId id) override { windows->showModeless(id); }
    bool isChooserVisible(ChooserId id) const override { return windows->isVisible(id); }

private:
    FakeDialogs& m_fake;
};

// Eight lines of "flag","text": the old format of sixteen items.
QByteArray oldFieldsFile()
{
    // Odd lines carry flag "1" and even lines flag "0". Example: n = 2 gives "0","Old 2" followed
    // by a line end. Eight lines hold sixteen items.
    QByteArray bytes;
    for (int n = 1; n <= 8; ++n)
        bytes +=
            "\"" + QByteArray(n % 2 ? "1" : "0") + "\",\"Old " + QByteArray::number(n) + "\"\r\n";
    return bytes;
}

// The program running with its chooser windows: quip.dat and fields.dat (33 items) in the
// program directory, beside an old-format fields file and a file of 34 items.
struct WindowFlow {
    FakePlatform p;
    QTemporaryDir other;  // a folder of the user's own
    // Built from p's fake dialogs, which is why it is declared after p.
    WindowDialogs dialogs{p.dialogs};
    std::unique_ptr<Application> app;
    std::unique_ptr<ChooserWindows> windows;

    WindowFlow()
    {
        p.defineSignatureFile();
        writeAll(p.file("quip.dat"), quipRecords({"one", "two"}));
        writeAll(p.file("fields.dat"), fieldsFile(33));
        writeAll(p.file("old.txt"), oldFieldsFile());
        writeAll(p.file("bad.txt"), fieldsFile(34));
        // Rebuilds the platform with the fake's parts, but puts WindowDialogs in place of the
        // dialogs, so chooser requests reach the real windows.
        const Platform base = p.platform();
        app = std::make_unique<Application>(Platform{dialogs, base.tray, base.clipboard,
                                                     base.process, base.random, base.settings,
                                                     base.desktop, base.programDir});
        windows = std::make_unique<ChooserWindows>(app->choosers);
        // Connected before startUp, since start-up asks whether a chooser is visible.
        dialogs.windows = windows.get();
        app->startUp();
    }
    ~WindowFlow() { windows.reset(); }

    // Emits the timer's timeout signal directly, so a test runs one tick of the fields timer at a
    // chosen moment without waiting for its interval.
    void tick() { QVERIFY(QMetaObject::invokeMethod(&app->tmrShowFields, "timeout")); }
    QString stored(const char* key) const
    {
        // "0" comes back when the key is missing, which no expected value equals.
        return p.settings->ReadSetting("FieldsFile", key, "0");
    }

    // quip.dat is open, and its number is the only file number in use.
    void verifyQuipFileOpenOnce()
    {
        QVERIFY(app->quips.isOpen());
        // Over numbers 1 to 32, a number must be in use exactly when it is the quip file's number.
        // Any other open file, or a second opening, fails here.
        for (int16_t n = 1; n <= 32; ++n)
            QCOMPARE(app->fileNumbers.inUse(n), n == app->quips.gFileNum);
    }
};

// In the list's order: by name, without regard to case.
const QStringList kAll{"bad.txt", "fields.dat", "letter.rtf", "notes.doc", "Sent", "work.txt"};
// Only the two ".txt" files in the folder. ".hidden.txt" is left out while hidden files are off,
// and "c.txt" lies in "sub".
const QStringList kText{"bad.txt", "work.txt"};

}  // namespace

// Each private slot is one test; a slot ending in _data gives the rows its namesake runs once per
// row.
class ChooserWindowTest : public QObject {
    Q_OBJECT

private slots:
    void fourInstances_data()
    {
        QTest::addColumn<ChooserId>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("types");
        // The type list's index at open; it picks both the pattern and the listing.
        QTest::addColumn<int>("typeAtLoad");
        QTest::addColumn<QStringList>("listedAtLoad");
        QTest::addColumn<int>("allFiles");  // position of "All Files (*.*)"

        const QStringList mail{"All Files (*.*)", "Text files (*.txt)", "Doc files (*.doc)",
                               "Doc files (*.rtf)"};
        // For the signature chooser, index 1 is "Text files (*.txt)", so it opens listing kText.
        QTest::newRow("frmSigFile")
            << ChooserId::SigFile << "Select your Email client's signature file"
            << mail + QStringList{"HTML files (*.htm;*.html)"} << 1 << kText << 0;
        QTest::newRow("frmSentFile")
            << ChooserId::SentFile << "Select your Email client's sent file" << mail << 0 << kAll
            << 0;
        QTest::newRow("frmSelectFieldsFile")
            << ChooserId::SelectFieldsFile << "Select the fields file to use"
            << QStringList{"Text files (*.txt)", "All Files (*.*)"} << 0 << kText << 1;
        QTest::newRow("frmSaveFieldsFile")
            << ChooserId::SaveFieldsFile
            << "Save the fields file as:" << QStringList{"All Files (*.*)", "Text files (*.txt)"}
            << 1 << kText << 0;
    }
    void fourInstances()
    {
        // id, typeAtLoad, allFiles and listedAtLoad are fetched into variables; caption and types
        // are read in place by QTEST.
        QFETCH(ChooserId, id);
        QFETCH(int, typeAtLoad);
        QFETCH(int, allFiles);
        QFETCH(QStringList, listedAtLoad);
        Fixture f;
        ChooserWindow* w = f.show(id);
        QVERIFY(w);
        // The object name and the pattern come from the same chooserInstance table the window was
        // built from.
        QCOMPARE(w->objectName(), QString::fromLatin1(chooserInstance(id).name));
        QTEST(w->windowTitle(), "caption");
        QTEST(comboItems(w->cboFileType), "types");
        QCOMPARE(w->cboFileType->currentIndex(), typeAtLoad);
        // The pattern at load is the table's pattern for the starting type, e.g. the "*.txt" entry
        // for the signature chooser's index 1.
        QCOMPARE(w->pattern(),
                 QString::fromLatin1(chooserInstance(id).types[size_t(typeAtLoad)].pattern));
        QCOMPARE(w->txtFileName->text(), QString("work.txt"));
        QCOMPARE(w->lblDirName->text(), f.dir());
        // QTRY because the list fills after the window shows.
        QTRY_COMPARE(listed(w), listedAtLoad);

        // "All Files" lists every file, fields.dat and a name without a dot included.
        w->cboFileType->setCurrentIndex(allFiles);
        QTRY_COMPARE(listed(w), kAll);
        // A position outside the list changes nothing.
        w->cboFileType->setCurrentIndex(-1);
        // Index -1 means no entry is current; the pattern falls back to "*".
        QCOMPARE(w->pattern(), QString("*"));
    }

    void controlsInTheirPlaces()
    {
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SigFile);
        QVERIFY(w);
        // Twips turns the design's twip measures into pixels for the window's screen, so the
        // expected rectangles follow that screen's resolution.
        const Twips t = Twips::forScreen(w->screen());
        struct Expected {
            QWidget* widget;
            const char* name;
            QRect place;
        } controls[] = {
            {w->Label1, "Label1", t.rect(240, 120, 1095, 255)},
            {w->txtFileName, "txtFileName", t.rect(240, 360, 2655, 375)},
            {w->filFiles, "filFiles", t.rect(240, 840, 2652, 1776)},
            {w->lblFileType, "lblFileType", t.rect(240, 2880, 1095, 255)},
            {w->cboFileType, "cboFileType", t.rect(240, 3120, 2655, 315)},
            {w->lblDirectories, "lblDirectories", t.rect(3240, 120, 1215, 255)},
            {w->lblDirName, "lblDirName", t.rect(3240, 360, 2775, 375)},
            {w->dirDirectory, "dirDirectory", t.rect(3240, 840, 2775, 1830)},
            {w->cmdOK, "cmdOK", t.rect(6360, 480, 1215, 495)},
            {w->cmdCancel, "cmdCancel", t.rect(6360, 1200, 1215, 495)},
        };
        for (const Expected& c : controls) {
            // Each control must carry its design name. Looking that name up among the window's
            // children must return this same widget.
            QCOMPARE(c.widget->objectName(), QString::fromLatin1(c.name));
            QCOMPARE(c.widget->geometry(), c.place);
            QCOMPARE(w->findChild<QWidget*>(c.name), c.widget);
        }
        // The window's size at the default font is the design's 7770 by 3615 twips.
        QCOMPARE(w->size(), QSize(t.px(7770), t.px(3615)));
        QCOMPARE(w->Label1->text(), QString("File Name:"));
        QCOMPARE(w->lblFileType->text(), QString("File Type:"));
        QCOMPARE(w->lblDirectories->text(), QString("Directories:"));
        QCOMPARE(w->cmdOK->text(), QString("&OK"));
        QCOMPARE(w->cmdCancel->text(), QString("&Cancel"));
        QVERIFY(w->cmdOK->isDefault());
        QVERIFY(!w->cboFileType->isEditable());
        QVERIFY(w->chkShowHidden->isVisible());
        QVERIFY(!w->chkShowHidden->isChecked());
        // No drive list where there are no drive letters.
        QVERIFY(!w->findChild<QWidget*>("drvDrive"));
    }

    // At any font every label, caption and the check box stand whole; a larger font grows the
    // whole design in step, so the controls keep their order and do not overlap.
    void textsFitAtAnyFont_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("default font") << qreal(0);
        QTest::newRow("14 pt") << qreal(14);
        QTest::newRow("20 pt") << qreal(20);
    }
    void textsFitAtAnyFont()
    {
        QFETCH(qreal, points);
        // The font lives for the whole test. Its destructor restores the old font after the inner
        // block has destroyed the window.
        const ApplicationFont font(points);
        {
            Fixture f;
            ChooserWindow* w = f.show(ChooserId::SigFile);
            QVERIFY(w);
            const Twips t = Twips::forScreen(w->screen());
            // A larger font may make the window bigger than the design, never smaller.
            QVERIFY(w->width() >= t.px(7770) && w->height() >= t.px(3615));
            for (QWidget* text :
                 std::initializer_list<QWidget*>{w->Label1, w->lblFileType, w->lblDirectories,
                                                 w->chkShowHidden, w->cmdOK, w->cmdCancel}) {
                // A text control narrower or lower than its size hint would cut its text. The
                // message names the control and both sizes.
                QVERIFY2(text->width() >= text->sizeHint().width() &&
                             text->height() >= text->sizeHint().height(),
                         qPrintable(QString("%1: %2x%3 < %4x%5")
                                        .arg(text->objectName())
                                        .arg(text->width())
                                        .arg(text->height())
                                        .arg(text->sizeHint().width())
                                        .arg(text->sizeHint().height())));
                // The whole control lies inside the window, so none hangs past its edge.
                QVERIFY(w->rect().contains(text->geometry()));
            }
            // The design's order: the file column, then the directory column, then the buttons.
            QVERIFY(w->txtFileName->geometry().right() < w->lblDirName->x());
            QVERIFY(w->dirDirectory->geometry().right() < w->cmdOK->x());
            QVERIFY(w->filFiles->geometry().bottom() < w->lblFileType->y());
            QVERIFY(w->lblFileType->y() < w->cboFileType->y());
            // Screenshots are saved only when WITTLET_SHOTS names a folder.
            if (qEnvironmentVariableIsSet("WITTLET_SHOTS"))
                w->grab().save(qEnvironmentVariable("WITTLET_SHOTS") + "/chooser-" +
                               QTest::currentDataTag() + ".png");
        }
    }

    // At a mail client's depth the chooser shows the current folder's name, the path whole in
    // its tip; the window can grow, its lists take the new room, and its types stay.
    void aDeepFolderInAResizableChooser()
    {
        Fixture f;
        // A path deeper than the label can show, built inside the temporary folder.
        const QString deep = f.dir(".thunderbird/k3x9w2ab.default-release/Mail/Local Folders");
        QVERIFY(QDir().mkpath(deep));
        writeAll(deep + "/Sent", "From someone");
        f.p.settings->WriteSetting("SentFile", "Path", deep + "/");
        f.p.settings->WriteSetting("SentFile", "Name", "Sent");
        ChooserWindow* w = f.show(ChooserId::SentFile);
        QVERIFY(w);
        const Twips t = Twips::forScreen(w->screen());
        const QSize designed(t.px(7770), t.px(3615));
        QCOMPARE(w->size(), designed);
        // At open, the minimum equals the design size, while the maximum is larger, so the window
        // can grow but not shrink below the design.
        QCOMPARE(w->minimumSize(), designed);
        QVERIFY(w->maximumWidth() > designed.width() && w->maximumHeight() > designed.height());

        QCOMPARE(w->lblDirName->text(), deep);
        QCOMPARE(w->lblDirName->toolTip(), deep);
        // The full path is wider than the label, so the tooltip is the only place it stands whole.
        QVERIFY(w->lblDirName->fontMetrics().horizontalAdvance(deep) > w->lblDirName->width());
        QTreeView* tree = w->dirDirectory;
        auto nameInView = [&] {
            const QModelIndex current = tree->currentIndex();
            const QRect item = tree->visualRect(current);
            // Where the current item's text ends: its left edge, plus the icon, plus the name's
            // width at the tree's font.
            const int textEnd = item.left() + tree->iconSize().width() +
                                tree->fontMetrics().horizontalAdvance("Local Folders");
            // Wide enough for the whole name, which the view would otherwise cut.
            return current.data().toString() == "Local Folders" && item.left() >= 0 &&
                   textEnd <= tree->viewport()->width() &&
                   item.width() >= tree->sizeHintForIndex(current).width() &&
                   tree->viewport()->rect().contains(QPoint(item.left() + 1, item.center().y()));
        };
        // Retried until the tree has loaded and scrolled to "Local Folders".
        QTRY_VERIFY(nameInView());

        const QStringList types = comboItems(w->cboFileType);
        const QRect files = w->filFiles->geometry(), folders = tree->geometry();
        const QRect ok = w->cmdOK->geometry(), type = w->cboFileType->geometry();
        // Grows the window by 300 by 200 pixels. Both lists take all 200 in height and share the
        // 300 in width; OK moves 300 right and the type list 200 down.
        w->resize(designed + QSize(300, 200));
        QCOMPARE(w->filFiles->height(), files.height() + 200);
        QCOMPARE(tree->height(), folders.height() + 200);
        QCOMPARE(w->filFiles->width() + tree->width(), files.width() + folders.width() + 300);
        QCOMPARE(w->cmdOK->geometry(), ok.translated(300, 0));
        QCOMPARE(w->cboFileType->y(), type.y() + 200);
        QVERIFY(tree->x() > w->filFiles->geometry().right());
        QVERIFY(tree->geometry().right() < w->cmdOK->x());
        QCOMPARE(comboItems(w->cboFileType), types);
        // The current folder's name must still stand whole after the resize.
        QTRY_VERIFY(nameInView());
        if (qEnvironmentVariableIsSet("WITTLET_SHOTS"))
            w->grab().save(qEnvironmentVariable("WITTLET_SHOTS") + "/chooser-deep.png");
    }

    // At a mail program's depth, with long neighbours, every folder the tree shows stands whole
    // (the tree scrolls sideways rather than cut a name to "…"), at the designed font and a
    // large one.
    void everyFolderNameStandsWhole_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("default font") << qreal(0);
        QTest::newRow("14 pt") << qreal(14);
    }
    void everyFolderNameStandsWhole()
    {
        QFETCH(qreal, points);
        const ApplicationFont font(points);
        Fixture f;
        // The folder that holds the long neighbours, inside the temporary folder.
        const QString mail = f.dir(".thunderbird/k3x9w2ab.default-release/Mail");
        const QStringList neighbours = {"Local Folders", "imap.mail.example.com",
                                        "pop3.provider-with-a-long-name.example.org"};
        for (const QString& name : neighbours) QVERIFY(QDir().mkpath(mail + "/" + name));
        QVERIFY(QDir().mkpath(mail + "/Local Folders/Archives.sbd"));
        f.p.settings->WriteSetting("SentFile", "Path", mail + "/Local Folders/");
        ChooserWindow* w = f.show(ChooserId::SentFile);
        QVERIFY(w);
        QTreeView* tree = w->dirDirectory;
        // Steps down the viewport at x = 1. After each row it jumps y to that row's bottom, so
        // each row is measured once. Names whose column is narrower than their size hint are
        // collected.
        auto cut = [&] {
            QStringList names;
            for (int y = 0; y < tree->viewport()->height(); ++y) {
                const QModelIndex index = tree->indexAt(QPoint(1, y));
                if (!index.isValid()) continue;
                const QRect item = tree->visualRect(index);
                y = item.bottom();
                // The column holds the icon, the name and the style's margins: nothing elided.
                if (item.width() < tree->sizeHintForIndex(index).width())
                    names << index.data().toString();
            }
            return names;
        };
        auto shows = [&](const QString& name) {
            const QModelIndex index = w->directoryModel()->index(mail + "/" + name);
            return index.isValid() && !tree->visualRect(index).isEmpty();
        };
        // Waits until loading has ended and the last, longest neighbour has a place in the view.
        QTRY_VERIFY(!w->directoryModel()->isLoading() && shows(neighbours.last()));
        QTRY_COMPARE(cut(), QStringList());
        // Opened, a folder's subfolders stand whole too.
        tree->expand(w->directoryModel()->index(mail + "/Local Folders/Archives.sbd"));
        QTRY_COMPARE(cut(), QStringList());
        if (qEnvironmentVariableIsSet("WITTLET_SHOTS"))
            w->grab().save(qEnvironmentVariable("WITTLET_SHOTS") + "/chooser-names-" +
                           QTest::currentDataTag() + ".png");
    }

    // The divider between the columns, dragged, gives the directories the files' room (or the
    // other way), as far as each column's labels, type list and check box allow; every chooser
    // opens with it where it was left, at the size the user gave the window, in this run (a
    // chooser discarded and made again, another chooser) and the next (the settings file).
    void theDividerGivesTheTreeRoomAndIsKept()
    {
        // Kept outside the fixture's block, so the second run can be seeded after the first is
        // destroyed.
        QString stored, storedWidth;  // the settings file's lines, as the next run reads them
        // A second fake platform stands for the next run. It gets only the chooser settings copied
        // below.
        FakePlatform next;
        int treeWidth = 0;
        QSize size;
        {
            Fixture f;
            ChooserWindow* w = f.show(ChooserId::SentFile);
            QVERIFY(w);
            QVERIFY(w->splColumns);
            QCOMPARE(w->splColumns->cursor().shape(), Qt::SplitHCursor);
            QVERIFY(!w->splColumns->accessibleName().isEmpty());
            // Between the columns, over their whole height.
            QVERIFY(w->splColumns->x() > w->filFiles->geometry().right());
            QVERIFY(w->splColumns->geometry().right() < w->dirDirectory->x());
            QVERIFY(w->splColumns->y() <= w->dirDirectory->y());
            QVERIFY(w->splColumns->geometry().bottom() >= w->dirDirectory->geometry().bottom());
            // Grows the window 240 by 60, so the size kept later differs from the design size.
            w->resize(w->size() + QSize(240, 60));
            size = w->size();

            const int files = w->filFiles->width(), folders = w->dirDirectory->width();
            const int name = w->txtFileName->width(), type = w->cboFileType->width();
            const int okX = w->cmdOK->x();
            const QPoint grip = w->splColumns->rect().center();
            // Two moves, then a release 80 pixels left of the grip. The tree widens by 80, and the
            // file list, name box and type list each narrow by 80.
            QTest::mousePress(w->splColumns, Qt::LeftButton, {}, grip);
            QTest::mouseMove(w->splColumns, grip - QPoint(40, 0));
            QTest::mouseMove(w->splColumns, grip - QPoint(80, 0));
            QTest::mouseRelease(w->splColumns, Qt::LeftButton, {}, grip - QPoint(80, 0));
            QCOMPARE(w->dirDirectory->width(), folders + 80);
            QCOMPARE(w->filFiles->width(), files - 80);
            QCOMPARE(w->txtFileName->width(), name - 80);
            QCOMPARE(w->cboFileType->width(), type - 80);
            // The check box sits under the tree and follows its width.
            QCOMPARE(w->chkShowHidden->width(), w->dirDirectory->width());
            QCOMPARE(w->cmdOK->x(), okX);
            QVERIFY(w->splColumns->x() > w->filFiles->geometry().right());
            QVERIFY(w->splColumns->geometry().right() < w->dirDirectory->x());
            // The share is written as soon as the drag ends, not only on close.
            QVERIFY(f.p.settings->ReadSetting("Chooser", "DirectoryShare", "0") != "0");
            treeWidth = w->dirDirectory->width();

            // Far to the left, the file column keeps room for its labels.
            QTest::mousePress(w->splColumns, Qt::LeftButton, {}, grip);
            // 2000 pixels is far past the edge; the divider stops where the file column's labels
            // and type list still fit.
            QTest::mouseMove(w->splColumns, grip - QPoint(2000, 0));
            QTest::mouseRelease(w->splColumns, Qt::LeftButton, {}, grip - QPoint(2000, 0));
            for (QWidget* label :
                 {static_cast<QWidget*>(w->Label1), static_cast<QWidget*>(w->lblFileType),
                  static_cast<QWidget*>(w->cboFileType)}) {
                QVERIFY(label->width() >= label->sizeHint().width());
                QVERIFY(label->geometry().right() < w->splColumns->x());
            }
            QVERIFY(w->filFiles->width() > 0);
            // Far to the right, the directory column keeps room for its check box.
            QTest::mousePress(w->splColumns, Qt::LeftButton, {}, grip);
            QTest::mouseMove(w->splColumns, grip + QPoint(2000, 0));
            QTest::mouseRelease(w->splColumns, Qt::LeftButton, {}, grip + QPoint(2000, 0));
            QVERIFY(w->chkShowHidden->width() >= w->chkShowHidden->sizeHint().width());
            QVERIFY(w->lblDirectories->width() >= w->lblDirectories->sizeHint().width());
            QVERIFY(w->dirDirectory->geometry().right() < w->cmdOK->x());
            // Back where it was dragged first.
            const QPoint now = w->splColumns->rect().center();
            QTest::mousePress(w->splColumns, Qt::LeftButton, {}, now);
            // Releases at the offset that returns the tree to treeWidth. Example: a tree now 400
            // wide and a target of 300 give now + (100, 0), and moving right by 100 narrows the
            // tree by 100.
            QTest::mouseRelease(w->splColumns, Qt::LeftButton, {},
                                now - QPoint(treeWidth - w->dirDirectory->width(), 0));
            QCOMPARE(w->dirDirectory->width(), treeWidth);

            // The close box discards the window; the next one has the divider where it was.
            w->close();
            QTRY_VERIFY(!f.windows->existing(ChooserId::SentFile));
            ChooserWindow* again = f.show(ChooserId::SentFile);
            QVERIFY(again);
            // A tolerance of one pixel allows for rounding through the stored share.
            QVERIFY(qAbs(again->width() - size.width()) <= 1);
            QVERIFY(qAbs(again->height() - size.height()) <= 1);
            QVERIFY(qAbs(again->dirDirectory->width() - treeWidth) <= 1);
            // So has another chooser.
            ChooserWindow* sig = f.show(ChooserId::SigFile);
            QVERIFY(sig);
            QVERIFY(qAbs(sig->dirDirectory->width() - treeWidth) <= 1);
            // Read from the settings file itself, through a new SettingsStore, as the next run
            // would see it.
            const SettingsStore file(f.p.settings->fileName());
            stored = file.ReadSetting("Chooser", "DirectoryShare", "0");
            storedWidth = file.ReadSetting("Chooser", "Width", "0");
            // Height is copied too, so the second run has the whole size that was kept.
            next.settings->WriteSetting("Chooser", "Height",
                                        file.ReadSetting("Chooser", "Height", "0"));
        }
        // The next run too.
        QVERIFY(stored != "0");
        next.settings->WriteSetting("Chooser", "DirectoryShare", stored);
        next.settings->WriteSetting("Chooser", "Width", storedWidth);
        // A new Application and ChooserWindows on the copied settings, opening a chooser not used
        // above.
        Application app(next.platform());
        ChooserWindows windows(app.choosers);
        windows.showModeless(ChooserId::SelectFieldsFile);
        ChooserWindow* w = windows.existing(ChooserId::SelectFieldsFile);
        QVERIFY(w && QTest::qWaitForWindowExposed(w));
        QVERIFY(qAbs(w->width() - size.width()) <= 1);
        QVERIFY(qAbs(w->dirDirectory->width() - treeWidth) <= 1);
    }

    // While the chooser shows, folders made or removed in a folder the tree shows opened appear
    // and go; what changed while it was hidden shows when it shows again.
    void theTreeFollowsFoldersMadeAndRemoved()
    {
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SigFile);
        QVERIFY(w);
        // The tree's own model, watched directly rather than through the view.
        DirectoryTreeModel* tree = w->directoryModel();
        const QModelIndex current = tree->index(f.dir());
        auto children = [&](const QString& path) {
            QStringList names;
            const QModelIndex parent = tree->index(path);
            for (int row = 0; row < tree->rowCount(parent); ++row)
                names << tree->index(row, 0, parent).data().toString();
            return names;
        };
        QVERIFY(current.isValid());
        // QTRY because the model fills, and sees changes, after the window shows.
        QTRY_COMPARE(children(f.dir()), QStringList({"sub"}));
        QVERIFY(QDir().mkdir(f.dir("Maildir")));
        QTRY_COMPARE(children(f.dir()), QStringList({"Maildir", "sub"}));
        // In a neighbour the user opened.
        w->dirDirectory->expand(tree->index(f.dir("sub")));
        // Waits until "sub" is fully read. A "Drafts" that shows up afterwards then proves the
        // folder is watched, not just read the first time.
        QTRY_VERIFY(!tree->isLoading() && !tree->canFetchMore(tree->index(f.dir("sub"))));
        QVERIFY(QDir().mkdir(f.dir("sub/Drafts")));
        QTRY_COMPARE(children(f.dir("sub")), QStringList({"Drafts"}));
        QVERIFY(QDir().rmdir(f.dir("Maildir")));
        QTRY_COMPARE(children(f.dir()), QStringList({"sub"}));

        // Hidden (Cancel), it does not look; shown again, it reads what changed.
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        // Hidden, the model stops watching, so changes made now only show when it is shown again.
        QVERIFY(!tree->watching());
        QVERIFY(QDir().mkdir(f.dir("Later")));
        // The same window comes back, not a new one.
        QCOMPARE(f.show(ChooserId::SigFile), w);
        QTRY_COMPARE(children(f.dir()), QStringList({"Later", "sub"}));
        QCOMPARE(children(f.dir("sub")), QStringList({"Drafts"}));
    }

    // Every input of every chooser carries a name that a screen reader can say.
    void everyInputHasAnAccessibleName_data()
    {
        QTest::addColumn<ChooserId>("id");
        QTest::newRow("signature file") << ChooserId::SigFile;
        QTest::newRow("sent file") << ChooserId::SentFile;
        QTest::newRow("select fields file") << ChooserId::SelectFieldsFile;
        QTest::newRow("save fields file") << ChooserId::SaveFieldsFile;
    }
    void everyInputHasAnAccessibleName()
    {
        QFETCH(ChooserId, id);
        Fixture f;
        ChooserWindow* w = f.show(id);
        QVERIFY(w);
        QCOMPARE(w->txtFileName->accessibleName(), QString("File name"));
        QCOMPARE(w->filFiles->accessibleName(), QString("Files"));
        QCOMPARE(w->cboFileType->accessibleName(), QString("File type"));
        QCOMPARE(w->dirDirectory->accessibleName(), QString("Directories"));
        QCOMPARE(w->chkShowHidden->accessibleName(), QString("Show hidden files"));
        // Counts line edits, check boxes, combo boxes and item views that are direct children of
        // the window.
        int inputs = 0;
        for (QWidget* input : w->findChildren<QWidget*>()) {
            if (!qobject_cast<QLineEdit*>(input) && !qobject_cast<QCheckBox*>(input) &&
                !qobject_cast<QComboBox*>(input) && !qobject_cast<QAbstractItemView*>(input))
                continue;
            // A combo's or a view's inner widgets have the control as parent, not the window, so
            // they are skipped.
            if (input->parentWidget() != w) continue;  // the parts inside a control
            ++inputs;
            QVERIFY2(!input->accessibleName().isEmpty(), qPrintable(input->objectName()));
        }
        // Five inputs: name box, file list, type list, tree and check box. A new direct input
        // without a name fails the loop; one with a name changes this count.
        QCOMPARE(inputs, 5);
    }

    // Asking whether a chooser is on the screen (start-up does, before its signature write)
    // builds no window: one built then would list its folder as it was before that write.
    void aVisibilityQueryBuildsNoWindow()
    {
        Fixture f;
        // Written before any window exists, so the first show must read this name.
        f.p.settings->WriteSetting("SigFile", "Name", "from-store.txt");
        // Neither the query nor existing() may build the window.
        QVERIFY(!f.windows->isVisible(ChooserId::SigFile));
        QVERIFY(!f.windows->existing(ChooserId::SigFile));
        // The first display loads; later ones do not load again.
        ChooserWindow* w = f.show(ChooserId::SigFile);
        QVERIFY(w);
        QCOMPARE(w->txtFileName->text(), QString("from-store.txt"));
        // The first show also sets the application's signature file name and path from the store.
        QCOMPARE(f.app->sig.gSigFileName, QString("from-store.txt"));
        QCOMPARE(f.app->sig.gSigFilePath, f.dir() + "/");
        // A change to the store after the first show is not picked up; hiding and showing keep the
        // window's own state.
        f.p.settings->WriteSetting("SigFile", "Name", "changed.txt");
        w->hide();
        QCOMPARE(f.show(ChooserId::SigFile), w);
        QCOMPARE(w->txtFileName->text(), QString("from-store.txt"));
    }

    void cancelKeepsTheStateForTheNextDisplay_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelKeepsTheStateForTheNextDisplay()
    {
        QFETCH(bool, escape);
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SigFile);
        QVERIFY(w);
        // Opens "sub" by clicking in the tree, as a user would.
        chooseDirectory(w, f.dir("sub"));
        QCOMPARE(w->lblDirName->text(), f.dir("sub"));
        QCOMPARE(w->listDirectory(), f.dir("sub"));
        // For the signature chooser, index 0 is "All Files", so "c.txt" is listed with pattern
        // "*".
        w->cboFileType->setCurrentIndex(0);
        QTRY_COMPARE(listed(w), QStringList{"c.txt"});
        w->txtFileName->setText("typed.txt");

        if (escape)
            QTest::keyClick(w->txtFileName, Qt::Key_Escape);
        else
            QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        // Cancel and Esc only hide it; the same window object stays for the next show.
        QCOMPARE(f.windows->existing(ChooserId::SigFile), w);
        // Nothing is stored by Cancel.
        QCOMPARE(f.app->sig.gSigFileName, QString("work.txt"));
        QCOMPARE(f.p.settings->ReadSetting("SigFile", "Name", "0"), QString("work.txt"));
        QVERIFY(f.p.dialogs.messages.empty());

        // A file that came while the chooser was hidden shows when it shows again.
        writeAll(f.dir("sub/d.txt"), "d");
        QCOMPARE(f.show(ChooserId::SigFile), w);
        QCOMPARE(w->lblDirName->text(), f.dir("sub"));
        QCOMPARE(w->cboFileType->currentIndex(), 0);
        QCOMPARE(w->pattern(), QString("*"));
        QCOMPARE(w->txtFileName->text(), QString("typed.txt"));
        QTRY_COMPARE(listed(w), QStringList({"c.txt", "d.txt"}));
    }

    void enterOnATreeDirectoryOpensItWithoutOk()
    {
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SigFile);
        QVERIFY(w);
        w->dirDirectory->setFocus();
        // Moving the current item, as the arrow keys would, leaves the list on the fixture folder.
        w->dirDirectory->setCurrentIndex(w->directoryModel()->index(f.dir("sub")));
        QCOMPARE(w->listDirectory(), f.dir());  // moving through the tree alone opens nothing
        // Return on the tree opens the current folder but accepts nothing: the window stays and
        // the signature path is unchanged.
        QTest::keyClick(w->dirDirectory, Qt::Key_Return);
        QCOMPARE(w->listDirectory(), f.dir("sub"));
        QCOMPARE(w->lblDirName->text(), f.dir("sub"));
        QVERIFY(w->isVisible());
        QCOMPARE(f.app->sig.gSigFilePath, f.dir() + "/");
        QVERIFY(f.p.dialogs.messages.empty());
    }

    void theCloseBoxDiscardsTheWindow()
    {
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SelectFieldsFile);
        QVERIFY(w);
        // Observes the window's deletion, which may come after close() returns; hence the QTRY
        // below.
        QPointer<ChooserWindow> first(w);
        chooseDirectory(w, f.dir("sub"));
        w->cboFileType->setCurrentIndex(1);
        QVERIFY(w->close());
        QVERIFY(!f.windows->existing(ChooserId::SelectFieldsFile));
        QTRY_VERIFY(first.isNull());

        // The next display loads afresh from the store.
        f.p.settings->WriteSetting("FieldsFile", "Path", f.dir(".mail") + "/");
        f.p.settings->WriteSetting("FieldsFile", "Name", "inbox.txt");
        w = f.show(ChooserId::SelectFieldsFile);
        QVERIFY(w);
        QCOMPARE(w->lblDirName->text(), f.dir(".mail"));
        QCOMPARE(w->cboFileType->currentIndex(), 0);
        QCOMPARE(w->txtFileName->text(), QString("inbox.txt"));
        QTRY_COMPARE(listed(w), QStringList{"inbox.txt"});
    }

    void fileClickAndDoubleClick()
    {
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SelectFieldsFile);
        QVERIFY(w);
        // Index 1 is "All Files" for this chooser, so the fields file "fields.dat" is listed too.
        w->cboFileType->setCurrentIndex(1);
        QTRY_COMPARE(listed(w), kAll);

        QModelIndex bad = listedFile(w, "bad.txt");
        // Waits until the list has laid out the row, so the click has a place to land.
        QTRY_VERIFY(w->filFiles->visualRect(bad).isValid());
        QTest::mouseClick(w->filFiles->viewport(), Qt::LeftButton, {}, rowCentre(w, bad));
        QCOMPARE(w->txtFileName->text(), QString("bad.txt"));

        // A double click on a refused fields file leaves the chooser open with its name.
        doubleClick(w, bad);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages[0].text,
                 QString("File selected is not a valid fields file!"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtFileName->text(), QString("bad.txt"));
        QCOMPARE(f.app->fields.gFieldsFileName, QString("fields.dat"));
        QCOMPARE(f.p.settings->ReadSetting("FieldsFile", "Name", "0"), QString("work.txt"));

        // A double click on a fields file takes it.
        const QModelIndex good = listedFile(w, "fields.dat");
        // fields.dat holds 33 items and is accepted. The window hides, and the path and name reach
        // both the application and the store.
        doubleClick(w, good);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QVERIFY(!w->isVisible());
        QCOMPARE(w->txtFileName->text(), QString("fields.dat"));
        QCOMPARE(f.app->fields.gFieldsFilePath, f.dir() + "/");
        QCOMPARE(f.app->fields.gFieldsFileName, QString("fields.dat"));
        QCOMPARE(f.p.settings->ReadSetting("FieldsFile", "Name", "0"), QString("fields.dat"));
    }

    void sigFileOkStoresOneSeparator_data()
    {
        QTest::addColumn<QString>("directory");  // "<dir>" stands for the fixture
        QTest::addColumn<QString>("stored");
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("folder") << "<dir>"
                                << "<dir>/";
    }
    void sigFileOkStoresOneSeparator()
    {
        QFETCH(QString, directory);
        QFETCH(QString, stored);
        Fixture f;
        // "<dir>" becomes the fixture's folder in both the folder to choose and the path expected.
        directory.replace("<dir>", f.dir());
        stored.replace("<dir>", f.dir());
        ChooserWindow* w = f.show(ChooserId::SigFile);
        QVERIFY(w);
        chooseDirectory(w, directory);
        QCOMPARE(w->lblDirName->text(), directory);
        w->txtFileName->clear();
        // A leading space is typed on purpose; it reaches the store as typed. The root "/" is
        // stored as "/", and a folder gets a single "/" added.
        QTest::keyClicks(w->txtFileName, " My Sig.txt");
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(f.p.dialogs.messages.empty());
        QCOMPARE(f.app->sig.gSigFilePath, stored);
        QCOMPARE(f.app->sig.gSigFileName, QString(" My Sig.txt"));
        QCOMPARE(f.p.settings->ReadSetting("SigFile", "Path", "0"), stored);
        QCOMPARE(f.p.settings->ReadSetting("SigFile", "Name", "0"), QString(" My Sig.txt"));
    }

    void enterWithAnEmptyNameShowsTheMessage()
    {
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SaveFieldsFile);
        QVERIFY(w);
        w->txtFileName->clear();
        w->txtFileName->setFocus();
        // Return in the empty name box acts as OK: an OK-only message with an empty title, and the
        // window stays.
        QTest::keyClick(w->txtFileName, Qt::Key_Return);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages[0].text, QString("You must first select a file!"));
        QCOMPARE(f.p.dialogs.messages[0].style, MsgStyle::OkOnly);
        QCOMPARE(f.p.dialogs.messages[0].title, QString());
        QVERIFY(w->isVisible());
        QCOMPARE(f.app->fields.gFieldsFileName, QString("fields.dat"));
    }

    void aTypedMissingFieldsFileKeepsTheChooserOpen()
    {
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SelectFieldsFile);
        QVERIFY(w);
        // Typed, not picked from the list: a name with no such file in the listed folder.
        w->txtFileName->setText("typo.txt");
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        // The message gives the full path built from the listed folder and the typed name.
        QCOMPARE(
            f.p.dialogs.messages[0].text,
            QString("The file %1/typo.txt cannot be read: there is no such file.").arg(f.dir()));
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtFileName->text(), QString("typo.txt"));
        QCOMPARE(f.app->fields.gFieldsFilePath, f.p.programDir() + "/");
        QCOMPARE(f.app->fields.gFieldsFileName, QString("fields.dat"));
        QCOMPARE(f.p.settings->ReadSetting("FieldsFile", "Name", "0"), QString("work.txt"));
    }

    void hiddenFilesAndFolders()
    {
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SigFile);
        QVERIFY(w);
        w->cboFileType->setCurrentIndex(0);
        QTRY_COMPARE(listed(w), kAll);
        w->chkShowHidden->setChecked(true);
        QTRY_COMPARE(listed(w), QStringList{".hidden.txt"} + kAll);
        w->chkShowHidden->setChecked(false);
        QTRY_COMPARE(listed(w), kAll);

        // Typing the path of a hidden folder opens it, with hidden files not shown.
        w->txtFileName->setText(f.dir(".mail"));
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QVERIFY(f.p.dialogs.messages.empty());
        QVERIFY(w->isVisible());
        QCOMPARE(w->lblDirName->text(), f.dir(".mail"));
        QCOMPARE(w->txtFileName->text(), QString());
        QTRY_COMPARE(listed(w), QStringList{"inbox.txt"});
    }

    void aTypedPathReplacesTheListsDirectory()
    {
        Fixture f;
        ChooserWindow* w = f.show(ChooserId::SigFile);
        QVERIFY(w);
        // A typed full path is split into folder and name. Both are taken, and the list moves to
        // that folder.
        w->txtFileName->setText(f.dir("sub/new.txt"));
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(f.app->sig.gSigFilePath, f.dir("sub") + "/");
        QCOMPARE(f.app->sig.gSigFileName, QString("new.txt"));
        QCOMPARE(w->lblDirName->text(), f.dir("sub"));
        QCOMPARE(w->txtFileName->text(), QString("new.txt"));
    }

    void aStoredFolderThatIsGoneOpensAtHome()
    {
        Fixture f;
        // The stored folder does not exist, so the chooser lists the home folder but keeps the
        // stored name.
        f.p.settings->WriteSetting("SentFile", "Path", f.dir("gone") + "/");
        ChooserWindow* w = f.show(ChooserId::SentFile);
        QVERIFY(w);
        QCOMPARE(w->lblDirName->text(), QDir::homePath());
        QCOMPARE(w->listDirectory(), QDir::homePath());
        QCOMPARE(w->txtFileName->text(), QString("work.txt"));
    }

    // "Select Fields File" in the real window: a refused file keeps it open, an old-format file
    // is taken, and the next tick after the window is gone loads and converts it.
    void selectFieldsFileThroughTheWindow()
    {
        WindowFlow f;
        // The command returns at once: the chooser is modeless, and the fields timer runs while it
        // is open.
        QVERIFY(f.app->commands.trigger(Command::mnuFile_SelectFile));
        ChooserWindow* w = f.windows->existing(ChooserId::SelectFieldsFile);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->isModal());
        QVERIFY(f.app->tmrShowFields.isActive());
        // The quip file is closed while this chooser is open.
        QVERIFY(!f.app->quips.isOpen());
        QCOMPARE(w->lblDirName->text(), f.p.programDir());
        // With the text type, the ".dat" files of the program directory are not listed.
        QTRY_COMPARE(listed(w), QStringList({"bad.txt", "old.txt", "sig.txt"}));
        // Typed into the field rows while the chooser is open; the next tick must keep it.
        f.app->fieldRows.setText(1, "typed while open");

        QTRY_VERIFY(w->filFiles->visualRect(listedFile(w, "bad.txt")).isValid());
        doubleClick(w, listedFile(w, "bad.txt"));
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.p.dialogs.messages[0].text,
                 QString("File selected is not a valid fields file!"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtFileName->text(), QString("bad.txt"));
        // A tick while the chooser is still open changes nothing: the timer keeps running, the
        // typed text stays, and the stored name is still "fields.dat".
        f.tick();
        QVERIFY(f.app->tmrShowFields.isActive());
        QCOMPARE(f.app->fields.text(1), QString("typed while open"));
        QCOMPARE(f.stored("Name"), QString("fields.dat"));

        // The old-format file is accepted, and its path and name are stored at once.
        doubleClick(w, listedFile(w, "old.txt"));
        QVERIFY(!w->isVisible());
        QCOMPARE(f.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.stored("Path"), f.p.programDir() + "/");
        QCOMPARE(f.stored("Name"), QString("old.txt"));
        // The first tick after the window hides stops the timer and loads the chosen file.
        f.tick();
        QVERIFY(!f.app->tmrShowFields.isActive());
        QCOMPARE(f.app->fields.LineNo, int16_t(8));
        // The eight old lines fill rows 1 to 4 and 9 to 12; rows 5 to 8 and 13 to 16 stay empty.
        // Row n is checked when it has text and n is odd. Example: "Old 5" has flag "1" and lands
        // in row 9, which is checked.
        const QStringList texts{"Old 1", "Old 2", "Old 3", "Old 4", "", "", "", "",
                                "Old 5", "Old 6", "Old 7", "Old 8", "", "", "", ""};
        for (int n = 1; n <= 16; ++n) {
            QCOMPARE(f.app->fieldRows.text(n), texts[n - 1]);
            QCOMPARE(f.app->fieldRows.checked(n), !texts[n - 1].isEmpty() && n % 2 == 1);
        }
        f.verifyQuipFileOpenOnce();
        // Loading leaves the old file's bytes as they were.
        QCOMPARE(readAll(f.p.file("old.txt")), oldFieldsFile());

        // Shutdown writes the file back: 17 line ends, starting with the first two old lines as
        // they were and ending with a "1" line.
        f.app->ShutDown();
        const QByteArray saved = readAll(f.p.file("old.txt"));
        QCOMPARE(saved.count("\r\n"), 17);
        QVERIFY(saved.startsWith("\"1\",\"Old 1\"\r\n\"0\",\"Old 2\"\r\n"));
        QVERIFY(saved.endsWith("\"1\"\r\n"));
    }

    void leavingTheSelectChooserReloadsTheFileInUse_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }
    void leavingTheSelectChooserReloadsTheFileInUse()
    {
        QFETCH(QString, how);
        WindowFlow f;
        QVERIFY(f.app->commands.trigger(Command::mnuFile_SelectFile));
        // Read right after the command, to compare with the file once the chooser is left.
        const QByteArray inUse = readAll(f.p.file("fields.dat"));  // as the command saved it
        ChooserWindow* w = f.windows->existing(ChooserId::SelectFieldsFile);
        QVERIFY(w && QTest::qWaitForWindowExposed(w));
        // A name typed but never accepted.
        w->txtFileName->setText("old.txt");
        f.app->fieldRows.setText(2, "typed while open");
        f.app->fieldRows.setChecked(1, false);

        if (how == "cancel")
            QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        else if (how == "esc")
            QTest::keyClick(w->txtFileName, Qt::Key_Escape);
        else
            QVERIFY(w->close());
        QVERIFY(!f.windows->isVisible(ChooserId::SelectFieldsFile));
        // The tick after leaving reloads the file in use. The edits made while the chooser was
        // open are undone, and the file on disk is unchanged.
        f.tick();

        QVERIFY(!f.app->tmrShowFields.isActive());
        QCOMPARE(f.app->fieldRows.text(2), QString("text"));
        QVERIFY(f.app->fieldRows.checked(1));
        QCOMPARE(f.app->fields.enabled(1), QString("1"));
        f.verifyQuipFileOpenOnce();
        QCOMPARE(f.stored("Name"), QString("fields.dat"));
        QCOMPARE(readAll(f.p.file("fields.dat")), inUse);
        QVERIFY(f.p.dialogs.messages.empty());
    }

    // "Save Fields File As" in the real window: the command does not wait, Enter takes the typed
    // name, and the file is written at once; the shutdown writes it again with what was typed.
    void saveFieldsFileAsThroughTheWindow()
    {
        WindowFlow f;
        // Save As also returns at once. Unlike Select, the quip file stays open and the fields
        // timer is not started.
        QVERIFY(f.app->commands.trigger(Command::mnuFile_SaveAs));
        ChooserWindow* w = f.windows->existing(ChooserId::SaveFieldsFile);
        QVERIFY(w && QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->isModal());
        f.verifyQuipFileOpenOnce();
        QVERIFY(!f.app->tmrShowFields.isActive());

        // A full path with a space, in a folder outside the program directory; Enter in the name
        // box accepts it.
        w->txtFileName->setText(f.other.filePath("work fields.txt"));
        w->txtFileName->setFocus();
        QTest::keyClick(w->txtFileName, Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QVERIFY(f.p.dialogs.messages.empty());
        QCOMPARE(f.stored("Path"), f.other.path() + "/");
        QCOMPARE(f.stored("Name"), QString("work fields.txt"));
        QCOMPARE(f.app->fields.gFieldsFilePath, f.other.path() + "/");
        const QByteArray atOnce = readAll(f.other.filePath("work fields.txt"));
        // Written at once with 17 line ends, before any later edit.
        QCOMPARE(atOnce.count("\r\n"), 17);
        QVERIFY(!atOnce.contains("typed after save as"));

        f.app->fieldRows.setText(3, "typed after save as");
        f.app->ShutDown();
        const QByteArray saved = readAll(f.other.filePath("work fields.txt"));
        QCOMPARE(saved.count("\r\n"), 17);
        QVERIFY(saved.contains("\"typed after save as\""));
        // The program directory's fields.dat keeps its original 33 items through shutdown.
        QCOMPARE(readAll(f.p.file("fields.dat")), fieldsFile(33));
    }

    // "&Sig file" waits in the chooser, through the dialogs the program really uses.
    void sigFileCommandIsModal()
    {
        Fixture f;
        // The real dialogs class, not the fake, so the command's wait in a modal chooser is
        // exercised.
        QtDialogs dialogs;
        Platform platform = f.p.platform();
        Platform real{dialogs,         platform.tray,     platform.clipboard, platform.process,
                      platform.random, platform.settings, platform.desktop,   platform.programDir};
        Application app(real);
        ChooserWindows windows(app.choosers);
        // Gives the real dialogs their way to the windows; without the hooks they cannot show a
        // chooser.
        dialogs.setChooserHooks(windows.hooks());

        bool checked = false;
        // Queued with a zero delay, this runs inside the modal chooser's event loop, because
        // trigger does not return until the chooser closes. "checked" proves it ran before trigger
        // returned.
        QTimer::singleShot(0, [&] {
            ChooserWindow* w = windows.existing(ChooserId::SigFile);
            QVERIFY(w && w->isVisible() && w->isModal());
            w->txtFileName->setText("chosen.txt");
            QTest::mouseClick(w->cmdOK, Qt::LeftButton);
            checked = true;
        });
        QVERIFY(app.commands.trigger(Command::mnuModSigFileDef));
        QVERIFY(checked);
        QVERIFY(!windows.isVisible(ChooserId::SigFile));
        QCOMPARE(app.sig.gSigFilePath, f.dir() + "/");
        QCOMPARE(app.sig.gSigFileName, QString("chosen.txt"));

        // Shown again, modeless this time, it is the same window, no longer modal.
        windows.showModeless(ChooserId::SigFile);
        QVERIFY(!windows.existing(ChooserId::SigFile)->isModal());
        QCOMPARE(windows.existing(ChooserId::SigFile)->txtFileName->text(), QString("chosen.txt"));
    }
};

// Creates the application object and runs every test slot. The .moc include builds the meta-object
// that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(ChooserWindowTest)
#include "tst_chooserwindow.moc"
