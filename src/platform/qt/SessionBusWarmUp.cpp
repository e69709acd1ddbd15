/*
 * Starts the session-bus connection on a helper thread, on X11 and Wayland only; elsewhere the
 * future returned is empty.
 */
#include "SessionBusWarmUp.h"

#include <QGuiApplication>

#ifdef WITTLET_HAVE_QTDBUS
#include <QDBusConnection>
#endif

namespace wittlet {

std::future<void> connectSessionBusAside()
{
#ifdef WITTLET_HAVE_QTDBUS
    const QString platform = QGuiApplication::platformName();
    // The prefix test also takes Wayland platform names with a suffix.
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
#endif
    return {};
}

}  // namespace wittlet
