#pragma once

#include <future>

namespace wittlet {

// Connects to the session bus on a helper thread. Qt's Unix desktop integration connects to it
// itself as the window is built (it asks the bus for a global menu when the menu bar is made):
// round trips with the bus daemon that would otherwise hold up the main thread. Made right after
// the application object, the connection is ready, or under way, by the time the menu bar needs
// it; the main thread then shares it. Only where Qt connects at start anyway (X11, Wayland), so
// nothing connects to a bus that would not have been; where Qt has no D-Bus support, nothing.
// Declared after the application object, so that it ends first: the destructor waits.
class SessionBusWarmUp {
public:
    SessionBusWarmUp();
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

private:
    std::future<void> m_done;
};

}  // namespace wittlet
