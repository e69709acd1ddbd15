#pragma once

#include <future>

namespace wittlet {

// Connects to the session bus on a helper thread. Qt's Unix desktop integration connects to it
// itself as the window is built (it asks the bus for a global menu when the menu bar is made):
// round trips with the bus daemon that would otherwise hold up the main thread. Started right
// after the application object, the connection is ready, or under way, by the time the menu bar
// needs it; the main thread then shares it. Only where Qt connects at start anyway (X11,
// Wayland), so nothing connects to a bus that would not have been; elsewhere, and where Qt has
// no D-Bus support, the result is empty (not valid). Keep it in a variable declared after the
// application object: its end waits for the helper before the application object goes.
std::future<void> connectSessionBusAside();

}  // namespace wittlet
