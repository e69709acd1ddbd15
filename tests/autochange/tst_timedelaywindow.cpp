/*
 * Builds the Qt window on the time-delay model and checks its appearance and keys. It covers a
 * fixed size no smaller than the designed measures, the order of the controls, texts that stay
 * whole at larger fonts, and Enter, Esc, mouse clicks and the close box acting on the model like
 * the menu and dialog methods. Tests that go through the menu build a MainWindow on
 * mainWindowModels(app) and parent the window to it before startUp. They then trigger the
 * mnuSetTime action found by its CommandTable name.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/MainWindowWiring.h"
#include "application/Application.h"
#include "support/FakePlatform.h"
#include "widgets/MainWindow.h"
#include "widgets/TimeDelayWindow.h"
#include "widgets/Twips.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Sets the application's font for a test and puts the old one back, also when the test fails.
struct ApplicationFont {
    // Copied when the object is built, so the destructor can restore the application font whatever
    // the test did.
    const QFont before = QApplication::font();
    explicit ApplicationFont(qreal points)
    {
        QFont font = before;
        // A size of zero or less keeps the current point size; the default-font row relies on
        // this.
        if (points > 0) font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(before); }
};

}  // namespace

class TimeDelayWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Checks the window's name, title, flags and texts. Each designed measure goes through t.px
    // before it is compared with a size in pixels.
    void controlsAtTheirPlaces()
    {
        FakePlatform p;
        Application app(p.platform());
        TimeDelayWindow w(app.timeDelay);
        const Twips t = Twips::forScreen(w.screen());
        QCOMPARE(w.objectName(), QString("frmTimeDelay"));
        QCOMPARE(w.windowTitle(), QString("Set the Time Delay"));
        // The designed size is the least; the window is as large as its texts need.
        QVERIFY(w.width() >= t.px(2415));
        QVERIFY(w.height() >= t.px(1875));
        // Equal minimum and maximum sizes keep the window at one fixed size.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.cmdOK->text(), QString("OK"));
        QVERIFY(w.cmdOK->isDefault());
        QCOMPARE(w.cmdCancel->text(), QString("Cancel"));
        QCOMPARE(w.lblDelay->text(), QString("Enter delay amount, in minutes:"));
        QVERIFY(!w.isVisible());

        // Control geometry is checked only once the window is shown and exposed.
        w.show();  // the layout places the controls
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Both pointers are cast to QWidget so the braced list has a single element type.
        for (QWidget* button : {static_cast<QWidget*>(w.cmdOK), static_cast<QWidget*>(w.cmdCancel)})
            QVERIFY(button->width() >= t.px(972) && button->height() >= t.px(372));
        QVERIFY(w.txtTimeDelay->width() >= t.px(972));
        // The designed order: OK beside Cancel, above the label, the box below the label and
        // set in from its start.
        QCOMPARE(w.cmdOK->y(), w.cmdCancel->y());
        // QRect::right() is the last pixel column, so the strict < means the controls neither
        // touch nor overlap.
        QVERIFY(w.cmdOK->geometry().right() < w.cmdCancel->x());
        QVERIFY(w.cmdOK->geometry().bottom() < w.lblDelay->y());
        QVERIFY(w.lblDelay->geometry().bottom() < w.txtTimeDelay->y());
        QVERIFY(w.lblDelay->x() < w.txtTimeDelay->x());
    }

    // At any font the label, the buttons and the title stand whole: nothing is elided.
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
        // The font is set before the window is built. The inner block destroys the window before
        // this object restores the old font at the end of the function.
        const ApplicationFont font(points);
        {
            FakePlatform p;
            Application app(p.platform());
            TimeDelayWindow w(app.timeDelay);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const QFontMetrics metrics(w.font());
            // A width below the size hint would elide the label. The message shows both numbers
            // when the check fails.
            QVERIFY2(w.lblDelay->width() >= w.lblDelay->sizeHint().width(),
                     qPrintable(QString("label %1 < %2")
                                    .arg(w.lblDelay->width())
                                    .arg(w.lblDelay->sizeHint().width())));
            QVERIFY(w.lblDelay->height() >= w.lblDelay->sizeHint().height());
            QVERIFY(w.lblDelay->geometry().right() < w.width());
            for (QPushButton* b : {w.cmdOK, w.cmdCancel}) {
                QVERIFY(b->width() >= b->sizeHint().width());
                QVERIFY(b->geometry().right() < w.width());
            }
            QVERIFY(w.txtTimeDelay->height() >= w.txtTimeDelay->sizeHint().height());
            QVERIFY(w.txtTimeDelay->geometry().bottom() < w.height());
            // The window must be wider than its title measured in the window's font.
            QVERIFY(w.width() > metrics.horizontalAdvance(w.windowTitle()));
            // When WITTLET_SHOTS names a folder, a picture of each row is saved there under the
            // row's data tag.
            if (qEnvironmentVariableIsSet("WITTLET_SHOTS"))
                w.grab().save(qEnvironmentVariable("WITTLET_SHOTS") + "/timedelay-" +
                              QTest::currentDataTag() + ".png");
        }
    }

    // Enter presses OK each time the window shows, also after Cancel was clicked with the mouse
    // (which made Cancel the default while it had the focus).
    void okStaysTheDefaultAfterCancelWasClicked()
    {
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        MainWindow main(mainWindowModels(app));
        // The window gets the main window as parent and is built before startUp, as in the running
        // program.
        TimeDelayWindow w(app.timeDelay, &main);
        app.startUp();
        main.show();
        main.action(CommandTable::name(Command::mnuSetTime))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Clicking Cancel with the mouse gives it focus and makes it the default button while it
        // has that focus.
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // Cancel leaves the first-run delay of 60000 ms.
        QCOMPARE(app.autoChange.gTimeDelay, 60000);

        main.action(CommandTable::name(Command::mnuSetTime))->trigger();
        QVERIFY(w.isVisible());
        // When the window shows again, OK is the default once more, so the Return below presses OK
        // and not Cancel.
        QVERIFY(w.cmdOK->isDefault());
        QVERIFY(!w.cmdCancel->isDefault());
        w.txtTimeDelay->selectAll();
        QTest::keyClicks(w.txtTimeDelay, "5");
        QTest::keyClick(w.txtTimeDelay, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        // 5 minutes is 300000 ms. It is accepted without a beep and stored.
        QCOMPARE(app.autoChange.gTimeDelay, 300000);
        QCOMPARE(p.settings->ReadSetting("Options", "TimeDelay", ""), QString("300000"));
        QCOMPARE(p.dialogs.beeps, 0);
    }

    // The window mirrors the model: shown by the menu, typed into, confirmed with Enter.
    void typedDelayConfirmedWithEnter()
    {
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        MainWindow main(mainWindowModels(app));
        TimeDelayWindow w(app.timeDelay, &main);
        app.startUp();
        main.action(CommandTable::name(Command::mnuSetTime))->trigger();
        QVERIFY(w.isVisible());
        // The window is not modal, so the main window stays usable while it is open.
        QVERIFY(!w.isModal());
        QCOMPARE(w.txtTimeDelay->text(), QString("1"));
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        w.txtTimeDelay->selectAll();
        // 0.19 minutes is refused with a beep and the window stays up; the 2.5 typed next is taken
        // as 150000 ms.
        QTest::keyClicks(w.txtTimeDelay, "0.19");
        QTest::keyClick(w.txtTimeDelay, Qt::Key_Return);
        QCOMPARE(p.dialogs.beeps, 1);
        QVERIFY(w.isVisible());

        w.txtTimeDelay->selectAll();
        QTest::keyClicks(w.txtTimeDelay, "2.5");
        QTest::keyClick(w.txtTimeDelay, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(app.autoChange.gTimeDelay, 150000);
        QCOMPARE(p.settings->ReadSetting("Options", "TimeDelay", ""), QString("150000"));
    }

    // Esc closes the window as its close box does, wherever the focus is in it: what was typed
    // is dropped, the delay in use stays, and the next display shows it.
    void escIsTheCloseBox_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("in the box") << "txtTimeDelay";
        QTest::newRow("on OK") << "cmdOK";
        QTest::newRow("on Cancel") << "cmdCancel";
    }
    void escIsTheCloseBox()
    {
        QFETCH(QString, focus);
        FakePlatform p;
        p.defineSignatureFile();
        Application app(p.platform());
        MainWindow main(mainWindowModels(app));
        TimeDelayWindow w(app.timeDelay, &main);
        app.startUp();
        // The delay and stored value are read after startUp, so they can be compared after Esc.
        const int delay = app.autoChange.gTimeDelay;
        const QString stored = p.settings->ReadSetting("Options", "TimeDelay", "none");
        main.action(CommandTable::name(Command::mnuSetTime))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.txtTimeDelay->selectAll();
        QTest::keyClicks(w.txtTimeDelay, "9");
        // Focus goes to the child named in the row, so Esc is tested from the box and from each
        // button.
        auto* target = w.findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(!app.timeDelay.visible());
        // Like the close box, Esc unloads the model, so the next display shows the delay in use
        // (1) and not the typed 9.
        QVERIFY(!app.timeDelay.loaded());
        QCOMPARE(app.autoChange.gTimeDelay, delay);
        QCOMPARE(p.settings->ReadSetting("Options", "TimeDelay", "none"), stored);
        QCOMPARE(p.dialogs.beeps, 0);
        main.action(CommandTable::name(Command::mnuSetTime))->trigger();
        QVERIFY(w.isVisible());
        QCOMPARE(w.txtTimeDelay->text(), QString("1"));
    }

    // Works on the model directly, without the menu or startUp. setText does not emit textEdited,
    // so the signal is sent by hand to tell the model about the change.
    void cancelAndTheCloseBox()
    {
        FakePlatform p;
        Application app(p.platform());
        TimeDelayWindow w(app.timeDelay);
        app.timeDelay.open();
        w.txtTimeDelay->setText("9");
        emit w.txtTimeDelay->textEdited("9");
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // Cancel brings back 1, the text from when the window was opened.
        QCOMPARE(w.txtTimeDelay->text(), QString("1"));

        app.timeDelay.open();
        w.txtTimeDelay->setText("0.1");
        emit w.txtTimeDelay->textEdited("0.1");
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        QVERIFY(w.isVisible());
        // close() acts as the close box. After the refused 0.1 it unloads the model, so reopening
        // shows 1 again.
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(!app.timeDelay.loaded());
        app.timeDelay.open();
        QCOMPARE(w.txtTimeDelay->text(), QString("1"));
    }
};

QTEST_MAIN(TimeDelayWindowTest)
#include "tst_timedelaywindow.moc"
