#include "QtTray.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace wittlet {

QtTray::QtTray(QIcon program, QIcon alternate)
    : putUpLater([this](std::function<void()> work) { QTimer::singleShot(0, this, work); }),
      m_program(std::move(program)),
      m_alternate(std::move(alternate))
{
}

QtTray::~QtTray()
{
    delete m_icon;
}

bool QtTray::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QIcon QtTray::iconFor(TrayPicture picture) const
{
    return picture == TrayPicture::Alternate ? m_alternate : m_program;
}

void QtTray::add(TrayPicture picture, const QString& tip)
{
    m_wanted = true;
    m_picture = picture;
    m_tip = tip;
    if (m_icon) {
        putUp();
    } else if (!m_pending) {
        m_pending = true;
        QPointer<QtTray> self(this);
        auto work = [self] {
            if (!self) return;
            self->m_pending = false;
            self->putUp();
        };
        putUpLater(work);
    }
}

void QtTray::putUp()
{
    // Made and shown also while the desktop has no tray: Qt docks it when a tray appears later
    // (a panel that starts after the program).
    if (!m_wanted) return;
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick && onDoubleClick) onDoubleClick();
                });
    }
    m_icon->setContextMenu(m_menu);
    m_icon->setIcon(iconFor(m_picture));
    m_icon->setToolTip(m_tip);
    m_icon->show();
}

void QtTray::modify(TrayPicture picture)
{
    m_picture = picture;
    if (m_icon) m_icon->setIcon(iconFor(picture));
}

void QtTray::replace(TrayPicture picture, const QString& tip)
{
    // Hidden and shown again, the icon would take its open menu down with it (a tick shows
    // another quip while the user picks an item): the icon up takes picture and tip in place.
    if (!m_wanted || !m_icon) {
        add(picture, tip);
        return;
    }
    m_picture = picture;
    m_tip = tip;
    m_icon->setIcon(iconFor(picture));
    m_icon->setToolTip(tip);
}

void QtTray::remove()
{
    m_wanted = false;
    if (m_icon) m_icon->hide();
}

}  // namespace wittlet
