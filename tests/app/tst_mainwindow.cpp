#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <cmath>

#include "app/MainWindowWiring.h"
#include "application/Application.h"
#include "fields/FieldRows.h"
#include "platform/qt/QtDialogs.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/MainWindow.h"
#include "widgets/QuipEdit.h"
#include "widgets/Twips.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Sets the application's font for a test and puts the old one back, also when the test fails.
struct ApplicationFont {
    const QFont before = QApplication::font();
    explicit ApplicationFont(qreal points)
    {
        QFont font = before;
        if (points > 0) font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(before); }
};

// The contrast of two colours as the web's accessibility guidelines measure it (from 1:1 to 21:1).
double contrast(const QColor& a, const QColor& b)
{
    auto lum = [](const QColor& c) {
        auto lin = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The desktop's own dark theme, where the desktop test runs this executable under it: GTK's
// platform theme with Adwaita dark. Elsewhere, or without the plugin, the test says why it skips.
QString platformDarkThemeMissing()
{
    if (qEnvironmentVariable("QT_QPA_PLATFORMTHEME") != QLatin1String("gtk3"))
        return "the GTK dark theme is tried by the desktop test (QT_QPA_PLATFORMTHEME=gtk3 "
               "GTK_THEME=Adwaita:dark)";
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                       "/platformthemes/libqgtk3.so"))
        return "the GTK platform theme plugin is not installed (qt6-gtk-platformtheme)";
    if (QApplication::palette().color(QPalette::Base).lightnessF() >= 0.5)
        return "GTK gave no dark palette (is gnome-themes-extra installed?)";
    return QString();
}

// "caption|shortcut" of every entry of a menu, separators as "-", submenus followed by their
// entries in brackets.
QStringList describe(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out << "-";
        } else if (a->menu()) {
            out << a->text() + " [" + describe(a->menu()).join(", ") + "]";
        } else {
            const QString key = a->shortcut().toString(QKeySequence::PortableText);
            out << (key.isEmpty() ? a->text() : a->text() + "|" + key);
        }
    }
    return out;
}

struct Window {
    FakePlatform p;
    Application app{p.platform()};
    MainWindow window{mainWindowModels(app)};

    explicit Window(const QStringList& quips = {"alpha", "beta", "gamma"})
    {
        writeAll(p.file("quip.dat"), quipRecords(quips));
        p.defineSignatureFile();
        app.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
    }
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void menuBarHoldsTheCommandTable()
    {
        Window w;
        QStringList bar;
        for (QAction* a : w.window.menuBar()->actions())
            if (a->isVisible()) bar << a->text();
        QCOMPARE(bar, QStringList({"&File", "&Edit", "&Go To", "&Options", "&Help"}));

        QCOMPARE(describe(w.window.menu(CommandTable::name(Command::mnuFile))),
                 QStringList({"Select Fields File", "Save Fields File As", "-",
                              QString::fromUtf8("Import Quips\u2026"),
                              QString::fromUtf8("Export Quips\u2026"), "-",
                              "Write to Sig file and Exit", "E&xit"}));
        QCOMPARE(describe(w.window.menu(CommandTable::name(Command::mnuEdit))),
                 QStringList({"&Add New|Ctrl+A", "&Delete|Shift+Del", "-", "&Find|Ctrl+F",
                              "Find &Next|Ctrl+N", QString::fromUtf8("Quip &List\u2026|Ctrl+L"),
                              "-", "Copy Signature to ClipBoard", "Write to Sig file|Ctrl+W"}));
        QCOMPARE(describe(w.window.menu(CommandTable::name(Command::mnuGoTo))),
                 QStringList({"&Beginning|Ctrl+B", "&End|Ctrl+E", "&Previous|F2", "&Next|F3",
                              "&Record #|Ctrl+G", "Random &Quip|Ctrl+R"}));
        QCOMPARE(describe(w.window.menu(CommandTable::name(Command::mnuOptions))),
                 QStringList({"Enable/Disable Fields [Field 1, Field 2, Field 3, Field 4, "
                              "Field 5, Field 6, Field 7, Field 8, Quip Field, Field 9, "
                              "Field 10, Field 11, Field 12, Field 13, Field 14, Field 15, "
                              "Field 16]",
                              "Wittlet start minimized", "-", "&Sig file",
                              "Sent file [Watch Sent File, Define Sent file]",
                              "Show Wittlet in TaskBar", "Timer [Enabled, Set Time Delay]", "-",
                              "Start Wittlet at login", QString::fromUtf8("Signatures\u2026")}));
        QCOMPARE(describe(w.window.menu(CommandTable::name(Command::mnuHelp))),
                 QStringList({"&Help|F1", "&About", "&License", "-", "Support web site"}));
        QCOMPARE(describe(w.window.trayMenu()),
                 QStringList({"Open Wittlet", "Copy random quip to clipboard",
                              "Write random quip to sig file", "Exit Wittlet"}));
        QCOMPARE(
            describe(w.window.menu(CommandTable::name(Command::mnuTblShoot))).mid(0, 6),
            QStringList({"Turn Off Troubleshooting", "Get Registry Entries",
                         "Save Registry Entries", "Timer beep", "Beep when quip changed", "-"}));
        // Marked by design; start-up then sets the mark from the stored "Watch", off here.
        QVERIFY(!w.window.action(CommandTable::name(Command::mnuWatchSentFile))->isChecked());
        QVERIFY(w.window.action(CommandTable::name(Command::mnuWatchSentFile))->isCheckable());
        QVERIFY(!w.window.action(CommandTable::name(Command::mnuExit))->isCheckable());
    }

    void troubleshootingMenuIsHiddenAndDisabled()
    {
        Window w;
        QAction* tblShoot = w.window.menu(CommandTable::name(Command::mnuTblShoot))->menuAction();
        QVERIFY(!tblShoot->isVisible());
        QVERIFY(!tblShoot->isEnabled());
        QVERIFY(!w.window.trayMenu()->menuAction()->isVisible() ||
                !w.window.menuBar()->actions().contains(w.window.trayMenu()->menuAction()));
    }

    void ctrlTFromAnyControlSwitchesTheTrace()
    {
        Window w;
        const QString field7 = w.window.TextField[6]->text();  // as start-up's ShowFields left it
        QWidget* controls[] = {w.window.TextField[6], w.window.txtQuip, w.window.chkField[0]};
        for (QWidget* control : controls) {
            control->setFocus();
            QTest::keyClick(control, Qt::Key_T, Qt::ControlModifier);
            QVERIFY(w.app.trace.gTroubleshoot);
            QVERIFY(
                w.window.menu(CommandTable::name(Command::mnuTblShoot))->menuAction()->isVisible());
            QTest::keyClick(control, Qt::Key_T, Qt::ControlModifier);
            QVERIFY(!w.app.trace.gTroubleshoot);
        }
        QCOMPARE(readAll(w.p.file("debuglog.txt")), QByteArray());
        QCOMPARE(w.window.TextField[6]->text(), field7);  // no stray character
    }

    void beepItemsShowTheirMarks()
    {
        Window w;
        QTest::keyClick(w.window.txtQuip, Qt::Key_T, Qt::ControlModifier);
        for (Command name : {Command::mnuTbl_TmrBeep, Command::mnuTbl_BeepQuip}) {
            QAction* item = w.window.action(CommandTable::name(name));
            QVERIFY(item->isEnabled() && item->isCheckable() && !item->isChecked());
            item->trigger();
            QVERIFY(item->isChecked());
            item->trigger();
            QVERIFY(!item->isChecked());
            item->trigger();
            QVERIFY(item->isChecked());
        }
        QVERIFY(w.app.trace.TimerBeep && w.app.trace.BeepOnQuip);
    }

    void findNextIsDisabledAndItsShortcutDoesNothing()
    {
        Window w;
        QAction* findNext = w.window.action(CommandTable::name(Command::mnuFindNext));
        QVERIFY(!findNext->isEnabled());
        QSignalSpy spy(findNext, &QAction::triggered);
        const int before = w.app.quips.gCurrentRecord;
        w.window.TextField[0]->setFocus();
        QTest::keyClick(w.window.TextField[0], Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(w.app.quips.gCurrentRecord, before);
    }

    void shortcutsReachTheCommandsAlsoFromATextBox()
    {
        Window w;
        w.window.TextField[2]->setFocus();
        QTest::keyClick(w.window.TextField[2], Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w.app.quips.gCurrentRecord, 1);
        QTest::keyClick(w.window.TextField[2], Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(w.app.quips.gCurrentRecord, 3);
        QTest::keyClick(w.window.TextField[2], Qt::Key_F2);
        QCOMPARE(w.app.quips.gCurrentRecord, 2);
        QCOMPARE(w.window.txtQuip->toPlainText(), QString("beta"));
        QVERIFY(w.window.windowTitle().startsWith("Wittlet version 2.1    Record  2"));
    }

    void theQuipBoxRefusesWhatARecordCannotHold()
    {
        Window w;
        w.window.txtQuip->setFocus();
        w.window.txtQuip->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.window.txtQuip, "!");
        const QString typed = w.window.txtQuip->toPlainText();
        QCOMPARE(w.app.quipBox.text(), typed);
        const int beeps = w.p.dialogs.beeps;
        w.window.txtQuip->insertPlainText(QString::fromUtf8("\xe2\x98\x83"));  // a snowman
        QCOMPARE(w.window.txtQuip->toPlainText(), typed);
        QCOMPARE(w.p.dialogs.beeps, beeps + 1);
        w.window.txtQuip->insertPlainText(QString(250, 'x'));
        QCOMPARE(w.window.txtQuip->toPlainText(), typed);
        QCOMPARE(w.p.dialogs.beeps, beeps + 2);
        QCOMPARE(w.app.quipBox.text(), typed);
    }

    // A character a quip or field cannot hold is refused with one beep and a tip that names it
    // and the character set; the boxes and the model keep what they held.
    void aRefusedCharacterIsNamed_data()
    {
        QTest::addColumn<int>("box");  // 0: the quip box, else the field's number
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        QTest::newRow("check mark in the quip")
            << 0 << QString::fromUtf8("a\xe2\x9c\x93")
            << QString::fromUtf8("\xe2\x80\x9c\xe2\x9c\x93\xe2\x80\x9d (U+2713)");
        QTest::newRow("emoji in the quip")
            << 0 << QString::fromUtf8("\xf0\x9f\x98\x80")
            << QString::fromUtf8("\xe2\x80\x9c\xf0\x9f\x98\x80\xe2\x80\x9d (U+1F600)");
        QTest::newRow("check mark in field 4")
            << 4 << QString::fromUtf8("\xe2\x9c\x93")
            << QString::fromUtf8("\xe2\x80\x9c\xe2\x9c\x93\xe2\x80\x9d (U+2713)");
        QTest::newRow("emoji in field 12")
            << 12 << QString::fromUtf8("x\xf0\x9f\x98\x80y")
            << QString::fromUtf8("\xe2\x80\x9c\xf0\x9f\x98\x80\xe2\x80\x9d (U+1F600)");
        QTest::newRow("quote in field 2") << 2 << QString("\"") << QString("double quote");
    }
    void aRefusedCharacterIsNamed()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        Window w;
        QToolTip::hideText();
        const QString quipBefore = w.window.txtQuip->toPlainText();
        QStringList fieldsBefore;
        for (QLineEdit* field : w.window.TextField) fieldsBefore << field->text();
        const int beeps = w.p.dialogs.beeps;
        if (box == 0) {
            w.window.txtQuip->setFocus();
            w.window.txtQuip->moveCursor(QTextCursor::End);
            w.window.txtQuip->insertPlainText(typed);
        } else {
            QLineEdit* field = w.window.TextField[size_t(box - 1)];
            field->setFocus();
            field->end(false);
            field->insert(typed);
        }
        QCOMPARE(w.p.dialogs.beeps, beeps + 1);
        QVERIFY2(QToolTip::text().contains(named), qPrintable(QToolTip::text()));
        if (box == 0) QVERIFY(QToolTip::text().contains("Windows-1252"));
        QCOMPARE(w.window.txtQuip->toPlainText(), quipBefore);
        QCOMPARE(w.app.quipBox.text(), quipBefore);
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(w.window.TextField[size_t(i)]->text(), fieldsBefore[i]);
            QCOMPARE(w.app.fields.text(i + 1), fieldsBefore[i]);
        }
        QToolTip::hideText();
    }

    // The prompt and the message box are at least as wide as their titles need, at any font:
    // the window manager would cut a title ("Go to \u2026umber").
    void promptAndMessageFitTheirTitles_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("default font") << qreal(0);
        QTest::newRow("14 pt") << qreal(14);
    }
    void promptAndMessageFitTheirTitles()
    {
        QFETCH(qreal, points);
        const ApplicationFont font(points);
        {
            Window w;
            QtDialogs dialogs;
            dialogs.setParentWidget(&w.window);
            int seen = 0;
            auto check = [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->reject();  // ends the wait once this returns, whatever it finds
                const QFontMetrics metrics(dialog->font());
                QVERIFY2(
                    dialog->width() >= metrics.horizontalAdvance(dialog->windowTitle()) + 100,
                    qPrintable(
                        QString("%1 px for %2").arg(dialog->width()).arg(dialog->windowTitle())));
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (label->isVisible() && !label->text().isEmpty())
                        QVERIFY(label->width() >= label->sizeHint().width());
                ++seen;
            };
            QTimer::singleShot(0, check);
            dialogs.prompt("Go to which record?", "Go to record number");
            QTimer::singleShot(0, check);
            dialogs.message("Number not in range.", MsgStyle::Exclamation, "Go to record number");
            QCOMPARE(seen, 2);
        }
    }

    void fieldRowsStartAsDesigned()
    {
        FakePlatform p;
        Application app(p.platform());
        MainWindow window(mainWindowModels(app));
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(window.TextField[size_t(i)]->text(), QString("Field %1").arg(i + 1));
            QCOMPARE(window.chkField[size_t(i)]->isChecked(), i == 0);
            QCOMPARE(window.chkField[size_t(i)]->objectName(), QString("chkField%1").arg(i + 1));
        }
        QVERIFY(window.chkQuip->isChecked());
        QVERIFY(window.action(CommandTable::name(Command::mnuWatchSentFile))->isChecked());
        QVERIFY(window.Image1->isHidden());
        QVERIFY(window.findChild<QuipEdit*>("txtQuip"));
    }

    // Every check box and text box carries a name that a screen reader can say.
    void everyInputHasAnAccessibleName()
    {
        Window w;
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(w.window.chkField[size_t(i)]->accessibleName(),
                     QString("Field %1").arg(i + 1));
            QCOMPARE(w.window.TextField[size_t(i)]->accessibleName(),
                     QString("Field %1").arg(i + 1));
        }
        QCOMPARE(w.window.txtQuip->accessibleName(), QString("Quip"));
        QCOMPARE(w.window.chkQuip->accessibleName(), QString("Quip Field"));
        int inputs = 0;
        for (QWidget* input : w.window.centralWidget()->findChildren<QWidget*>()) {
            if (!qobject_cast<QLineEdit*>(input) && !qobject_cast<QCheckBox*>(input) &&
                !qobject_cast<QPlainTextEdit*>(input))
                continue;
            ++inputs;
            QVERIFY2(!input->accessibleName().isEmpty(), qPrintable(input->objectName()));
        }
        QCOMPARE(inputs, 34);
    }

    // The rows take their height from the font: at the default font the window keeps its size
    // in twips; with a larger font no field row is shorter than its font's line height, and the
    // rows, the quip box and the window grow together without overlapping.
    void rowsFollowTheFont_data()
    {
        QTest::addColumn<double>("points");  // 0: the default font
        QTest::newRow("default font") << 0.0;
        QTest::newRow("14 pt") << 14.0;
        QTest::newRow("20 pt") << 20.0;
    }
    void rowsFollowTheFont()
    {
        QFETCH(double, points);
        const QFont before = QApplication::font();
        QFont font = before;
        if (points > 0) font.setPointSizeF(points);
        QApplication::setFont(font);
        struct Restore {
            QFont font;
            ~Restore() { QApplication::setFont(font); }
        } restore{before};

        FakePlatform p;
        Application app(p.platform());
        MainWindow window(mainWindowModels(app));
        const Twips t = Twips::forScreen(window.screen());
        const QWidget* central = window.centralWidget();
        // The designed sizes are the least: the widths and the places across stay as designed,
        // the heights grow where the font needs it.
        QCOMPARE(central->width(), t.px(8445));
        QVERIFY(central->height() >= t.px(5385));
        if (points > 0) QVERIFY(central->height() > t.px(5385));
        for (const QLineEdit* row : window.TextField) {
            QCOMPARE(row->x(), t.px(480));
            QCOMPARE(row->width(), t.px(7692));
            QVERIFY(row->height() >= t.px(288));
        }
        QCOMPARE(window.txtQuip->x(), t.px(480));
        QCOMPARE(window.txtQuip->width(), t.px(7695));
        QVERIFY(window.txtQuip->height() >= t.px(1080));
        QCOMPARE(window.chkField[8]->x(), t.px(168));
        QCOMPARE(window.chkField[8]->size(), QSize(t.px(252), t.px(252)));
        for (int i = 0; i < 16; ++i) {
            const QLineEdit* row = window.TextField[size_t(i)];
            QCOMPARE(row->font().pointSizeF(), font.pointSizeF());
            QVERIFY2(row->height() >= QFontMetrics(row->font()).height(),
                     qPrintable(QString("row %1: %2 px for a line of %3 px")
                                    .arg(i + 1)
                                    .arg(row->height())
                                    .arg(QFontMetrics(row->font()).height())));
            const QCheckBox* box = window.chkField[size_t(i)];
            QVERIFY(box->geometry().top() >= row->geometry().top());
            QVERIFY(box->geometry().bottom() <= row->geometry().bottom());
            // The rows stand apart, so that no row covers the descenders of the one above.
            if (i > 0) QVERIFY(row->y() > window.TextField[size_t(i - 1)]->geometry().bottom());
        }
        QVERIFY(window.TextField[7]->geometry().bottom() < window.txtQuip->y());
        QVERIFY(window.txtQuip->geometry().bottom() < window.TextField[8]->y());
        QVERIFY(window.TextField[15]->geometry().bottom() < central->height());
    }

    void theIconsShipWithTheProgram()
    {
        FakePlatform p;
        Application app(p.platform());
        MainWindow window(mainWindowModels(app));
        QVERIFY(!window.windowIcon().pixmap(32).isNull());
        QVERIFY(!window.Image1->pixmap().isNull());
        QVERIFY(window.windowIcon().pixmap(32).toImage() != window.Image1->pixmap().toImage());
    }

    void closingTheWindowEndsThroughShutdown()
    {
        Window w;
        w.window.txtQuip->setPlainText("kept");
        w.window.close();
        QVERIFY(w.app.ended());
        QCOMPARE(w.p.process.ends, 1);
        QCOMPARE(readAll(w.p.file("quip.dat")).mid((w.app.quips.gCurrentRecord - 1) * 250, 4),
                 QByteArray("kept"));
    }

    // The window mirrors the model's place, in twips, and the user's moves reach the model. The
    // place is the frame's (offscreen there is no frame: its corner is the inside's).
    void positionFollowsTheModelAndTheUser()
    {
        Window w;
        const Twips t = Twips::forScreen(w.window.screen());
        w.app.window.moveTo(1507, 3000);
        QCOMPARE(w.window.pos(), QPoint(t.px(3000), t.px(1507)));
        QCOMPARE(w.app.window.top(), 1507.0);  // its own move does not round what it holds

        w.window.move(QPoint(40, 20));  // as the user drags it
        const QPoint at = w.window.pos();
        QCOMPARE(w.app.window.top(), t.twips(at.y()));
        QCOMPARE(w.app.window.left(), t.twips(at.x()));
        w.app.registry.SaveRegistry();
        QCOMPARE(w.p.settings->ReadSetting("Options", "VPos", "absent"),
                 Registry::singleText(t.twips(at.y())));
        QCOMPARE(w.p.settings->ReadSetting("Options", "HPos", "absent"),
                 Registry::singleText(t.twips(at.x())));
    }

    void storedPositionPlacesTheWindowAtStartUp()
    {
        FakePlatform p;
        p.defineSignatureFile();
        p.settings->WriteSetting("Options", "VPos", "1200");
        p.settings->WriteSetting("Options", "HPos", "2400");
        Application app(p.platform());
        MainWindow window(mainWindowModels(app));
        app.startUp();
        const Twips t = Twips::forScreen(window.screen());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Shown and decorated, it is where the store says, and the store's place is kept.
        QCOMPARE(window.pos(), QPoint(t.px(2400), t.px(1200)));
        QCOMPARE(app.window.top(), 1200.0);
        QCOMPARE(app.window.left(), 2400.0);
    }

    void minimizedStateAndVisibilityMirrorTheModel()
    {
        Window w;
        w.app.window.setMinimized(true);
        QVERIFY(w.window.windowState() & Qt::WindowMinimized);
        w.app.window.setMinimized(false);
        QVERIFY(!(w.window.windowState() & Qt::WindowMinimized));
        // The user's minimizing reaches the model.
        w.window.setWindowState(Qt::WindowMinimized);
        QVERIFY(w.app.window.minimized());
        w.window.setWindowState(Qt::WindowNoState);
        QVERIFY(!w.app.window.minimized());
        w.app.window.setVisible(false);
        QVERIFY(!w.window.isVisible());
        w.app.window.setVisible(true);
        QVERIFY(w.window.isVisible());
    }

    void startMinimizedShowsTheWindowMinimized()
    {
        FakePlatform p;
        p.defineSignatureFile();
        p.settings->WriteSetting("Options", "WittletStartMin", "1");
        p.tray.isAvailable = false;  // with no tray it waits in the task bar
        Application app(p.platform());
        MainWindow window(mainWindowModels(app));
        app.startUp();
        QVERIFY(window.isVisible());
        QVERIFY(window.windowState() & Qt::WindowMinimized);
        QVERIFY(window.action(CommandTable::name(Command::mnuWittletStartMin))->isChecked());
    }

    void deleteAnsweredNoPutsTheFocusInTheQuipBox()
    {
        Window w;
        w.window.TextField[3]->setFocus();
        QTRY_VERIFY(w.window.TextField[3]->hasFocus());
        w.p.dialogs.messageAnswers = {MsgResult::No};
        w.window.action(CommandTable::name(Command::mnuDelete))->trigger();
        QCOMPARE(w.p.dialogs.messages.back().text, QString("Delete this record?"));
        QTRY_VERIFY(w.window.txtQuip->hasFocus());
        QCOMPARE(readAll(w.p.file("quip.dat")), quipRecords({"alpha", "beta", "gamma"}));
    }

    void findAndAddNewFromTheMenus()
    {
        Window w;
        QAction* findNext = w.window.action(CommandTable::name(Command::mnuFindNext));
        QVERIFY(!findNext->isEnabled());
        w.p.dialogs.promptAnswers = {QString("BET")};
        w.window.TextField[0]->setFocus();
        QTest::keyClick(w.window.TextField[0], Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(w.window.txtQuip->toPlainText(), QString("beta"));
        QVERIFY(findNext->isEnabled());
        QTest::keyClick(w.window.TextField[0], Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(w.p.dialogs.messages.back().text, QString("Phrase BET not found!"));
        QVERIFY(!findNext->isEnabled());

        w.window.TextField[0]->setText("typed");
        w.window.TextField[0]->setCursorPosition(2);
        QTest::keyClick(w.window.TextField[0], Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.window.txtQuip->toPlainText(), QString());
        QCOMPARE(w.window.windowTitle(), QString("Wittlet version 2.1    Record  4  of   4"));
        // Ctrl+A went to the menu, not to the box's select-all.
        QVERIFY(!w.window.TextField[0]->hasSelectedText());
    }

    // Tab and Shift+Tab walk the rows as they stand on screen, the quip's row after field 8's,
    // and never type into the quip: 40 Tabs and 10 Shift+Tabs leave the collection as it was.
    void tabWalksTheRowsAndLeavesTheQuipAlone()
    {
        Window w;
        const QByteArray before = readAll(w.p.file("quip.dat"));
        QList<QWidget*> order;
        for (int i = 0; i < 16; ++i) {
            if (i == 8) order << w.window.chkQuip << w.window.txtQuip;
            order << w.window.chkField[size_t(i)] << w.window.TextField[size_t(i)];
        }
        w.window.chkField[0]->setFocus();
        QTRY_COMPARE(w.window.focusWidget(), w.window.chkField[0]);
        for (int n = 1; n <= 40; ++n) {
            QTest::keyClick(w.window.focusWidget(), Qt::Key_Tab);
            QCOMPARE(w.window.focusWidget(), order[n % order.size()]);
        }
        for (int n = 39; n >= 30; --n) {
            QTest::keyClick(w.window.focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(w.window.focusWidget(), order[n % order.size()]);
        }
        QCOMPARE(w.window.txtQuip->toPlainText(), QString("alpha"));
        QCOMPARE(w.app.quipBox.text(), QString("alpha"));
        for (int i = 0; i < 16; ++i)
            QCOMPARE(w.window.TextField[size_t(i)]->text(), w.app.fields.text(i + 1));
        // A move to the next quip stores the shown one: it is stored unchanged.
        QTest::keyClick(w.window.focusWidget(), Qt::Key_F3);
        QCOMPARE(w.app.quips.gCurrentRecord, 2);
        QCOMPARE(readAll(w.p.file("quip.dat")), before);
    }

    // Ctrl+Tab still types a tab into the quip, and the focus stays.
    void ctrlTabTypesATab()
    {
        Window w;
        w.window.txtQuip->setFocus();
        QTRY_COMPARE(w.window.focusWidget(), static_cast<QWidget*>(w.window.txtQuip));
        w.window.txtQuip->moveCursor(QTextCursor::Start);
        QTest::keyClick(w.window.txtQuip, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.window.focusWidget(), static_cast<QWidget*>(w.window.txtQuip));
        QCOMPARE(w.window.txtQuip->toPlainText(), QString("\talpha"));
        QCOMPARE(w.app.quipBox.text(), QString("\talpha"));
        QTest::keyClick(w.window.txtQuip, Qt::Key_F3);
        QCOMPARE(readAll(w.p.file("quip.dat")), quipRecords({"\talpha", "beta", "gamma"}));
    }

    // On a light base the rows keep the designed black and grey; on a dark base the text takes
    // the palette's colour and stays readable: at least 4.5:1 against the base for a ticked row,
    // 3:1 for one that is not ticked.
    void textStaysReadableOnADarkPalette_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black) << false;
        QTest::newRow("light grey base, dark grey text")
            << QColor(0xf0, 0xf0, 0xf0) << QColor(0x30, 0x30, 0x30) << false;
        QTest::newRow("dark grey") << QColor(0x2d, 0x2d, 0x2d) << QColor(0xee, 0xee, 0xee) << true;
        QTest::newRow("black, white text") << QColor(Qt::black) << QColor(Qt::white) << true;
        QTest::newRow("dark blue, pale yellow")
            << QColor(0x1b, 0x1e, 0x2b) << QColor(0xf5, 0xf0, 0xd0) << true;
    }
    void textStaysReadableOnADarkPalette()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QFETCH(bool, dark);
        Window w;
        QPalette palette = w.window.palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Window, base);
        palette.setColor(QPalette::WindowText, text);
        w.window.setPalette(palette);
        // Field 1 and the quip are ticked, field 2 is not.
        w.app.fieldRows.setChecked(1, true);
        w.app.fieldRows.setChecked(FieldRows::kQuipRow, true);
        w.app.fieldRows.setChecked(2, false);
        QVERIFY(w.window.chkField[0]->isChecked());
        QVERIFY(!w.window.chkField[1]->isChecked());
        auto colourOf = [&](QWidget* box) { return box->palette().color(QPalette::Text); };
        const QColor ticked = colourOf(w.window.TextField[0]);
        const QColor unticked = colourOf(w.window.TextField[1]);
        QCOMPARE(colourOf(w.window.txtQuip), ticked);
        if (!dark) {
            QCOMPARE(ticked, QColor(0, 0, 0));
            QCOMPARE(unticked, QColor(128, 128, 128));
        } else {
            QVERIFY2(contrast(ticked, base) >= 4.5, qPrintable(ticked.name()));
            QVERIFY2(contrast(unticked, base) >= 3.0, qPrintable(unticked.name()));
            QVERIFY(ticked != unticked);  // an unticked row still looks unticked
        }
        // Ticking and unticking a row afterwards gives it the colours of this base.
        w.app.fieldRows.setChecked(3, true);
        QCOMPARE(colourOf(w.window.TextField[2]), ticked);
        w.app.fieldRows.setChecked(3, false);
        QCOMPARE(colourOf(w.window.TextField[2]), unticked);
        if (qEnvironmentVariableIsSet("WITTLET_SHOTS"))
            w.window.grab().save(qEnvironmentVariable("WITTLET_SHOTS") + "/main-" +
                                 QTest::currentDataTag() + ".png");
    }
    // Every box keeps an edge that stands out from the window around it and from its own
    // background (3:1, as for the parts of a control), and its text the contrast of the palette
    // test above: 4.5:1 ticked, 3:1 unticked, measured against the background the box really
    // paints. Under the desktop's own dark theme too (the desktop test runs the "platform
    // theme" row under GTK's Adwaita dark).
    void boxesKeepTheirEdges_data()
    {
        QTest::addColumn<QColor>("window");  // invalid: the platform's palette as it is
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(Qt::white)
                               << QColor(Qt::black);
        QTest::newRow("dark grey, a shade darker base")
            << QColor(0x35, 0x35, 0x35) << QColor(0x2d, 0x2d, 0x2d) << QColor(0xee, 0xee, 0xee);
        QTest::newRow("dark base, same window")
            << QColor(0x24, 0x24, 0x24) << QColor(0x24, 0x24, 0x24) << QColor(0xff, 0xff, 0xff);
        QTest::newRow("dark blue, pale yellow")
            << QColor(0x1b, 0x1e, 0x2b) << QColor(0x12, 0x14, 0x1d) << QColor(0xf5, 0xf0, 0xd0);
        QTest::newRow("platform theme") << QColor() << QColor() << QColor();
    }
    void boxesKeepTheirEdges()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        if (!window.isValid()) {
            const QString missing = platformDarkThemeMissing();
            if (!missing.isEmpty()) QSKIP(qPrintable(missing));
        }
        Window w;
        if (window.isValid()) {
            QPalette palette = w.window.palette();
            palette.setColor(QPalette::Window, window);
            palette.setColor(QPalette::Base, base);
            palette.setColor(QPalette::Text, text);
            palette.setColor(QPalette::WindowText, text);
            w.window.setPalette(palette);
        }
        w.app.fieldRows.setChecked(1, true);
        w.app.fieldRows.setChecked(2, false);
        w.app.fieldRows.setChecked(FieldRows::kQuipRow, true);
        // No box has the focus: a focused box shows the style's focus frame instead.
        w.window.chkQuip->setFocus();
        QTRY_VERIFY(w.window.chkQuip->hasFocus());

        QWidget* central = w.window.centralWidget();
        const QImage shot = central->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        auto pixel = [&](QPoint at) { return shot.pixelColor((QPointF(at) * ratio).toPoint()); };
        if (qEnvironmentVariableIsSet("WITTLET_SHOTS"))
            shot.save(qEnvironmentVariable("WITTLET_SHOTS") + "/boxes-" + QTest::currentDataTag() +
                      ".png");

        for (int i = 0; i <= 16; ++i) {
            const bool quip = i == 16;
            QWidget* box =
                quip ? static_cast<QWidget*>(w.window.txtQuip) : w.window.TextField[size_t(i)];
            const bool ticked =
                (quip ? w.window.chkQuip : w.window.chkField[size_t(i)])->isChecked();
            const QRect g = box->geometry();
            const QColor around = pixel(QPoint(g.left() - 2, g.center().y()));
            const QColor inside = pixel(QPoint(g.right() - 6, g.center().y()));
            const QColor edges[] = {pixel(QPoint(g.left(), g.center().y())),
                                    pixel(QPoint(g.center().x(), g.top())),
                                    pixel(QPoint(g.center().x(), g.bottom()))};
            for (const QColor& edge : edges) {
                QVERIFY2(contrast(edge, around) >= 3.0 && contrast(edge, inside) >= 3.0,
                         qPrintable(QString("%1: edge %2 between %3 around and %4 inside")
                                        .arg(box->objectName(), edge.name(), around.name(),
                                             inside.name())));
            }
            const QColor ink = box->palette().color(QPalette::Text);
            QVERIFY2(contrast(ink, inside) >= (ticked ? 4.5 : 3.0),
                     qPrintable(QString("%1: text %2 on %3")
                                    .arg(box->objectName(), ink.name(), inside.name())));
        }
    }

    // A field's box holds its whole text, descenders included, at any font: the glyphs of
    // "jpgqy" lie inside the box's contents, and no other box covers any of it.
    void descendersFitTheBoxes_data()
    {
        QTest::addColumn<double>("points");  // 0: the default font
        QTest::newRow("default font") << 0.0;
        QTest::newRow("8 pt") << 8.0;
        QTest::newRow("14 pt") << 14.0;
        QTest::newRow("20 pt") << 20.0;
    }
    void descendersFitTheBoxes()
    {
        QFETCH(double, points);
        const ApplicationFont font(points);
        FakePlatform p;
        Application app(p.platform());
        MainWindow window(mainWindowModels(app));
        const QString sample = QStringLiteral("jpgqy");
        for (int i = 0; i < 16; ++i) {
            QLineEdit* box = window.TextField[size_t(i)];
            box->setText(sample);
            // Where the line edit puts its line of text: the style's contents, less the text
            // margins and its own margin of a pixel above and below, the line in the middle.
            QStyleOptionFrame option;
            option.initFrom(box);
            option.rect = box->rect();
            option.lineWidth =
                box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
            option.features = QStyleOptionFrame::None;
            const QRect contents = box->style()
                                       ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                                       .marginsRemoved(box->textMargins());
            const QFontMetrics metrics(box->font());
            const QRect glyphs = metrics.boundingRect(sample);
            const int lineHeight = std::max(glyphs.height(), metrics.height());
            const int lineTop = contents.y() + (contents.height() - lineHeight + 1) / 2;
            const int baseline = lineTop + metrics.ascent();
            const int glyphTop = baseline + glyphs.top(), glyphBottom = baseline + glyphs.bottom();
            const QString where = QString("field %1: glyphs %2..%3, contents %4..%5, box %6 px")
                                      .arg(i + 1)
                                      .arg(glyphTop)
                                      .arg(glyphBottom)
                                      .arg(contents.top())
                                      .arg(contents.bottom())
                                      .arg(box->height());
            QVERIFY2(glyphTop >= contents.top() && glyphBottom <= contents.bottom(),
                     qPrintable(where));
            // No later box lies over the text (the rows are children in the order of fields).
            const QRect textOnWindow(box->mapToParent(QPoint(contents.left(), glyphTop)),
                                     box->mapToParent(QPoint(contents.right(), glyphBottom)));
            for (QWidget* other : window.centralWidget()->findChildren<QWidget*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                if (other == box || other->isHidden()) continue;
                QVERIFY2(!other->geometry().intersects(textOnWindow),
                         qPrintable(where + ", covered by " + other->objectName()));
            }
        }
    }

    // The quip box shows the desktop's font, at its size, as the fields do; the window grows
    // for it, and the box shows at least three lines of a quip.
    void theQuipBoxTakesTheDesktopFont_data()
    {
        QTest::addColumn<double>("points");  // 0: the default font
        QTest::newRow("default font") << 0.0;
        QTest::newRow("14 pt") << 14.0;
        QTest::newRow("20 pt") << 20.0;
    }
    void theQuipBoxTakesTheDesktopFont()
    {
        QFETCH(double, points);
        const ApplicationFont font(points);
        FakePlatform p;
        Application app(p.platform());
        MainWindow window(mainWindowModels(app));
        const QFont desktop = QApplication::font();
        QCOMPARE(window.txtQuip->font().family(), desktop.family());
        QCOMPARE(window.txtQuip->font().pointSizeF(), desktop.pointSizeF());
        QCOMPARE(window.txtQuip->font(), window.TextField[0]->font());
        const int lines = window.txtQuip->contentsRect().height() /
                          QFontMetrics(window.txtQuip->font()).lineSpacing();
        QVERIFY2(lines >= 3, qPrintable(QString("%1 lines").arg(lines)));
        const Twips t = Twips::forScreen(window.screen());
        QVERIFY(window.centralWidget()->height() >= t.px(5385));
        QCOMPARE(window.centralWidget()->width(), t.px(8445));
    }

    // The window opens wholly on its screen, whatever place is stored: one from a larger screen
    // or a smaller scale moves in. (CTest runs this also at twice the scale on a 1920 x 1080
    // screen.)
    void theWindowOpensOnTheScreen_data()
    {
        QTest::addColumn<QString>("top");  // twips, as stored
        QTest::addColumn<QString>("left");
        QTest::newRow("near the top left") << "600"
                                           << "900";
        QTest::newRow("bottom right") << "9000"
                                      << "9990";
        QTest::newRow("right") << "600"
                               << "9990";
        QTest::newRow("bottom") << "9990"
                                << "900";
    }
    void theWindowOpensOnTheScreen()
    {
        QFETCH(QString, top);
        QFETCH(QString, left);
        FakePlatform p;
        p.defineSignatureFile();
        p.settings->WriteSetting("Options", "VPos", top);
        p.settings->WriteSetting("Options", "HPos", left);
        Application app(p.platform());
        MainWindow window(mainWindowModels(app));
        app.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect room = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        QVERIFY2(room.contains(frame), qPrintable(QString("%1,%2 %3x%4 on a screen of %5x%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(room.width())
                                                      .arg(room.height())));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
