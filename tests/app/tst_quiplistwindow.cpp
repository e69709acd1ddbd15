#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "app/MainWindowWiring.h"
#include "app/QuipListWiring.h"
#include "application/Application.h"
#include "quips/QuipListModel.h"
#include "signature/SignaturePreview.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/MainWindow.h"
#include "widgets/QuipEdit.h"
#include "widgets/QuipListWindow.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

const QStringList kFive = {"First quip", "Second quip", "Third quip", "Fourth quip", "Fifth quip"};

// The program as it runs: the main window, and the quip list made at Edit > "Quip List…" as the
// program makes it.
struct Running {
    FakePlatform p;
    Application app{p.platform()};
    MainWindow window{mainWindowModels(app)};
    std::unique_ptr<QuipListWindow> list;

    explicit Running(const QStringList& quips = kFive, const QString& sigName = "sig.txt")
    {
        writeAll(p.file("quip.dat"), quipRecords(quips));
        p.defineSignatureFile(sigName);
        QObject::connect(&app, &Application::quipListRequested, &app, [this] {
            if (!list) list = std::make_unique<QuipListWindow>(quipListWindowModels(app));
            list->showAndRaise();
        });
        app.startUp();
        app.quips.setCurrentRecord(1);
        app.current.ShowCurrentRecord();
        window.show();
    }
    QuipListWindow& open()
    {
        window.action(CommandTable::name(Command::mnuQuipList))->trigger();
        [&] { QVERIFY(list && QTest::qWaitForWindowExposed(list.get())); }();
        list->activateWindow();
        return *list;
    }
    QByteArray quipDat() const { return readAll(p.file("quip.dat")); }
    QuipListModel& model() { return app.quipList; }
    QStringList shownTexts()
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row)
            texts << model().index(row, 1).data().toString();
        return texts;
    }
    bool searchDone()
    {
        if (model().searching()) {
            QSignalSpy finished(&model().search(), &QuipListSearch::finished);
            if (model().searching() && !finished.wait(20000)) return false;
        }
        QCoreApplication::processEvents();
        return true;
    }
};

}  // namespace

class QuipListWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Edit > "Quip List…" (Ctrl+L), after "Find Next", opens one window "Quips" with the search
    // box focused; asking again raises the same window.
    void theMenuOpensOneWindow()
    {
        Running r;
        QAction* item = r.window.action(CommandTable::name(Command::mnuQuipList));
        QVERIFY(item);
        QCOMPARE(item->text(), QString::fromUtf8("Quip &List\u2026"));
        QCOMPARE(item->shortcut(), QKeySequence("Ctrl+L"));
        const QList<QAction*> edit = r.window.menu(CommandTable::name(Command::mnuEdit))->actions();
        QCOMPARE(edit.indexOf(item),
                 edit.indexOf(r.window.action(CommandTable::name(Command::mnuFindNext))) + 1);

        QuipListWindow& w = r.open();
        QCOMPARE(w.windowTitle(), QString("Quips"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtSearch));
        QuipListWindow* first = r.list.get();
        r.window.action(CommandTable::name(Command::mnuQuipList))->trigger();
        QCOMPARE(r.list.get(), first);
        QVERIFY(w.isVisible());

        // It works while the main window is hidden in the tray.
        r.window.hide();
        w.close();
        r.app.commands.trigger(Command::mnuQuipList);
        QVERIFY(w.isVisible());
    }

    // Every quip in record order, its number and its text on one line; the count.
    void theTableOfASmallCollection()
    {
        Running r({"  One  ", "Two\r\nlines", "Three"});
        QuipListWindow& w = r.open();
        QCOMPARE(w.grdQuips->model()->rowCount(), 3);
        QCOMPARE(r.shownTexts(), QStringList({"One", "Two lines", "Three"}));
        QCOMPARE(w.grdQuips->model()->index(2, 0).data().toInt(), 3);
        QCOMPARE(w.lblCount->text(), QString("3 of 3"));
        QCOMPARE(w.grdQuips->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        // Every input has a name for a screen reader; the rows are readable.
        QCOMPARE(w.txtSearch->accessibleName(), QString("Search"));
        QCOMPARE(w.grdQuips->accessibleName(), QString("Quips"));
        QCOMPARE(w.txtPreview->accessibleName(), QString("Signature preview"));
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w.grdQuips);
        QVERIFY(table && table->tableInterface());
        QAccessibleInterface* cell = table->tableInterface()->cellAt(1, 1);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QString("Two lines"));
        QCOMPARE(r.quipDat(), quipRecords({"  One  ", "Two\r\nlines", "Three"}));
    }

    // Typing narrows the rows; a new key cancels the search that runs; Esc clears the box.
    void typingNarrowsAndEscClears()
    {
        Running r;
        QuipListWindow& w = r.open();
        QTest::keyClicks(w.txtSearch, "th");
        QVERIFY(r.searchDone());
        QCOMPARE(r.shownTexts(), QStringList({"Third quip", "Fourth quip", "Fifth quip"}));
        QTest::keyClicks(w.txtSearch, "i");
        QVERIFY(r.searchDone());
        QCOMPARE(r.shownTexts(), QStringList({"Third quip"}));
        QCOMPARE(w.lblCount->text(), QString("1 of 5"));
        QTest::keyClick(w.txtSearch, Qt::Key_Escape);
        QCOMPARE(w.txtSearch->text(), QString());
        QCOMPARE(r.shownTexts(), kFive);
        QCOMPARE(w.lblCount->text(), QString("5 of 5"));
        QVERIFY(w.isVisible());
        // With the box empty, Esc closes the window.
        QTest::keyClick(w.txtSearch, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(r.quipDat(), quipRecords(kFive));
    }

    // Esc closes the window from its table and its buttons too; in a quip opened in place it
    // only leaves the editor, keeping the quip as it was.
    void escClosesTheWindow_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("table") << "grdQuips";
        QTest::newRow("Use This Quip") << "cmdUse";
        QTest::newRow("preview") << "txtPreview";
    }
    void escClosesTheWindow()
    {
        QFETCH(QString, focus);
        Running r;
        QuipListWindow& w = r.open();
        w.grdQuips->setFocus();
        w.grdQuips->setCurrentIndex(r.model().index(2, 1));
        QTest::keyClick(w.grdQuips, Qt::Key_F2);
        auto* editor = w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace");
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QTest::keyClicks(editor, "!");
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QTRY_VERIFY(!w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace") ||
                    !w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace")->isVisible());

        auto* target = w.findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(r.quipDat(), quipRecords(kFive));
        QCOMPARE(r.app.quips.gCurrentRecord, 1);
    }

    // Enter and a double-click make the selected quip the one on show.
    void enterMakesTheQuipCurrent()
    {
        Running r;
        QuipListWindow& w = r.open();
        w.grdQuips->setFocus();
        w.grdQuips->setCurrentIndex(r.model().index(3, 1));
        QTest::keyClick(w.grdQuips, Qt::Key_Return);
        QCOMPARE(r.app.quips.gCurrentRecord, 4);
        QCOMPARE(r.window.txtQuip->toPlainText(), QString("Fourth quip"));
        QCOMPARE(r.window.windowTitle(), CurrentQuip::recordCaption(4, 5));
        const QRect cell = w.grdQuips->visualRect(r.model().index(1, 1));
        QTest::mouseClick(w.grdQuips->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(r.app.quips.gCurrentRecord, 4);  // a click only selects
        QTest::mouseDClick(w.grdQuips->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(r.app.quips.gCurrentRecord, 2);
        QCOMPARE(r.quipDat(), quipRecords(kFive));
    }

    // F2 edits a quip in place in the quip box's own editor: what it refuses is said with the
    // beep; what it takes is stored in that record alone.
    void editInPlace()
    {
        Running r;
        QuipListWindow& w = r.open();
        w.grdQuips->setFocus();
        const QModelIndex third = r.model().index(2, 1);
        w.grdQuips->setCurrentIndex(third);
        QTest::keyClick(w.grdQuips, Qt::Key_F2);
        auto* editor = w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace");
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(editor->toPlainText(), QString("Third quip"));
        const int beeps = r.p.dialogs.beeps;
        editor->insertPlainText(QString::fromUtf8("\u2603"));  // a snowman: Windows-1252 lacks it
        QCOMPARE(r.p.dialogs.beeps, beeps + 1);
        QCOMPARE(editor->toPlainText(), QString("Third quip"));
        editor->insertPlainText(QString(241, 'a'));  // 251 characters
        QCOMPARE(r.p.dialogs.beeps, beeps + 2);
        QTest::keyClicks(editor, "!");
        QCOMPARE(editor->toPlainText(), QString("Third quip!"));
        QTest::keyClick(editor, Qt::Key_Tab);  // leaves the editor, which commits
        QTRY_VERIFY(!w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace") ||
                    !w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace")->isVisible());
        QStringList expected = kFive;
        expected[2] = "Third quip!";
        QCOMPARE(r.quipDat(), quipRecords(expected));
        QCOMPARE(r.app.quips.gCurrentRecord, 1);
        QCOMPARE(r.window.txtQuip->toPlainText(), QString("First quip"));
    }

    // Delete removes the selected quips in one rewrite, after one question.
    void deleteSeveral()
    {
        Running r;
        QuipListWindow& w = r.open();
        w.grdQuips->setFocus();
        w.grdQuips->setCurrentIndex(r.model().index(1, 1));
        w.grdQuips->selectionModel()->select(
            r.model().index(3, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        r.p.dialogs.messages.clear();
        QTest::keyClick(w.grdQuips, Qt::Key_Delete);
        QCOMPARE(r.p.dialogs.messages.size(), size_t(1));
        QCOMPARE(r.p.dialogs.messages[0].text,
                 QString("Delete these 2 quips?\n\nThe first, record 2: Second quip"));
        QCOMPARE(r.quipDat(), quipRecords({"First quip", "Third quip", "Fifth quip"}));
        QCoreApplication::processEvents();
        QCOMPARE(r.shownTexts(), QStringList({"First quip", "Third quip", "Fifth quip"}));
        QCOMPARE(r.window.windowTitle(), CurrentQuip::recordCaption(1, 3));
        QCOMPARE(w.lblCount->text(), QString("3 of 3"));

        // Answered No, nothing changes.
        r.p.dialogs.messageAnswers.push_back(MsgResult::No);
        QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
        QCOMPARE(r.quipDat(), quipRecords({"First quip", "Third quip", "Fifth quip"}));
    }

    // "Add" appends an empty quip, on show, and opens it for typing.
    void addOpensTheNewQuip()
    {
        Running r;
        QuipListWindow& w = r.open();
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        QCOMPARE(r.model().rowCount(), 6);
        QCOMPARE(r.app.quips.gCurrentRecord, 6);
        QCOMPARE(w.grdQuips->currentIndex().row(), 5);
        auto* editor = w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace");
        QVERIFY(editor);
        QTest::keyClicks(editor, "Brand new");
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(r.window.txtQuip->toPlainText(), QString("Brand new"));
        QCOMPARE(r.quipDat(), quipRecords(kFive + QStringList{"Brand new"}));
    }

    // The preview is the writer's own text for the selected quip, follows the selection and the
    // fields, and marks an RTF or HTML signature as shown in plain text.
    void thePreviewFollowsTheSelectionAndTheFields_data()
    {
        QTest::addColumn<QString>("sigName");
        QTest::addColumn<QString>("note");
        QTest::newRow("plain") << "sig.txt"
                               << "";
        QTest::newRow("RTF") << "sig.rtf"
                             << "An RTF signature";
        QTest::newRow("HTML") << "sig.html"
                              << "An HTML signature";
    }
    void thePreviewFollowsTheSelectionAndTheFields()
    {
        QFETCH(QString, sigName);
        QFETCH(QString, note);
        Running r(kFive, sigName);
        QuipListWindow& w = r.open();
        w.grdQuips->setCurrentIndex(r.model().index(2, 1));
        QCoreApplication::processEvents();
        QuipRecord third;
        third.setFromText("Third quip");
        QCOMPARE(w.txtPreview->toPlainText(), r.app.signature.plainText(third));
        QVERIFY(w.txtPreview->toPlainText().contains(">> Third quip <<"));
        QCOMPARE(w.lblFormat->isVisibleTo(&w), !note.isEmpty());
        if (!note.isEmpty()) QVERIFY(w.lblFormat->text().startsWith(note));
        QVERIFY(w.lblPreviewFile->text().contains(sigName));

        // A field switched on in the main window shows at once.
        r.app.fields.text(3) = "A third line";
        r.app.fieldRows.setChecked(3, true);
        QTRY_VERIFY(w.txtPreview->toPlainText().contains("A third line"));
        QCOMPARE(w.txtPreview->toPlainText(), r.app.signature.plainText(third));

        // "Use This Quip" makes it current and writes it: the file holds the preview's text.
        if (note.isEmpty()) {
            QTest::mouseClick(w.cmdUse, Qt::LeftButton);
            QCOMPARE(r.app.quips.gCurrentRecord, 3);
            QCOMPARE(QString::fromUtf8(readAll(r.p.file(sigName))), w.txtPreview->toPlainText());
        }
    }

    // The 4 x 80 hint shows under the preview when the signature breaks the convention.
    void theFourByEightyHint()
    {
        Running r;
        QuipListWindow& w = r.open();
        w.grdQuips->setCurrentIndex(r.model().index(0, 1));
        QCoreApplication::processEvents();
        QVERIFY(!w.lblHints->isVisibleTo(&w));
        for (int n = 1; n <= 4; ++n) {
            r.app.fields.text(n) = QString("Line %1").arg(n);
            r.app.fieldRows.setChecked(n, true);
        }
        QTRY_VERIFY(w.lblHints->isVisibleTo(&w));
        QCOMPARE(w.lblHints->text(),
                 QString("The signature has 5 lines; signatures are best kept to 4."));
        r.app.fieldRows.setChecked(4, false);
        QTRY_VERIFY(!w.lblHints->isVisibleTo(&w));
        r.app.fieldRows.setText(2, QString(81, 'w'));
        QTRY_VERIFY(w.lblHints->isVisibleTo(&w));
        QCOMPARE(w.lblHints->text(),
                 QString("Line 2 is 81 columns wide; mail readers wrap lines wider than 80."));
    }

    // The window's place and size are kept in a section of their own and come back.
    void thePlaceIsKept()
    {
        Running r;
        QuipListWindow& w = r.open();
        w.resize(640, 400);
        w.close();
        QCOMPARE(r.p.settings->ReadSetting("QuipList", "Width", "0"), QString("9600"));
        QCOMPARE(r.p.settings->ReadSetting("QuipList", "Height", "0"), QString("6000"));
        r.app.quipListPlace.load(r.app.registry);
        QCOMPARE(r.app.quipListPlace.width, 9600.0);
    }
};

QTEST_MAIN(QuipListWindowTest)

#include "tst_quiplistwindow.moc"
