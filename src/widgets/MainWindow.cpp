#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QStyle>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <limits>

#include "fields/FieldRows.h"
#include "platform/Dialogs.h"
#include "platform/qt/DialogFit.h"
#include "quips/QuipBox.h"
#include "widgets/Icons.h"
#include "widgets/QuipEdit.h"
#include "widgets/Twips.h"
#include "window/CommandTable.h"
#include "window/WindowModel.h"

// The icons are compiled into the UI library, which is static: its resources must be registered
// by hand before the first use.
static void initWittletResources()
{
    Q_INIT_RESOURCE(wittlet);
}

void wittlet::MainWindow::registerResources()
{
    initWittletResources();
}

namespace wittlet {
namespace {

// Design of the window, in twips.
constexpr double kClientWidth = 8445;
constexpr double kClientHeight = 5385;
constexpr double kRowTop[16] = {120,  360,  600,  840,  1080, 1320, 1560, 1800,
                                3360, 3600, 3840, 4080, 4320, 4560, 4800, 5040};

// A field box refuses an edit that puts in a double quote or a character that Windows-1252
// cannot hold; the line edit then reports inputRejected. The edit is judged against the row's
// text in the model, which is what the box held before it: a text that already holds a quote
// stays editable.
class FieldValidator : public QValidator {
public:
    FieldValidator(const FieldRows& rows, int row, QObject* parent)
        : QValidator(parent), m_rows(rows), m_row(row)
    {
    }
    State validate(QString& input, int&) const override
    {
        if (FieldRows::acceptsEdit(m_rows.text(m_row), input)) return Acceptable;
        m_refused = input;
        return Invalid;
    }
    // Why the last refused edit was refused, for the user.
    QString refusedNote() const
    {
        return refusedCharacterNote(m_rows.text(m_row), m_refused, true);
    }

private:
    const FieldRows& m_rows;
    int m_row;
    mutable QString m_refused;
};

// A field's box, with an edge that stands out on any palette (see paintBoxEdge).
class FieldEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLineEdit::paintEvent(event);
        paintBoxEdge(this);
    }
};

}  // namespace

MainWindow::MainWindow(MainWindowModels models, QWidget* parent)
    : QMainWindow(parent), m_models(std::move(models))
{
    registerResources();
    setObjectName(QStringLiteral("frmQuip"));
    setWindowIcon(programIcon());
    // A fixed window with a minimize button and no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    buildRows();
    buildMenus();
    wireFieldRows();

    const Twips t = Twips::forScreen(screen());
    centralWidget()->setFixedSize(t.px(kClientWidth), rowScaled(kClientHeight));
    setFixedSize(sizeHint());

    setWindowTitle(m_models.window.caption());
    connect(&m_models.window, &WindowModel::captionChanged, this, &QWidget::setWindowTitle);
    connect(&m_models.window, &WindowModel::visibleChanged, this, &MainWindow::applyVisible);
    connect(&m_models.window, &WindowModel::moved, this, &MainWindow::applyPosition);
    connect(&m_models.window, &WindowModel::minimizedChanged, this,
            [this](bool minimized) { applyMinimized(minimized); });
    connect(&m_models.window, &WindowModel::frontRequested, this, [this] {
        if (isHidden()) return;
        raise();
        activateWindow();
        showOwnedDialogs();
    });
    applyPosition();
    applyMinimized(m_models.window.minimized());
    connect(&m_models.commands, &CommandTable::changed, this, &MainWindow::mirror);

    // Key preview: the window sees key presses before its controls.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

int MainWindow::rowScaled(double twips) const
{
    return int(std::lround(twips / Twips::forScreen(screen()).perPixel() * m_rowScale));
}

void MainWindow::buildRows()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    const Twips t = Twips::forScreen(screen());

    // A field row is as tall as designed, or as its font needs when that is more, so that no
    // text is clipped. The designed rows overlapped by their frames, which cut the descenders
    // of the row above and merged the rows into one slab: here each row stands apart from the
    // next by a little of the window, and every vertical place and height of the window grows
    // in step with the rows' pitch. The designed size stays the least.
    const int designed = t.px(288);
    const int frame = central->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int tight = QFontMetrics(central->font()).height() + 2 * frame;
    // A grown row also leaves the line edit its own margin above and below the text.
    const int rowHeight = tight <= designed ? designed : tight + 2;
    constexpr int kRowGap = 2;
    m_rowScale = std::max(1.0, (rowHeight + kRowGap) * t.perPixel() / 240.0);
    const int boxDrop = (rowHeight - designed) / 2;  // the check box stays beside the middle

    for (int i = 0; i < 16; ++i) {
        const QString n = QString::number(i + 1);
        auto* box = new QCheckBox(central);
        box->setObjectName(QStringLiteral("chkField") + n);
        box->setGeometry(t.px(168), rowScaled(kRowTop[i]) + boxDrop, t.px(252), t.px(252));
        box->setChecked(i == 0);
        box->setAccessibleName(tr("Field %1").arg(i + 1));
        chkField[size_t(i)] = box;

        auto* edit = new FieldEdit(tr("Field %1").arg(i + 1), central);
        edit->setObjectName(QStringLiteral("TextField") + n);
        edit->setGeometry(t.px(480), rowScaled(kRowTop[i]), t.px(7692), rowHeight);
        edit->setAccessibleName(tr("Field %1").arg(i + 1));
        TextField[size_t(i)] = edit;
    }

    txtQuip = new QuipEdit(central);
    txtQuip->setObjectName(QStringLiteral("txtQuip"));
    txtQuip->setGeometry(t.px(480), rowScaled(2160), t.px(7695), rowScaled(1080));
    txtQuip->setAccessibleName(tr("Quip"));
    // The designed font of the quip box stands for the desktop's: the box keeps the font it
    // takes from the window, as the fields do.
    txtQuip->setStoredText(m_models.quipBox.text());
    txtQuip->onRefused = [this](const QString& note) {
        m_models.dialogs.beep();
        showRefusedNote(txtQuip, note);
    };
    connect(txtQuip, &QuipEdit::userEdited, &m_models.quipBox, &QuipBox::setText);
    connect(&m_models.quipBox, &QuipBox::textChanged, txtQuip, &QuipEdit::setStoredText);
    connect(&m_models.quipBox, &QuipBox::focusRequested, txtQuip, [this] { txtQuip->setFocus(); });

    chkQuip = new QCheckBox(central);
    chkQuip->setObjectName(QStringLiteral("chkQuip"));
    chkQuip->setGeometry(t.px(170), rowScaled(2560) + boxDrop, t.px(252), t.px(252));
    chkQuip->setChecked(true);
    chkQuip->setAccessibleName(tr("Quip Field"));

    // The focus walks the rows as they stand on screen: fields 1 to 8, the quip's check box and
    // box, then fields 9 to 16.
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* next) {
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (int i = 0; i < 16; ++i) {
        if (i == 8) {
            chain(chkQuip);
            chain(txtQuip);
        }
        chain(chkField[size_t(i)]);
        chain(TextField[size_t(i)]);
    }

    Image1 = new QLabel(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Never shown: it holds the tray's picture for a write. A reader walking the window still
    // meets it, so it says what it is.
    Image1->setAccessibleName(tr("Picture shown in the tray while the signature is written"));
    Image1->setGeometry(t.rect(8040, 0, 480, 480));
    Image1->setPixmap(alternateIcon().pixmap(t.px(480)));
    Image1->hide();
}

void MainWindow::wireFieldRows()
{
    FieldRows& rows = m_models.fieldRows;
    for (int row = 1; row <= FieldRows::kRowCount; ++row) {
        QCheckBox* box = row == FieldRows::kQuipRow ? chkQuip : chkField[size_t(row - 1)];
        connect(box, &QCheckBox::clicked, this, [this, row](bool checked) {
            if (!m_models.ended()) m_models.fieldRows.setChecked(row, checked);
        });
        if (row != FieldRows::kQuipRow) {
            QLineEdit* edit = TextField[size_t(row - 1)];
            edit->setMaxLength(std::numeric_limits<int>::max());  // a field has no limit of its own
            auto* validator = new FieldValidator(rows, row, edit);
            edit->setValidator(validator);
            connect(edit, &QLineEdit::textEdited, this, [this, row](const QString& text) {
                if (!m_models.ended()) m_models.fieldRows.setText(row, text);
            });
            connect(edit, &QLineEdit::inputRejected, this, [this, edit, validator] {
                m_models.dialogs.beep();
                showRefusedNote(edit, validator->refusedNote());
            });
        }
        mirrorFieldRow(row);
    }
    connect(&rows, &FieldRows::rowChanged, this, &MainWindow::mirrorFieldRow);
}

void MainWindow::mirrorFieldRow(int row)
{
    const FieldRows& rows = m_models.fieldRows;
    const bool quip = row == FieldRows::kQuipRow;
    QCheckBox* box = quip ? chkQuip : chkField[size_t(row - 1)];
    if (box->isChecked() != rows.checked(row)) box->setChecked(rows.checked(row));
    QWidget* textBox = quip ? static_cast<QWidget*>(txtQuip) : TextField[size_t(row - 1)];
    QPalette palette = textBox->palette();
    const QColor text = textColour(rows.colour(row), palette.color(QPalette::Base));
    if (palette.color(QPalette::Text) != text ||
        !palette.isBrushSet(QPalette::Active, QPalette::Text)) {
        palette.setColor(QPalette::Text, text);
        textBox->setPalette(palette);
    }
    if (!quip && TextField[size_t(row - 1)]->text() != rows.text(row))
        TextField[size_t(row - 1)]->setText(rows.text(row));
}

QColor MainWindow::textColour(TextColour colour, const QColor& base) const
{
    // The designed black and grey stand on a light base. On a dark one (a dark desktop theme)
    // black would be unreadable: the palette's own text colour takes its place, and a tone
    // halfway between text and base marks a row that is not ticked. The base is the box's own,
    // which a desktop theme may give text boxes apart from the window; the text colour is the
    // window's, which changes before its children's, which take it from here.
    if (base.lightnessF() >= 0.5) return QColor::fromRgb(QRgb(rgb(colour)));
    const QColor text = palette().color(QPalette::Text);
    if (colour == TextColour::Black) return text;
    return QColor::fromRgbF((text.redF() + base.redF()) / 2, (text.greenF() + base.greenF()) / 2,
                            (text.blueF() + base.blueF()) / 2);
}

void MainWindow::buildMenus()
{
    for (const CommandTable::Entry& e : m_models.commands.entries()) {
        QWidget* container =
            e.parent.isEmpty() ? static_cast<QWidget*>(menuBar()) : m_menus.value(e.parent);
        if (e.kind == CommandTable::Kind::Separator) {
            container->addAction(QString())->setSeparator(true);
            continue;
        }
        QAction* action = nullptr;
        if (e.kind == CommandTable::Kind::Menu) {
            // The tray menu stands apart: it pops up at the icon, never in the bar.
            const bool tray = e.command == Command::mnuPopSysTray;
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
            const Command command = e.command;
            connect(action, &QAction::triggered, this, [this, command] {
                m_models.commands.trigger(command);
                if (!m_models.ended()) mirror(command);  // the model owns the check mark
            });
            container->addAction(action);
        }
        action->setObjectName(e.name);
        m_actions.insert(e.name, action);
        mirror(e.command);
    }
    mirror(Command::mnuPopSysTray);
}

void MainWindow::mirror(Command command)
{
    const CommandTable::Entry& e = m_models.commands.entry(command);
    if (QMenu* menu = m_menus.value(e.name)) {
        menu->setTitle(e.caption);
        menu->setEnabled(m_models.commands.shownEnabled(command));
    }
    if (QAction* action = m_actions.value(e.name)) {
        action->setText(e.caption);
        action->setChecked(e.checked);
        action->setEnabled(m_models.commands.shownEnabled(command));
        action->setVisible(e.visible);
    }
}

void MainWindow::applyPosition()
{
    // The place of the window's frame, as the edges the user sees: the window manager puts the
    // frame's corner there (the title bar of a window at 0,0 stays on the screen), also before
    // it has decorated the window, and the place read back is the frame's again. A place that
    // would put any of the window off the screen (one stored on a larger screen, or at a smaller
    // scale) moves in until the window, frame and all, is on the screen.
    const Twips t = Twips::forScreen(screen());
    placeFrameOnScreen(this, QPoint(t.px(m_models.window.left()), t.px(m_models.window.top())));
}

void MainWindow::applyVisible(bool visible)
{
    if (visible) applyMinimized(m_models.window.minimized(), true);
    setVisible(visible);
    if (visible && !isMinimized()) showOwnedDialogs();
}

void MainWindow::showOwnedDialogs()
{
    // The window manager minimizes the dialogs of a window with it, and a window that comes
    // back from the tray does not bring them along: the dialogs that are open come back over
    // it, the one that waits (modal) in front.
    QWidget* waiting = QApplication::activeModalWidget();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() || child->isHidden() || child->windowType() == Qt::Popup) continue;
        if (child->isMinimized())
            child->setWindowState(child->windowState() & ~Qt::WindowMinimized);
        if (child != waiting) child->raise();
    }
    if (waiting && waiting->isVisible() && waiting->window() != this) {
        waiting->setWindowState(waiting->windowState() & ~Qt::WindowMinimized);
        waiting->raise();
        waiting->activateWindow();
    }
}

void MainWindow::applyMinimized(bool minimized, bool evenHidden)
{
    // A hidden window takes the state when it is next shown: leaving the minimized state maps
    // the window on X11, which would show a window just sent to the tray again.
    if (!evenHidden && isHidden()) return;
    setWindowState(minimized ? windowState() | Qt::WindowMinimized
                             : windowState() & ~Qt::WindowMinimized);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A Wayland client can neither read nor set its window's place: the compositor reports
    // 0,0 for any place. The stored place is kept for the next session that can tell it.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    // The model keeps the place in twips. A place it set itself comes back rounded to whole
    // pixels; only a move to another pixel (the user's) replaces the twips it holds.
    const Twips t = Twips::forScreen(screen());
    const QPoint at = pos();  // the frame's corner, as applyPosition places it
    if (t.px(m_models.window.left()) != at.x() || t.px(m_models.window.top()) != at.y())
        m_models.window.moveTo(t.twips(at.y()), t.twips(at.x()));
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !m_models.ended())
        m_models.window.setMinimized(isMinimized());
    // The dialogs this window owns stand over it, as they do on the original platform; some
    // window managers put a window that maps again (back from the tray) over its dialogs.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() && child->isVisible() && !child->isMinimized() &&
                child->windowType() != Qt::Popup)
                child->raise();
        }
    }
    // A new palette (the desktop's theme changed) may turn a light base dark or back.
    if (event->type() == QEvent::PaletteChange && centralWidget()) {
        for (int row = 1; row <= FieldRows::kRowCount; ++row) mirrorFieldRow(row);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window is its unload: the program ends through its shutdown.
    m_models.unload();
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the program passes here: keys are told apart first, cheaply.
    if (event->type() == QEvent::PaletteChange) {
        // A text box's new palette (the window's, or the desktop's theme, reaching it) may turn
        // its base dark or light: its text takes the colours of the new base.
        if (watched == txtQuip) mirrorFieldRow(FieldRows::kQuipRow);
        for (int row = 1; row <= 16 && centralWidget(); ++row)
            if (watched == TextField[size_t(row - 1)]) mirrorFieldRow(row);
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QMainWindow::eventFilter(watched, event);

    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool ctrlT = key->key() == Qt::Key_T && (mods & Qt::ControlModifier) &&
                       !(mods & (Qt::AltModifier | Qt::MetaModifier));
    if (ctrlT) {
        if (event->type() == QEvent::KeyPress) m_models.keyPreview(20);
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The menus' shortcuts come before the text boxes' own keys (Ctrl+A adds a quip, also
        // while a field has the focus); leaving the override unaccepted lets the menu have it.
        const QKeySequence pressed(key->keyCombination());
        for (QAction* action : std::as_const(m_actions)) {
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace wittlet
