#pragma once

#include <thread>

namespace wittlet {

// Reads the system's font configuration on a helper thread while the window module loads.
// Fontconfig's first use parses its configuration files and font caches: several milliseconds of
// a window's start that would otherwise come when the first text is measured. The executable
// does not link fontconfig (the commands draw no text): the library is opened by name, the one
// Qt Gui links, so that loading the window module finds it in place, and stays open with it.
// Where the system draws its text without fontconfig (Windows, macOS) nothing is done.
class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Waits for the reading: called before the window measures text, so that the two do not
    // both read the configuration.
    void wait();

private:
    std::thread m_reader;
};

}  // namespace wittlet
