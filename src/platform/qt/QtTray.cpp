#include "QtTray.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#ifdef WITTLET_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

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

namespace {

// Qt's desktop integration puts the icon on a D-Bus tray when, as its first tray icon is made,
// a StatusNotifierWatcher on the session bus says that a host is registered; it decides once
// for the process. The same question, asked the same way.
bool statusNotifierHostRegistered()
{
#ifdef WITTLET_HAVE_QTDBUS
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
#else
    return false;
#endif
}

}  // namespace

bool QtTray::onStatusNotifierTray() const
{
    if (!m_statusNotifier) m_statusNotifier = statusNotifierHostRegistered();
    return *m_statusNotifier;
}

bool QtTray::available() const
{
    onStatusNotifierTray();  // asked before Qt makes its first tray icon of the platform's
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
        // On an XEmbed tray a double click also brings a single click (Trigger) first, which
        // does nothing there; on a D-Bus tray, Trigger is the item's Activate.
        const bool triggerActivates = onStatusNotifierTray();
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this, triggerActivates](QSystemTrayIcon::ActivationReason reason) {
                    const bool activates = reason == QSystemTrayIcon::DoubleClick ||
                                           (triggerActivates && reason == QSystemTrayIcon::Trigger);
                    if (activates && onActivate) onActivate();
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
