#include "QtProcessControl.h"

#include <cstdio>
#include <cstdlib>

namespace wittlet {

void QtProcessControl::endProcess()
{
    // Everything worth keeping is on disk by now: ShutDown's saves commit and close their
    // files. Leaving the event loop would let a routine that waits in a nested loop (a modal
    // chooser, a message box) carry on after the end, and std::exit would run the library's
    // static destructors while the application object and its worker threads still live, which
    // may hang or crash at the very end. So the process ends here, at once, with status 0;
    // only the standard streams still hold buffered text.
    if (beforeEnd) beforeEnd();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace wittlet
