#include "SessionBusWarmUp.h"

#include <QGuiApplication>

#ifdef WITTLET_HAVE_QTDBUS
#include <QDBusConnection>
#endif

namespace wittlet {

SessionBusWarmUp::SessionBusWarmUp()
{
#ifdef WITTLET_HAVE_QTDBUS
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return;
    m_done = std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
#endif
}

SessionBusWarmUp::~SessionBusWarmUp()
{
    if (m_done.valid()) m_done.wait();
}

}  // namespace wittlet
