#include "QtTray.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace wittlet {

QtTray::QtTray(QIcon program, QIcon alternate)
    : m_program(std::move(program)), m_alternate(std::move(alternate))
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
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick && onDoubleClick) onDoubleClick();
                });
    }
    m_icon->setContextMenu(m_menu);
    m_icon->setIcon(iconFor(picture));
    m_icon->setToolTip(tip);
    m_icon->show();
}

void QtTray::modify(TrayPicture picture)
{
    if (m_icon) m_icon->setIcon(iconFor(picture));
}

void QtTray::remove()
{
    if (m_icon) m_icon->hide();
}

}  // namespace wittlet
