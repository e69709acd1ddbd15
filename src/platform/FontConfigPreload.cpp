#include "FontConfigPreload.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <dlfcn.h>
#define WITTLET_FONTCONFIG_PRELOAD
#endif

namespace wittlet {

std::future<void> readFontConfigAside()
{
#ifdef WITTLET_FONTCONFIG_PRELOAD
    // The library is opened here, not on the helper: a second thread's opening would wait for
    // the window module's, which holds the loader for its whole length.
    void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    using Init = int (*)();
    const auto init = library ? reinterpret_cast<Init>(::dlsym(library, "FcInit")) : nullptr;
    // Qt's font database calls FcInit() too; the second call finds the configuration read.
    if (init) return std::async(std::launch::async, [init] { init(); });
#endif
    return {};
}

}  // namespace wittlet
