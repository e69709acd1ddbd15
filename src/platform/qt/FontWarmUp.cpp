#include "FontWarmUp.h"

#ifdef WITTLET_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace wittlet {

FontWarmUp::FontWarmUp()
{
#ifdef WITTLET_HAVE_FONTCONFIG
    // Qt's font database calls FcInit() too; the second call finds the configuration read.
    m_done = std::async(std::launch::async, [] { FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait() const
{
    if (m_done.valid()) m_done.wait();
}

}  // namespace wittlet
