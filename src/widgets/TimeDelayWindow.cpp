#include "TimeDelayWindow.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "autochange/TimeDelay.h"
#include "platform/qt/DialogFit.h"
#include "widgets/Twips.h"

namespace wittlet {
namespace {

// Design of the window, in twips.
constexpr double kDelayWidth = 2415;
constexpr double kDelayHeight = 1875;

}  // namespace

TimeDelayWindow::TimeDelayWindow(TimeDelay& model, QWidget* parent)
    : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("frmTimeDelay"));
    setWindowTitle(tr("Set the Time Delay"));
    // A fixed single border: no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    const Twips t = Twips::forScreen(screen());

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);  // Enter presses it
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdOK, cmdCancel})
        button->setMinimumSize(QSize(t.px(972), t.px(372)).expandedTo(button->sizeHint()));
    lblDelay = new QLabel(tr("Enter delay amount, in minutes:"), this);
    lblDelay->setObjectName(QStringLiteral("lblDelay"));
    txtTimeDelay = new QLineEdit(this);
    txtTimeDelay->setObjectName(QStringLiteral("txtTimeDelay"));
    txtTimeDelay->setMinimumWidth(t.px(972));
    txtTimeDelay->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lblDelay->setBuddy(txtTimeDelay);
    txtTimeDelay->setAccessibleName(tr("Time delay in minutes"));

    // The controls stand in their designed order, the buttons side by side above the label and
    // the box below it; the designed size is the least, and the window grows to whatever its
    // texts need at the font and scale in use, so that nothing is cut.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    auto* box = new QHBoxLayout;
    box->addSpacing(t.px(720 - 120));
    box->addWidget(txtTimeDelay);
    box->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(t.px(120), t.px(120), t.px(120), t.px(120));
    layout->addLayout(buttons);
    layout->addSpacing(t.px(120));
    layout->addWidget(lblDelay);
    layout->addLayout(box);
    layout->addStretch(1);
    setFixedSize(fittedSize(this, QSize(t.px(kDelayWidth), t.px(kDelayHeight))));

    txtTimeDelay->setText(m_model.text());
    connect(txtTimeDelay, &QLineEdit::textEdited, &m_model, &TimeDelay::setText);
    connect(&m_model, &TimeDelay::textChanged, txtTimeDelay, &QLineEdit::setText);
    connect(cmdOK, &QPushButton::clicked, &m_model, &TimeDelay::acceptEntry);
    connect(cmdCancel, &QPushButton::clicked, &m_model, &TimeDelay::cancel);
    connect(&m_model, &TimeDelay::visibleChanged, this, &TimeDelayWindow::mirrorVisible);
    connect(&m_model, &TimeDelay::frontRequested, this, [this] { mirrorVisible(true); });
    mirrorVisible(m_model.visible());
}

void TimeDelayWindow::mirrorVisible(bool visible)
{
    if (!visible) {
        hide();
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    txtTimeDelay->setFocus();
    show();
    raise();
    activateWindow();
    txtTimeDelay->setFocus();
    // OK is the default button each time the window shows, whichever button was pressed last:
    // a click on Cancel made Cancel the default while it had the focus, and it kept that.
    cmdOK->setDefault(true);
}

void TimeDelayWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window as its close box does (Cancel is not the window's cancel button, so
    // QDialog's own Esc, which presses Cancel, is not taken).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TimeDelayWindow::closeEvent(QCloseEvent* event)
{
    m_model.closeBox();
    event->accept();
}

}  // namespace wittlet
