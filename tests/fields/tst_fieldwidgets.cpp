/*
 * Tests the main window's widgets against the fields model. The Window fixture loads a fields file
 * with odd fields and the quip enabled, builds a MainWindow over the app's models and shows it.
 * The tests check that check boxes, text colour (black when enabled, grey when not) and the
 * Options menu marks follow the enabled flags both ways. A click or menu trigger changes only its
 * own row. The line edits refuse double quotes, and characters such as α, with a beep, take every
 * other key, and write each accepted edit into the model.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include "FieldsTestSupport.h"
#include "app/MainWindowWiring.h"
#include "widgets/MainWindow.h"
#include "widgets/QuipEdit.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Black is the text colour of an enabled field, the grey below that of a disabled one.
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);

QColor textColour(const QWidget* w)
{
    // The palette's Text role is the colour the edit draws its text in, so it shows whether the
    // box is greyed.
    return w->palette().color(QPalette::Text);
}

// Types characters that have no key of their own on a test keyboard, as an input method would.
void typeText(QWidget* w, const QString& text)
{
    // Key_unknown with the character as the event's text means only the text reaches the edit, as
    // with a character typed through an input method.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The main window over a fields file whose odd fields and quip are enabled.
struct Window {
    FieldsApp f;
    // Declared after f, so the app's models exist when the window is built on them and outlive it
    // at destruction.
    MainWindow window{mainWindowModels(f.app)};

    Window()
    {
        QStringList flags;
        // n % 2 makes fields 1, 3, …, 15 enabled; in the widget arrays, index 2 is field 3
        // (enabled) and index 3 is field 4 (disabled).
        for (int n = 1; n <= 16; ++n) flags << (n % 2 ? "1" : "0");
        f.put(currentFormat(flags, numbered("text ", 16), "1"));
        writeAll(f.p.file("quip.dat"), quipRecords({"a quip"}));
        f.app.startUp();
        window.show();
        // The window must be exposed and active before mouse clicks and key events can reach it
        // and focus can go to an edit.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
    }

    QStringList marks() const
    {
        // One "x" or "-" per row from 1 to kRowCount, read from each row's menu action, so list
        // index 2 is row 3.
        QStringList out;
        for (int row = 1; row <= FieldRows::kRowCount; ++row)
            out << (window.action(CommandTable::name(FieldRows::menuCommand(row)))->isChecked()
                        ? "x"
                        : "-");
        return out;
    }
};

}  // namespace

class FieldWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void theWidgetsShowTheFieldsLoaded()
    {
        Window w;
        for (int n = 1; n <= 16; ++n) {
            // Widget arrays are indexed by field number minus one.
            QCOMPARE(w.window.TextField[size_t(n - 1)]->text(), QString("text %1").arg(n));
            QCOMPARE(w.window.chkField[size_t(n - 1)]->isChecked(), n % 2 == 1);
            QCOMPARE(textColour(w.window.TextField[size_t(n - 1)]), n % 2 ? kBlack : kGrey);
        }
        QVERIFY(w.window.chkQuip->isChecked());
        QCOMPARE(textColour(w.window.txtQuip), kBlack);
        QVERIFY(w.window.action(CommandTable::name(Command::mnuOptions_QuipField))->isChecked());
    }

    void clickingABoxGreysItsTextAndChangesOnlyItsMenuMark()
    {
        Window w;
        const QStringList before = w.marks();
        // Field 3 starts enabled; clicking its box disables it, which greys only its text and
        // clears only mark 2.
        QCheckBox* box = w.window.chkField[2];
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(!box->isChecked());
        QCOMPARE(textColour(w.window.TextField[2]), kGrey);
        QCOMPARE(w.f.app.fields.enabled(3), QString("0"));
        QStringList expected = before;
        expected[2] = "-";
        QCOMPARE(w.marks(), expected);
        // Field 4 was already grey as a disabled field and field 5 stays black.
        QCOMPARE(textColour(w.window.TextField[3]), kGrey);  // its neighbours keep theirs
        QCOMPARE(textColour(w.window.TextField[4]), kBlack);

        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QCOMPARE(textColour(w.window.TextField[2]), kBlack);
        QCOMPARE(w.marks(), before);

        QTest::mouseClick(w.window.chkQuip, Qt::LeftButton, {}, w.window.chkQuip->rect().center());
        QCOMPARE(textColour(w.window.txtQuip), kGrey);
        QVERIFY(!w.window.action(CommandTable::name(Command::mnuOptions_QuipField))->isChecked());
        QCOMPARE(w.f.app.fields.gQuipEnabled, QString("0"));
    }

    void theMenuItemMovesTheBox()
    {
        Window w;
        // Field 4 starts disabled, so the first trigger enables it and checks both its box and its
        // menu item.
        w.window.action(CommandTable::name(Command::mnuOptions_Field4))->trigger();
        QVERIFY(w.window.chkField[3]->isChecked());
        QVERIFY(w.window.action(CommandTable::name(Command::mnuOptions_Field4))->isChecked());
        QCOMPARE(textColour(w.window.TextField[3]), kBlack);
        w.window.action(CommandTable::name(Command::mnuOptions_Field4))->trigger();
        QVERIFY(!w.window.chkField[3]->isChecked());
        QVERIFY(!w.window.action(CommandTable::name(Command::mnuOptions_Field4))->isChecked());
    }

    void aFieldRefusesADoubleQuoteWithTheBeep()
    {
        Window w;
        QLineEdit* edit = w.window.TextField[0];
        edit->setFocus();
        edit->end(false);
        // The cursor is at the end, so a, b and c are appended while the quote is dropped with one
        // beep.
        QTest::keyClicks(edit, "ab\"c");
        QCOMPARE(edit->text(), QString("text 1abc"));
        QCOMPARE(w.f.app.fields.text(1), QString("text 1abc"));
        QCOMPARE(w.f.p.dialogs.beeps, 1);

        // € is taken while α is refused with a second beep.
        typeText(edit, QString::fromUtf8("€α"));
        QCOMPARE(edit->text(), QString::fromUtf8("text 1abc€"));
        QCOMPARE(w.f.app.fields.text(1), QString::fromUtf8("text 1abc€"));
        QCOMPARE(w.f.p.dialogs.beeps, 2);

        // Emptying the box empties the field and leaves it enabled.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(w.f.app.fields.text(1), QString());
        QVERIFY(w.window.chkField[0]->isChecked());
        QCOMPARE(w.f.app.fields.enabled(1), QString("1"));
    }

    // A text that holds a double quote (from a fields file edited by hand) stays editable: the
    // box refuses only a new quote, never the keys that move, delete or type other characters.
    void aFieldHoldingAQuoteTakesEveryKeyButTheQuote()
    {
        Window w;
        // Set through the model as ShowFields would set it, bypassing the edit's key checks, so
        // the box can hold quotes.
        w.f.app.fieldRows.setText(2, "say \"hi\"");  // as ShowFields shows what was read
        QLineEdit* edit = w.window.TextField[1];
        QCOMPARE(edit->text(), QString("say \"hi\""));
        edit->setFocus();
        edit->end(false);

        // Backspace takes the closing quote, Home then Delete takes the "s", and Left from the end
        // puts "x!" before the final "i".
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString("say \"hi"));
        QTest::keyClick(edit, Qt::Key_Home);
        QCOMPARE(edit->cursorPosition(), 0);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QString("ay \"hi"));
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(edit->cursorPosition(), int(edit->text().size()) - 1);
        QTest::keyClicks(edit, "x!");
        QCOMPARE(edit->text(), QString("ay \"hx!i"));
        QCOMPARE(w.f.p.dialogs.beeps, 0);
        QCOMPARE(w.f.app.fields.text(2), QString("ay \"hx!i"));

        // A quote is refused, typed or pasted, also next to the one already there.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, "\"");
        QCOMPARE(w.f.p.dialogs.beeps, 1);
        // Position 4 is just after the quote; the whole insert is refused because it holds a
        // quote, so the text stays unchanged.
        edit->setCursorPosition(4);
        edit->insert("a\"b");
        QCOMPARE(w.f.p.dialogs.beeps, 2);
        // Index 3 of "ay \"hx!i" is the quote; replacing it with two quotes is refused like any
        // other new quote.
        edit->setSelection(3, 1);  // the quote itself, replaced by a new one
        edit->insert("\"\"");
        QCOMPARE(w.f.p.dialogs.beeps, 3);
        typeText(edit, QString::fromUtf8("α"));
        QCOMPARE(w.f.p.dialogs.beeps, 4);
        QCOMPARE(edit->text(), QString("ay \"hx!i"));
        QCOMPARE(w.f.app.fields.text(2), QString("ay \"hx!i"));

        // Selecting the quote and typing over it takes the new character.
        edit->setSelection(3, 1);
        QTest::keyClicks(edit, "'");
        QCOMPARE(edit->text(), QString("ay 'hx!i"));
        QCOMPARE(w.f.app.fields.text(2), QString("ay 'hx!i"));
        QCOMPARE(w.f.p.dialogs.beeps, 4);
    }
};

QTEST_MAIN(FieldWidgetsTest)
#include "tst_fieldwidgets.moc"
