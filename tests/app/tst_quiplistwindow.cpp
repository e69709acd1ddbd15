#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

#include <sys/stat.h>

#include "app/MainWindowWiring.h"
#include "app/QuipListWiring.h"
#include "application/Application.h"
#include "commands/CommandRequests.h"
#include "quips/QuipListModel.h"
#include "settings/QuipListPlace.h"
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
    // The cell of a record opened with F2 in the quip list.
    QuipEdit* editCell(QuipListWindow& w, int record)
    {
        w.grdQuips->setFocus();
        w.grdQuips->setCurrentIndex(app.quipList.index(app.quipList.rowOf(record), 1));
        QTest::keyClick(w.grdQuips, Qt::Key_F2);
        return w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace");
    }
    // The cell open at the current row (a closed one waits for its deletion: not that).
    QuipEdit* openCell(QuipListWindow& w)
    {
        return qobject_cast<QuipEdit*>(w.grdQuips->indexWidget(w.grdQuips->currentIndex()));
    }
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

    // What was typed in a cell stays there while the quip on show changes (the change timer, the
    // tray, a mail program asking for a signature), and Return then stores it in the record the
    // cell was opened on; every other record is as it was.
    void anOpenEditOutlivesAChangeOfTheQuipOnShow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("edited");  // the record the cell edits
        QTest::addColumn<float>("pick");  // the random pick: the record on show after the change
        for (const char* change : {"timer", "tray", "--print-signature"}) {
            QTest::addRow("%s; the cell edits the quip on show", change) << change << 1 << 0.7f;
            QTest::addRow("%s; the quip the cell edits comes on show", change)
                << change << 3 << 0.5f;
            QTest::addRow("%s; another quip", change) << change << 5 << 0.3f;
        }
    }
    void anOpenEditOutlivesAChangeOfTheQuipOnShow()
    {
        QFETCH(QString, change);
        QFETCH(int, edited);
        QFETCH(float, pick);
        Running r;
        QuipListWindow& w = r.open();
        QuipEdit* editor = r.editCell(w, edited);
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QTest::keyClicks(editor, " typed");
        const QString typed = kFive[edited - 1] + " typed";
        QCOMPARE(editor->toPlainText(), typed);

        // The main window is in the tray, where the tray's items pick a quip at random.
        r.app.window.setVisible(false);
        r.p.random.values = {pick};
        const int onShow = int(pick * 5) + 1;
        if (change == "timer") {
            r.app.changeTimer.ChgSigAuto();
        } else if (change == "tray") {
            QVERIFY(r.app.commands.trigger(Command::mnuPopWrite));
        } else {
            CommandRequests requests(r.app);
            QCOMPARE(requests.answer({"wittlet", "--print-signature"}).status, 0);
        }
        QCOMPARE(r.app.quips.gCurrentRecord, onShow);
        QCoreApplication::processEvents();
        QCOMPARE(w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace"), editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->toPlainText(), typed);
        QCOMPARE(r.quipDat(), quipRecords(kFive));

        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace") ||
                    !w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace")->isVisible());
        QStringList expected = kFive;
        expected[edited - 1] = typed;
        QCOMPARE(r.quipDat(), quipRecords(expected));
        QCOMPARE(r.app.quips.gCurrentRecord, onShow);
        QCOMPARE(r.window.txtQuip->toPlainText(), expected[onShow - 1]);
    }

    // Return in a cell ends the edit and stores it, with no line break; Ctrl+Return and
    // Shift+Return type a line break (stored as CR LF, as the quip box stores one); Esc drops
    // the edit.
    void theKeysOfACell_data()
    {
        QTest::addColumn<QList<int>>("keys");  // key codes with their modifiers, in order
        QTest::addColumn<QString>("stored");
        const int ret = Qt::Key_Return;
        const int ctrl = int(Qt::ControlModifier);
        const int shift = int(Qt::ShiftModifier);
        QTest::newRow("Return") << QList<int>{ret} << "Third quip!";
        QTest::newRow("Enter on the keypad")
            << QList<int>{int(Qt::Key_Enter) | int(Qt::KeypadModifier)} << "Third quip!";
        QTest::newRow("Ctrl+Return, then Return")
            << QList<int>{ctrl | ret, int(Qt::Key_B), ret} << "Third quip!\r\nb";
        QTest::newRow("Shift+Return, then Return")
            << QList<int>{shift | ret, int(Qt::Key_B), ret} << "Third quip!\r\nb";
        QTest::newRow("Esc") << QList<int>{int(Qt::Key_Escape)} << "Third quip";
    }
    void theKeysOfACell()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, stored);
        Running r;
        QuipListWindow& w = r.open();
        QuipEdit* editor = r.editCell(w, 3);
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QTest::keyClicks(editor, "!");
        for (const int key : keys) {
            const auto modifiers = Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask));
            const auto code = Qt::Key(key & ~int(Qt::KeyboardModifierMask));
            QTest::keyClick(QApplication::focusWidget(), code, modifiers);
        }
        QTRY_VERIFY(!w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace") ||
                    !w.grdQuips->findChild<QuipEdit*>("txtQuipInPlace")->isVisible());
        QStringList expected = kFive;
        expected[2] = stored;
        QCOMPARE(r.quipDat(), quipRecords(expected));
        // Return ended the edit; it did not make the quip current.
        QCOMPARE(r.app.quips.gCurrentRecord, 1);
    }

    // What was typed in a cell is saved at every end of the program, as the quip box's edit
    // is: Exit, an end signal (which runs ShutDown), the display gone.
    void anOpenEditIsSavedAtEveryEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("edited");
        for (const char* end : {"Exit", "ShutDown", "display gone"}) {
            QTest::addRow("%s; the cell edits another quip", end) << end << 4;
            QTest::addRow("%s; the cell edits the quip on show", end) << end << 1;
        }
    }
    void anOpenEditIsSavedAtEveryEnd()
    {
        QFETCH(QString, end);
        QFETCH(int, edited);
        Running r;
        QuipListWindow& w = r.open();
        QuipEdit* editor = r.editCell(w, edited);
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QTest::keyClicks(editor, " kept");
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(editor, "too");
        if (end == "Exit") {
            QVERIFY(r.app.commands.trigger(Command::mnuExit));
        } else {
            if (end == "display gone") r.app.dialogGate.endWithoutDisplay([](const QString&) {});
            r.app.ShutDown();
        }
        QVERIFY(r.app.ended());
        QStringList expected = kFive;
        expected[edited - 1] += " kept\r\ntoo";
        QCOMPARE(r.quipDat(), quipRecords(expected));
        // The cell that closes afterwards writes nothing more.
        w.close();
        QCoreApplication::processEvents();
        QCOMPARE(r.quipDat(), quipRecords(expected));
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

    // Each row of a search marks where the phrase stands, case-blind as the search finds it;
    // nothing is marked without a phrase.
    void theSearchMarksItsMatches()
    {
        QCOMPARE(QuipListModel::matchesIn("Stir it, stir", "IR"), (QList<int>{2, 2, 11, 2}));
        QCOMPARE(QuipListModel::matchesIn("Stir", ""), QList<int>());
        Running r;
        QuipListWindow& w = r.open();
        const auto marked = [&](int row) {
            QCoreApplication::processEvents();
            const QImage shot = w.grdQuips->viewport()->grab().toImage();
            const QRect cell = w.grdQuips->visualRect(r.model().index(row, 1));
            int count = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if ((shot.pixel(x, y) | 0xff000000u) == QuipListWindow::kMatchMark) ++count;
            return count;
        };
        w.grdQuips->selectionModel()->clear();
        QCOMPARE(marked(0), 0);
        QTest::keyClicks(w.txtSearch, "IR");
        QVERIFY(r.searchDone());
        QCOMPARE(r.shownTexts(), QStringList({"First quip", "Third quip"}));
        QCOMPARE(r.model().index(0, 1).data(QuipListModel::MatchRole).value<QList<int>>(),
                 (QList<int>{1, 2}));
        QCOMPARE(r.model().index(1, 1).data(QuipListModel::MatchRole).value<QList<int>>(),
                 (QList<int>{2, 2}));
        w.grdQuips->selectionModel()->clear();
        QVERIFY(marked(0) > 0);
        QVERIFY(marked(1) > 0);
        QCOMPARE(r.model().index(0, 0).data(QuipListModel::MatchRole), QVariant());
    }

    // The window opens at the quip on show, selected and scrolled into view, wherever it
    // stands; closed and opened again, at the quip on show then.
    void opensAtTheQuipOnShow()
    {
        QStringList many;
        for (int i = 1; i <= 300; ++i) many << QString("Quip number %1").arg(i);
        Running r(many);
        r.app.quips.setCurrentRecord(250);
        r.app.current.ShowCurrentRecord();
        QuipListWindow& w = r.open();
        QCOMPARE(w.selectedRecord(), 250);
        QVERIFY(w.grdQuips->selectionModel()->isRowSelected(249, {}));
        QTRY_VERIFY(w.grdQuips->viewport()->rect().contains(
            w.grdQuips->visualRect(r.model().index(249, 1)).center()));

        w.close();
        r.app.quips.setCurrentRecord(3);
        r.app.current.ShowCurrentRecord();
        r.open();
        QCOMPARE(w.selectedRecord(), 3);
        QTRY_VERIFY(w.grdQuips->viewport()->rect().contains(
            w.grdQuips->visualRect(r.model().index(2, 1)).center()));
    }

    // "Add" during a search: the new quip shows, selected, with its cell open, whether or not
    // the search finds it, and stays while the search goes on; what is typed goes into it alone.
    void addDuringASearch_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("found");  // rows the search finds before the add
        QTest::newRow("some found") << "ir" << 2;
        QTest::newRow("none found") << "zebra" << 0;
        QTest::newRow("all found") << "quip" << 5;
    }
    void addDuringASearch()
    {
        QFETCH(QString, phrase);
        QFETCH(int, found);
        Running r;
        QuipListWindow& w = r.open();
        QTest::keyClicks(w.txtSearch, phrase);
        QVERIFY(r.searchDone());
        QCOMPARE(r.model().rowCount(), found);
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        QVERIFY(r.searchDone());
        QCOMPARE(r.model().rowCount(), found + 1);
        QCOMPARE(w.selectedRecord(), 6);
        QVERIFY(w.grdQuips->selectionModel()->isRowSelected(w.grdQuips->currentIndex().row(), {}));
        QCOMPARE(w.txtSearch->text(), phrase);
        auto* editor = r.openCell(w);
        QVERIFY(editor);
        QTest::keyClicks(editor, "Brand new");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(r.quipDat(), quipRecords(kFive + QStringList{"Brand new"}));
    }

    // A deletion while a cell is open (from the main window or from the list): the open edit
    // follows its quip, and is saved into it, whatever the search. When its own quip goes, what
    // was typed is kept as a new quip at the end. Every other quip stays as it was.
    void aDeletionWhileACellIsOpen_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<int>("edited");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("main window, an earlier quip")
            << "" << false << 4 << 2
            << QStringList{"First quip", "Third quip", "Fourth quipX", "Fifth quip"};
        QTest::newRow("main window, a later quip")
            << "" << false << 2 << 4
            << QStringList{"First quip", "Second quipX", "Third quip", "Fifth quip"};
        QTest::newRow("main window, an earlier quip, searched")
            << "quip" << false << 4 << 1
            << QStringList{"Second quip", "Third quip", "Fourth quipX", "Fifth quip"};
        QTest::newRow("the list, an earlier quip")
            << "" << true << 5 << 1
            << QStringList{"Second quip", "Third quip", "Fourth quip", "Fifth quipX"};
        QTest::newRow("main window, its own quip")
            << "" << false << 2 << 2
            << QStringList{"First quip", "Third quip", "Fourth quip", "Fifth quip", "Second quipX"};
        QTest::newRow("main window, its own quip, searched")
            << "ir" << false << 3 << 3
            << QStringList{"First quip", "Second quip", "Fourth quip", "Fifth quip", "Third quipX"};
    }
    void aDeletionWhileACellIsOpen()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, fromList);
        QFETCH(int, edited);
        QFETCH(int, deleted);
        QFETCH(QStringList, after);
        Running r;
        QuipListWindow& w = r.open();
        if (!phrase.isEmpty()) {
            QTest::keyClicks(w.txtSearch, phrase);
            QVERIFY(r.searchDone());
        }
        QuipEdit* editor = r.editCell(w, edited);
        QVERIFY(editor);
        QTest::keyClicks(editor, "X");
        if (fromList) {
            // Another row of the list deleted by code, as a second window of the list would.
            QVERIFY(r.model().deleteRows({r.model().rowOf(deleted)}));
        } else {
            r.app.quips.setCurrentRecord(deleted);
            r.app.current.ShowCurrentRecord();
            r.window.action(CommandTable::name(Command::mnuDelete))->trigger();
        }
        QVERIFY(r.searchDone());
        editor = r.openCell(w);
        QVERIFY(editor);
        QVERIFY(editor->toPlainText().endsWith("X"));
        QTest::keyClick(editor, Qt::Key_Return);
        r.app.quips.SaveCurrentRecord();
        QCOMPARE(r.quipDat(), quipRecords(after));
    }

    // A searched list rebuilt while a cell is open (the count changes, quip.dat is rewritten):
    // the cell opens again on its quip with what was typed, and Return saves it there.
    void aRebuiltSearchKeepsTheOpenCell_data()
    {
        QTest::addColumn<bool>("rewrite");
        QTest::newRow("the count changes") << false;
        QTest::newRow("quip.dat is rewritten") << true;
    }
    void aRebuiltSearchKeepsTheOpenCell()
    {
        QFETCH(bool, rewrite);
        Running r;
        QuipListWindow& w = r.open();
        QTest::keyClicks(w.txtSearch, "ir");  // First, Third
        QVERIFY(r.searchDone());
        QuipEdit* editor = r.editCell(w, 3);
        QVERIFY(editor);
        QTest::keyClicks(editor, " typed");
        QStringList after = kFive;
        if (rewrite) {
            // The main window deletes a later quip: quip.dat is replaced and counts one less.
            r.app.quips.setCurrentRecord(5);
            r.app.current.ShowCurrentRecord();
            r.window.action(CommandTable::name(Command::mnuDelete))->trigger();
            after.removeLast();
        } else {
            r.window.action(CommandTable::name(Command::mnuAddNew))->trigger();
            after << "";
        }
        QVERIFY(r.searchDone());
        editor = r.openCell(w);
        QVERIFY(editor);
        QCOMPARE(editor->toPlainText(), QString("Third quip typed"));
        QCOMPARE(w.selectedRecord(), 3);
        QTest::keyClicks(editor, "!");
        QTest::keyClick(editor, Qt::Key_Return);
        r.app.quips.SaveCurrentRecord();
        after[2] = "Third quip typed!";
        QCOMPARE(r.quipDat(), quipRecords(after));
    }

    // Ctrl+Z in the list and "Undo" take back the list's last deletes and edits, the last first,
    // each through a whole replacement of quip.dat (a new file renamed over it), whatever the
    // search; a deletion from the main window in between moves the steps with their quips.
    void undoTheListsDeletesAndEdits_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::newRow("every quip") << "";
        QTest::newRow("searched") << "quip";
    }
    void undoTheListsDeletesAndEdits()
    {
        QFETCH(QString, phrase);
        Running r;
        QuipListWindow& w = r.open();
        if (!phrase.isEmpty()) {
            QTest::keyClicks(w.txtSearch, phrase);
            QVERIFY(r.searchDone());
        }
        QVERIFY(!w.cmdUndo->isEnabled());
        QuipEdit* editor = r.editCell(w, 4);
        QVERIFY(editor);
        QTest::keyClicks(editor, "X");
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(w.cmdUndo->isEnabled());
        // The list deletes the second and the third quip.
        w.grdQuips->setCurrentIndex(r.model().index(r.model().rowOf(2), 1));
        w.grdQuips->selectionModel()->select(
            r.model().index(r.model().rowOf(3), 1),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(w.grdQuips, Qt::Key_Delete);
        QVERIFY(r.searchDone());
        // The main window deletes the first.
        r.app.quips.setCurrentRecord(1);
        r.app.current.ShowCurrentRecord();
        r.window.action(CommandTable::name(Command::mnuDelete))->trigger();
        QVERIFY(r.searchDone());
        QCOMPARE(r.quipDat(), quipRecords({"Fourth quipX", "Fifth quip"}));

        const auto inode = [&r] {
            struct stat info {};
            return ::stat(QFile::encodeName(r.p.file("quip.dat")).constData(), &info) == 0
                       ? info.st_ino
                       : ino_t(0);
        };
        ino_t before = inode();
        w.grdQuips->setFocus();
        QTest::keyClick(w.grdQuips, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(r.searchDone());
        QCOMPARE(r.quipDat(),
                 quipRecords({"Second quip", "Third quip", "Fourth quipX", "Fifth quip"}));
        QVERIFY(inode() != before);
        QCOMPARE(w.selectedRecord(), 1);
        QCOMPARE(r.model().rowCount(), 4);
        before = inode();
        QTest::mouseClick(w.cmdUndo, Qt::LeftButton);
        QVERIFY(r.searchDone());
        QCOMPARE(r.quipDat(),
                 quipRecords({"Second quip", "Third quip", "Fourth quip", "Fifth quip"}));
        QVERIFY(inode() != before);
        QVERIFY(!w.cmdUndo->isEnabled());
        QCOMPARE(r.shownTexts(),
                 QStringList({"Second quip", "Third quip", "Fourth quip", "Fifth quip"}));
    }

    // At least the last ten steps are kept: twelve edits come back one by one to the start.
    void undoKeepsTheLastTenSteps()
    {
        Running r;
        QuipListWindow& w = r.open();
        for (int i = 0; i < 12; ++i)
            QVERIFY(r.model().setData(r.model().index(i % 5, 1), QString("Edit %1").arg(i)));
        for (int i = 0; i < 12; ++i) {
            QVERIFY(w.cmdUndo->isEnabled());
            QTest::mouseClick(w.cmdUndo, Qt::LeftButton);
        }
        QVERIFY(!w.cmdUndo->isEnabled());
        r.app.quips.SaveCurrentRecord();
        QCOMPARE(r.quipDat(), quipRecords(kFive));
        QCOMPARE(r.window.txtQuip->toPlainText(), QString("First quip"));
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

    // The preview has a tab for every signature, the first and each added one, named by its
    // file, each with what its next write would hold; each box is as tall as its text, no
    // taller and with no line hidden.
    void thePreviewShowsEverySignature()
    {
        Running r({"One line", "Line one\r\nLine two\r\nLine three\r\nLine four\r\nLine five"});
        for (const QString& name : {QString("second.txt"), QString("third.rtf")})
            QVERIFY(
                !r.app.signatureList.add(r.p.file(name), QString(), r.app.signatureNeighbours()));
        QuipListWindow& w = r.open();
        for (int record : {1, 2}) {
            w.grdQuips->setCurrentIndex(r.model().index(record - 1, 1));
            QCoreApplication::processEvents();
            QCOMPARE(w.tabPreviews->count(), 3);
            QCOMPARE(w.tabPreviews->tabText(0), QString("sig.txt"));
            QCOMPARE(w.tabPreviews->tabText(1), QString("second.txt"));
            QCOMPARE(w.tabPreviews->tabText(2), QString("third.rtf"));
            QuipRecord quip;
            quip.setFromText(r.model().storedText(record));
            const QString expected = r.app.signature.plainText(quip);
            for (int tab = 0; tab < 3; ++tab) {
                w.tabPreviews->setCurrentIndex(tab);
                QCoreApplication::processEvents();
                auto* box = w.tabPreviews->widget(tab)->findChild<QPlainTextEdit*>();
                QVERIFY(box);
                QCOMPARE(box->toPlainText(), expected);
                // Every line shows, and the box is not a line taller than its text.
                QTRY_COMPARE(box->verticalScrollBar()->maximum(), 0);
                // The lines the box shows: the text's, and the empty one after its last line end.
                const int lines = box->document()->blockCount();
                QCOMPARE(lines, SignaturePreview::linesOf(expected).size() + 1);
                const int lineHeight = box->fontMetrics().lineSpacing();
                QVERIFY2(box->height() < (lines + 1) * lineHeight + 2 * box->frameWidth() +
                                             2 * int(box->document()->documentMargin()) +
                                             box->horizontalScrollBar()->sizeHint().height(),
                         qPrintable(QString("%1 px for %2 lines").arg(box->height()).arg(lines)));
                QVERIFY(box->height() >= lines * lineHeight);
            }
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

    // A stored place is the same place on the screen at any scale: it is kept in twips of the
    // screen's own pixels (15 to the pixel at 96 dots per inch). Whatever was stored, the window
    // opens wholly on the screen. (CTest runs this also at twice the scale on a 1920 x 1080
    // screen.)
    void aStoredPlaceOpensOnTheScreen_data()
    {
        QTest::addColumn<QRect>("stored");  // in the screen's pixels
        QTest::addColumn<bool>("fits");     // whether it is on the screen as stored
        QTest::newRow("on the screen") << QRect(200, 160, 560, 400) << true;
        QTest::newRow("beyond the bottom right") << QRect(1500, 1000, 600, 450) << false;
        QTest::newRow("larger than the screen") << QRect(0, 0, 4000, 3000) << false;
        QTest::newRow("above and left of the screen") << QRect(-900, -700, 600, 450) << false;
    }
    void aStoredPlaceOpensOnTheScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, fits);
        Running r;
        QuipListPlace& place = r.app.quipListPlace;
        place.left = stored.x() * 15;
        place.top = stored.y() * 15;
        place.width = stored.width() * 15;
        place.height = stored.height() * 15;
        QuipListWindow& w = r.open();
        const QScreen* screen = w.screen();
        const qreal ratio = screen->devicePixelRatio();
        const QRect room = screen->availableGeometry();
        QVERIFY2(room.contains(w.frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4 on a screen of %5x%6")
                                .arg(w.frameGeometry().x())
                                .arg(w.frameGeometry().y())
                                .arg(w.frameGeometry().width())
                                .arg(w.frameGeometry().height())
                                .arg(room.width())
                                .arg(room.height())));
        if (fits) QCOMPARE(w.geometry().topLeft(), (QPointF(stored.topLeft()) / ratio).toPoint());

        // Moved and sized by the user, it keeps the place in the screen's pixels.
        w.setGeometry(QRect(100, 90, 420, 330));
        w.close();
        QCOMPARE(r.p.settings->ReadSetting("QuipList", "Left", "0"),
                 QString::number(qRound(100 * 15 * ratio)));
        QCOMPARE(r.p.settings->ReadSetting("QuipList", "Top", "0"),
                 QString::number(qRound(90 * 15 * ratio)));
        QCOMPARE(r.p.settings->ReadSetting("QuipList", "Width", "0"),
                 QString::number(qRound(420 * 15 * ratio)));
        QCOMPARE(r.p.settings->ReadSetting("QuipList", "Height", "0"),
                 QString::number(qRound(330 * 15 * ratio)));
    }
};

QTEST_MAIN(QuipListWindowTest)

#include "tst_quiplistwindow.moc"
