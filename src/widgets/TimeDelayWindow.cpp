#include "TimeDelayWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "autochange/TimeDelay.h"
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
    cmdOK->setGeometry(t.rect(120, 480, 972, 372));
    cmdOK->setDefault(true);  // Enter presses it
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(t.rect(1320, 480, 972, 372));
    lblDelay = new QLabel(tr("Enter delay amount, in minutes:"), this);
    lblDelay->setObjectName(QStringLiteral("lblDelay"));
    lblDelay->setGeometry(t.rect(120, 1080, kDelayWidth - 120, 255));
    txtTimeDelay = new QLineEdit(this);
    txtTimeDelay->setObjectName(QStringLiteral("txtTimeDelay"));
    txtTimeDelay->setGeometry(t.rect(720, 1440, 972, 288));
    lblDelay->setBuddy(txtTimeDelay);
    txtTimeDelay->setAccessibleName(tr("Time delay in minutes"));
    setFixedSize(t.px(kDelayWidth), t.px(kDelayHeight));

    txtTimeDelay->setText(m_model.text());
    connect(txtTimeDelay, &QLineEdit::textEdited, &m_model, &TimeDelay::setText);
    connect(&m_model, &TimeDelay::textChanged, txtTimeDelay, &QLineEdit::setText);
    connect(cmdOK, &QPushButton::clicked, &m_model, &TimeDelay::acceptEntry);
    connect(cmdCancel, &QPushButton::clicked, &m_model, &TimeDelay::cancel);
    connect(&m_model, &TimeDelay::visibleChanged, this, &TimeDelayWindow::mirrorVisible);
    mirrorVisible(m_model.visible());
}

void TimeDelayWindow::mirrorVisible(bool visible)
{
    if (!visible) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
    txtTimeDelay->setFocus();
}

void TimeDelayWindow::keyPressEvent(QKeyEvent* event)
{
    // Cancel is not the window's cancel button: Esc leaves the window as it is.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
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
