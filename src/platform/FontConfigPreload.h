#pragma once

#include <future>

namespace wittlet {

// Reads the system's font configuration on a helper thread, to run while the window module
// loads. Fontconfig's first use parses its configuration files and font caches: several
// milliseconds of a window's start that would otherwise come when the first text is measured.
// The executable does not link fontconfig (the commands draw no text): the library is opened by
// name, the one Qt Gui links, so that loading the window module finds it in place, and stays open
// with it. Wait for the result before the window measures text, so that the two do not both read
// the configuration; it is empty (not valid) where there is nothing to read: Windows, macOS, or
// no fontconfig.
std::future<void> readFontConfigAside();

}  // namespace wittlet
