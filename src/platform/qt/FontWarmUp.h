#pragma once

#include <future>

namespace wittlet {

// Reads the system's font configuration on a helper thread. Fontconfig's first use parses its
// configuration files and font caches: several milliseconds of a window's start that would
// otherwise come when the first text is measured, after the application object has connected
// to the display. Made before the application object (it needs none), the reading runs beside
// that. Where the system has no fontconfig (Windows, macOS) there is nothing to read and no
// thread.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the reading: called before the first text is measured, so that the two threads
    // do not both read the configuration.
    void wait() const;

private:
    std::future<void> m_done;
};

}  // namespace wittlet
