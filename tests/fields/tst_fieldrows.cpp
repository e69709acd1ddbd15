/*
 * Tests FieldRows, the rows of the window's sixteen fields plus the quip row, against the
 * application's memory (app.fields) and its command menu. Each test builds a fresh FieldsApp or
 * Loaded over a temporary program directory. It then drives one row through its check box, its
 * menu command or its text. It compares the row's four views (box, menu mark, colour, flag) and
 * its text through view, allViews and agrees. Loaded starts every row from a written file with the
 * odd fields enabled. The remaining tests check control names, colours, and which texts a box
 * accepts, both whole and as an edit.
 */
#include <QtTest>

#include "FieldsTestSupport.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// The four views of a row, and its text: "box|mark|colour|flag|text".
QString view(const Application& app, int row)
{
    // For row 3 of Loaded this gives "set|mark|black|1|text 3". The quip row's text is read from
    // app.quipBox instead of from the row.
    const FieldRows& r = app.fieldRows;
    return QStringList({r.checked(row) ? "set" : "clear", r.menuMark(row) ? "mark" : "-",
                        r.colour(row) == TextColour::Black ? "black" : "grey", r.flag(row),
                        row == FieldRows::kQuipRow ? app.quipBox.text() : r.text(row)})
        .join('|');
}

QStringList allViews(const Application& app)
{
    QStringList views;
    // Rows 1 to kRowCount in order, so index row - 1 holds that row; the comparisons below rely on
    // this.
    for (int row = 1; row <= FieldRows::kRowCount; ++row) views << view(app, row);
    return views;
}

// The four views agree: set, marked, black and "1" -- or clear, unmarked, grey and "0".
bool agrees(const Application& app, int row, bool enabled)
{
    const FieldRows& r = app.fieldRows;
    // A flag that is neither "1" nor "0" (such as "maybe") makes the row agree with neither state.
    return r.checked(row) == enabled && r.menuMark(row) == enabled &&
           r.colour(row) == (enabled ? TextColour::Black : TextColour::Grey) &&
           r.flag(row) == (enabled ? QString("1") : QString("0"));
}

// An application whose fields came from a file: odd fields and the quip enabled.
struct Loaded : FieldsApp {
    // Flags "1","0","1",... for fields 1 to 16, texts "text 1" to "text 16", and the quip enabled,
    // read by a full startUp.
    Loaded()
    {
        QStringList flags;
        for (int n = 1; n <= 16; ++n) flags << (n % 2 ? "1" : "0");
        put(currentFormat(flags, numbered("text ", 16), "1"));
        app.startUp();
    }
};

Command menuOf(int row)
{
    return FieldRows::menuCommand(row);
}

}  // namespace

class FieldRowsTest : public QObject {
    Q_OBJECT

private slots:
    // Before any load, only row 1 and the quip box are checked while every row is black, so the
    // views do not agree yet and agrees cannot be used here.
    void theWindowStartsAsDesigned()
    {
        FieldsApp f;
        for (int row = 1; row <= 16; ++row) {
            QCOMPARE(f.app.fieldRows.text(row), QString("Field %1").arg(row));
            QCOMPARE(f.app.fieldRows.checked(row), row == 1);
            QVERIFY(!f.app.fieldRows.menuMark(row));
            QCOMPARE(f.app.fieldRows.colour(row), TextColour::Black);
            QCOMPARE(f.app.fields.text(row), QString());  // memory is empty until GetFields
            QCOMPARE(f.app.fields.enabled(row), QString());
        }
        QVERIFY(f.app.fieldRows.checked(FieldRows::kQuipRow));
        QVERIFY(!f.app.fieldRows.menuMark(FieldRows::kQuipRow));
        QCOMPARE(f.app.fields.gQuipEnabled, QString());
    }

    void controlNames()
    {
        // Names are built from the row number, with the quip row named apart: row 3 gives
        // "chkField3".
        QCOMPARE(FieldRows::checkBoxName(3), QString("chkField3"));
        QCOMPARE(FieldRows::checkBoxName(FieldRows::kQuipRow), QString("chkQuip"));
        QCOMPARE(FieldRows::menuCommand(16), Command::mnuOptions_Field16);
        QCOMPARE(FieldRows::menuCommand(FieldRows::kQuipRow), Command::mnuOptions_QuipField);
        // Colours are checked as 0xRRGGBB values.
        QCOMPARE(rgb(TextColour::Black), 0x000000u);
        QCOMPARE(rgb(TextColour::Grey), 0x808080u);
    }

    // Field 3 is odd and so starts enabled in Loaded.
    void checkBoxOffAndOnKeepsTheText()
    {
        Loaded f;
        QVERIFY(agrees(f.app, 3, true));
        f.app.fieldRows.setChecked(3, false);
        QVERIFY(agrees(f.app, 3, false));
        QCOMPARE(f.app.fields.text(3), QString("text 3"));
        f.app.fieldRows.setChecked(3, true);
        QVERIFY(agrees(f.app, 3, true));
        QCOMPARE(f.app.fields.text(3), QString("text 3"));
        QCOMPARE(f.app.fieldRows.text(3), QString("text 3"));
    }

    void settingTheStateABoxHasRunsNothing()
    {
        // Field 2 starts clear; a flag other than "1" read from the file stays as read until the
        // box really changes.
        FieldsApp f;
        QStringList flags = repeated("0", 16);
        // Index 1 is field 2.
        flags[1] = "maybe";
        f.put(currentFormat(flags, numbered("t", 16), "1"));
        f.load();
        QCOMPARE(f.app.fields.enabled(2), QString("maybe"));
        // The box is already clear, so nothing changes and the "maybe" flag survives. Only the
        // real change at the next setChecked sets all four views.
        f.app.fieldRows.setChecked(2, false);
        QCOMPARE(f.app.fields.enabled(2), QString("maybe"));
        QVERIFY(!f.app.fieldRows.menuMark(2));
        f.app.fieldRows.setChecked(2, true);
        QVERIFY(agrees(f.app, 2, true));
    }

    void theMenuItemTwiceReversesAllFour()
    {
        Loaded f;
        QVERIFY(f.app.commands.trigger(menuOf(5)));
        QVERIFY(agrees(f.app, 5, false));
        QVERIFY(f.app.commands.trigger(menuOf(5)));
        QVERIFY(agrees(f.app, 5, true));
        // The command toggles from the current state, so a single trigger enables field 6 while
        // its text stays.
        QVERIFY(f.app.commands.trigger(menuOf(6)));  // an even field starts disabled
        QVERIFY(agrees(f.app, 6, true));
        QCOMPARE(f.app.fields.text(6), QString("text 6"));
    }

    void quipFieldMenuItem()
    {
        Loaded f;
        const QString quip = f.app.quipBox.text();
        QVERIFY(agrees(f.app, FieldRows::kQuipRow, true));
        QVERIFY(f.app.commands.trigger(Command::mnuOptions_QuipField));
        QVERIFY(!f.app.fieldRows.checked(FieldRows::kQuipRow));
        QCOMPARE(f.app.fieldRows.colour(FieldRows::kQuipRow), TextColour::Grey);
        // For the quip row, the menu mark is the checked state of the command's entry.
        QVERIFY(!f.app.commands.entry(Command::mnuOptions_QuipField).checked);
        QCOMPARE(f.app.fields.gQuipEnabled, QString("0"));
        QCOMPARE(f.app.quipBox.text(), quip);
        QVERIFY(f.app.commands.trigger(Command::mnuOptions_QuipField));
        QVERIFY(agrees(f.app, FieldRows::kQuipRow, true));
    }

    void eachHandlerTouchesOnlyItsRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("handler");
        // Every row, including the quip row, is tested with both handlers: 2 × kRowCount cases.
        for (int row = 1; row <= FieldRows::kRowCount; ++row) {
            QTest::addRow("row %d, check box", row) << row << "box";
            QTest::addRow("row %d, menu", row) << row << "menu";
        }
    }
    void eachHandlerTouchesOnlyItsRow()
    {
        QFETCH(int, row);
        QFETCH(QString, handler);
        Loaded f;
        const QStringList before = allViews(f.app);
        const bool wasEnabled = f.app.fieldRows.checked(row);
        QVERIFY(agrees(f.app, row, wasEnabled));

        // The row is flipped and then flipped back. A menu trigger toggles each time, which gives
        // the same two states as the box values. After each step, every other row must be
        // unchanged, and after both steps the whole window must be as before.
        for (bool enabled : {!wasEnabled, wasEnabled}) {
            if (handler == "box")
                f.app.fieldRows.setChecked(row, enabled);
            else
                QVERIFY(f.app.commands.trigger(menuOf(row)));
            QVERIFY(agrees(f.app, row, enabled));
            QStringList now = allViews(f.app);
            for (int other = 1; other <= FieldRows::kRowCount; ++other)
                if (other != row) QCOMPARE(now.at(other - 1), before.at(other - 1));
        }
        QCOMPARE(allViews(f.app), before);
    }

    void typingCopiesTheWholeTextIntoMemory_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("emptied") << "";
        QTest::newRow("spaces kept") << "  two spaces  ";
        QTest::newRow("commas") << "Doe, Jane";
        QTest::newRow("Windows-1252") << "Grüße € 5";
    }
    void typingCopiesTheWholeTextIntoMemory()
    {
        QFETCH(QString, text);
        Loaded f;
        const QStringList before = allViews(f.app);
        // Field 7 is enabled and field 8 is disabled, so both states are covered. These two rows
        // are left out of the comparison below because their text changes.
        for (int row : {7, 8}) {
            const bool enabled = f.app.fieldRows.checked(row);
            f.app.fieldRows.setText(row, text);
            QCOMPARE(f.app.fields.text(row), text);
            QVERIFY(agrees(f.app, row, enabled));  // the text leaves the flag alone
        }
        for (int other = 1; other <= FieldRows::kRowCount; ++other)
            if (other != 7 && other != 8)
                QCOMPARE(allViews(f.app).at(other - 1), before.at(other - 1));
    }

    void aFieldBoxRefusesQuotesAndWhatWindows1252CannotHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Jane Doe" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("Windows-1252 letters") << "Grüße € œ ‰" << true;
        QTest::newRow("comma") << "a, b" << true;
        QTest::newRow("double quote") << "say \"hi\"" << false;
        QTest::newRow("lone double quote") << "\"" << false;
        QTest::newRow("Greek") << "αβγ" << false;
        QTest::newRow("emoji") << "smile 😀" << false;
        QTest::newRow("CJK") << "名前" << false;
    }
    void aFieldBoxRefusesQuotesAndWhatWindows1252CannotHold()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // Accepted unless the text holds a double quote or a character that Windows-1252 cannot
        // encode. A comma is allowed.
        QCOMPARE(FieldRows::accepts(text), accepted);
    }

    // Only what an edit puts in is judged: a text that holds a quote can still be edited.
    void aFieldEditIsJudgedByWhatItPutsIn_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("backspace after a quote") << "say \"hi\""
                                                 << "say \"hi" << true;
        QTest::newRow("delete the quote") << "say \"hi\""
                                          << "say hi\"" << true;
        QTest::newRow("type a letter") << "say \"hi\""
                                       << "say \"hi\"!" << true;
        QTest::newRow("type between quotes") << "\"\""
                                             << "\"x\"" << true;
        QTest::newRow("empty the box") << "a \" b"
                                       << "" << true;
        QTest::newRow("replace the quote by a letter") << "a \" b"
                                                       << "a ' b" << true;
        QTest::newRow("no change") << "a \" b"
                                   << "a \" b" << true;
        QTest::newRow("type a quote") << "say hi"
                                      << "say \"hi" << false;
        // "a\"b" to "a\"\"b" adds a second quote, so it is refused, while "a\"b" to "a\"€b" adds
        // only a Windows-1252 character and is accepted.
        QTest::newRow("type a quote next to one") << "a\"b"
                                                  << "a\"\"b" << false;
        QTest::newRow("paste with a quote") << "ab"
                                            << "ax\"yb" << false;
        // The quote replaces the letter a, so the edit puts a new quote in even though the count
        // of quotes changes from one to two.
        QTest::newRow("replace a letter by a quote") << "a\"b"
                                                     << "\"\"b" << false;
        QTest::newRow("type Greek into a quoted text") << "a\"b"
                                                       << "a\"βb" << false;
        QTest::newRow("type Windows-1252") << "a\"b"
                                           << "a\"€b" << true;
    }
    void aFieldEditIsJudgedByWhatItPutsIn()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, accepted);
        QCOMPARE(FieldRows::acceptsEdit(before, after), accepted);
    }

    void showFieldsAfterEditsSetsEveryRowFromMemory()
    {
        // A second load (the reload) replaces edits made meanwhile in every view.
        Loaded f;
        f.app.fieldRows.setText(1, "edited");
        // Field 1 goes from enabled to disabled and field 2 from disabled to enabled, so both
        // directions must be undone.
        f.app.commands.trigger(menuOf(1));
        f.app.commands.trigger(menuOf(2));
        f.app.fieldRows.setChecked(FieldRows::kQuipRow, false);
        // GetFields and ShowFields read the unchanged file again and set every row from memory.
        f.load();
        for (int row = 1; row <= 16; ++row) {
            // Odd rows are enabled again, as the file says.
            QVERIFY(agrees(f.app, row, row % 2 == 1));
            QCOMPARE(f.app.fieldRows.text(row), QString("text %1").arg(row));
            QCOMPARE(f.app.fields.text(row), QString("text %1").arg(row));
        }
        QVERIFY(agrees(f.app, FieldRows::kQuipRow, true));
    }
};

QTEST_GUILESS_MAIN(FieldRowsTest)

#include "tst_fieldrows.moc"
