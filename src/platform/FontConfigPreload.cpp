#include "FontConfigPreload.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <dlfcn.h>
#define WITTLET_FONTCONFIG_PRELOAD
#endif

namespace wittlet {

FontConfigPreload::FontConfigPreload()
{
#ifdef WITTLET_FONTCONFIG_PRELOAD
    // The library is opened here, not on the helper: a second thread's opening would wait for
    // the window module's, which holds the loader for its whole length.
    void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(::dlsym(library, "FcInit"));
    // Qt's font database calls FcInit() too; the second call finds the configuration read.
    if (init) m_reader = std::thread([init] { init(); });
#endif
}

FontConfigPreload::~FontConfigPreload()
{
    wait();
}

void FontConfigPreload::wait()
{
    if (m_reader.joinable()) m_reader.join();
}

}  // namespace wittlet
