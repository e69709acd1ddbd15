/*
 * Builds a fixed-size window of sixteen checkbox and text rows, a quip box, a quip checkbox and a
 * hidden picture, all placed in twips and scaled for the window's screen. The menus are built from
 * the application's command table, and mirror keeps each menu and action in step with the table's
 * entries. Model signals set the caption, visibility and position, and the quip text flows both
 * ways between QuipEdit and the application's QuipBox. An application-wide event filter sees key
 * presses before the controls do, and closing the window runs ShutDown.
 */
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>

#include "app/Application.h"
#include "app/QuipEdit.h"
#include "app/Twips.h"
#include "platform/Dialogs.h"

namespace wittlet {
namespace {

// Design of the window, in twips.
constexpr double kClientWidth = 8445;
constexpr double kClientHeight = 5385;
// The first eight rows start at 120 and step by 240 twips, and the last eight start at 3360. The
// gap between them holds the quip box, which runs from 2160 to 2160 + 1080 = 3240.
constexpr double kRowTop[16] = {120,  360,  600,  840,  1080, 1320, 1560, 1800,
                                3360, 3600, 3840, 4080, 4320, 4560, 4800, 5040};

}  // namespace

MainWindow::MainWindow(Application& app, QWidget* parent) : QMainWindow(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmQuip"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/program.png")));
    // A fixed window with a minimize button and no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // buildRows must come first: it creates the central widget that is sized below, so
    // centralWidget() would be null before it.
    buildRows();
    buildMenus();

    const Twips t = Twips::forScreen(screen());
    centralWidget()->setFixedSize(t.px(kClientWidth), t.px(kClientHeight));
    // After buildMenus the size hint covers the menu bar as well as the fixed central size, so the
    // whole window is locked to that size.
    setFixedSize(sizeHint());

    // The caption is set once by hand because the connection only carries later changes.
    setWindowTitle(m_app.window.caption());
    connect(&m_app.window, &WindowModel::captionChanged, this, &QWidget::setWindowTitle);
    connect(&m_app.window, &WindowModel::visibleChanged, this, &QWidget::setVisible);
    connect(&m_app.window, &WindowModel::moved, this, &MainWindow::applyPosition);
    connect(&m_app.commands, &CommandTable::changed, this, &MainWindow::mirror);

    // Key preview: the window sees key presses before its controls.
    qApp->installEventFilter(this);
}

// The filter is removed so that the application no longer routes events into a destroyed window.
MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::buildRows()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    const Twips t = Twips::forScreen(screen());

    // Only the first row starts checked. The names count from 1, so i = 0 gives chkField1,
    // TextField1 and "Field 1".
    for (int i = 0; i < 16; ++i) {
        const QString n = QString::number(i + 1);
        auto* box = new QCheckBox(central);
        box->setObjectName(QStringLiteral("chkField") + n);
        box->setGeometry(t.rect(168, kRowTop[i], 252, 252));
        box->setChecked(i == 0);
        chkField[size_t(i)] = box;

        auto* edit = new QLineEdit(QStringLiteral("Field ") + n, central);
        edit->setObjectName(QStringLiteral("TextField") + n);
        edit->setGeometry(t.rect(480, kRowTop[i], 7692, 288));
        TextField[size_t(i)] = edit;
    }

    txtQuip = new QuipEdit(central);
    txtQuip->setObjectName(QStringLiteral("txtQuip"));
    txtQuip->setGeometry(t.rect(480, 2160, 7695, 1080));
    QFont quipFont(QStringLiteral("MS Sans Serif"));
    quipFont.setPointSizeF(9.75);
    txtQuip->setFont(quipFont);
    // The stored text is copied in before the two connections, and from then on user edits go to
    // the model while model changes come back through setStoredText.
    txtQuip->setStoredText(m_app.txtQuip.text());
    txtQuip->onRefused = [this] { m_app.platform.dialogs.beep(); };
    connect(txtQuip, &QuipEdit::userEdited, &m_app.txtQuip, &QuipBox::setText);
    connect(&m_app.txtQuip, &QuipBox::textChanged, txtQuip, &QuipEdit::setStoredText);
    connect(&m_app.txtQuip, &QuipBox::focusRequested, txtQuip, [this] { txtQuip->setFocus(); });

    chkQuip = new QCheckBox(central);
    chkQuip->setObjectName(QStringLiteral("chkQuip"));
    chkQuip->setGeometry(t.rect(170, 2560, 252, 252));
    chkQuip->setChecked(true);

    Image1 = new QLabel(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(t.rect(8040, 0, 480, 480));
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/alternate.png")).pixmap(t.px(480)));
    Image1->hide();
}

void MainWindow::buildMenus()
{
    // Entries are used in table order, and a child's container is looked up among the menus made
    // so far, so each menu must come before the entries under it.
    for (const CommandTable::Entry& e : m_app.commands.entries()) {
        QWidget* container = e.parent.isEmpty() ? static_cast<QWidget*>(menuBar())
                                                : m_menus.value(e.parent);
        if (e.kind == CommandTable::Kind::Separator) {
            container->addAction(QString())->setSeparator(true);
            continue;
        }
        QAction* action = nullptr;
        if (e.kind == CommandTable::Kind::Menu) {
            // The tray menu stands apart: it pops up at the icon, never in the bar.
            const bool tray = e.name == QLatin1String("mnuPopSysTray");
            // The tray menu is parented to the window and kept in m_menus but never gets an
            // action, so the loop skips its mirror and the call after the loop makes up for it.
            auto* menu = new QMenu(e.caption, tray ? this : container);
            menu->setObjectName(e.name);
            m_menus.insert(e.name, menu);
            if (tray) continue;
            action = menu->menuAction();
            container->addAction(action);
        } else {
            action = new QAction(e.caption, container);
            action->setShortcut(QKeySequence::fromString(e.shortcut, QKeySequence::PortableText));
            action->setShortcutContext(Qt::WindowShortcut);
            action->setCheckable(e.checkable);
            const QString name = e.name;
            connect(action, &QAction::triggered, this, [this, name] {
                m_app.commands.trigger(name);
                // A checkable QAction toggles its own mark on triggering, so mirroring after the
                // command puts back whatever the model decided. This is skipped once the command
                // has ended the application.
                if (!m_app.ended()) mirror(name);  // the model owns the check mark
            });
            container->addAction(action);
        }
        action->setObjectName(e.name);
        m_actions.insert(e.name, action);
        mirror(e.name);
    }
    mirror(QStringLiteral("mnuPopSysTray"));
}

// A name is looked up in both maps: a menu gets its title and enabled state, and an action also
// gets its check mark and visibility. Enabled comes from shownEnabled rather than from a field of
// the entry.
void MainWindow::mirror(const QString& name)
{
    const CommandTable::Entry& e = m_app.commands.entry(name);
    if (QMenu* menu = m_menus.value(name)) {
        menu->setTitle(e.caption);
        menu->setEnabled(m_app.commands.shownEnabled(name));
    }
    if (QAction* action = m_actions.value(name)) {
        action->setText(e.caption);
        action->setChecked(e.checked);
        action->setEnabled(m_app.commands.shownEnabled(name));
        action->setVisible(e.visible);
    }
}

void MainWindow::applyPosition()
{
    const Twips t = Twips::forScreen(screen());
    // The model keeps left and top in twips, and they are converted to pixels for the window's
    // current screen.
    move(t.px(m_app.window.left()), t.px(m_app.window.top()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window is its unload: the program ends through its shutdown.
    m_app.ShutDown();
    // Accepting lets the close go ahead once ShutDown has run.
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool ours = widget && widget->window() == this;
    // Only key presses and shortcut overrides aimed at widgets inside this window are handled, and
    // everything else goes to the base filter.
    if (!ours || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QMainWindow::eventFilter(watched, event);

    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Shift is not excluded, so Ctrl+Shift+T matches too.
    const bool ctrlT = key->key() == Qt::Key_T && (mods & Qt::ControlModifier) &&
                       !(mods & (Qt::AltModifier | Qt::MetaModifier));
    if (ctrlT) {
        // Both event types are swallowed, but keyPreview runs only on the KeyPress, so it fires
        // once per press.
        if (event->type() == QEvent::KeyPress) m_app.keyPreview(20);
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The menus' shortcuts come before the text boxes' own keys (Ctrl+A adds a quip, also
        // while a field has the focus); leaving the override unaccepted lets the menu have it.
        const QKeySequence pressed(key->keyCombination());
        for (QAction* action : std::as_const(m_actions)) {
            // Returning true filters out the override, so the focused text box never gets to
            // accept it. Keys with no matching action shortcut fall through unchanged.
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace wittlet
