#pragma once

#include <functional>

#include "platform/ProcessControl.h"

namespace wittlet {

// Ends the process at once: no further window event of the program runs, not even in a nested
// event loop that is still waiting below the caller.
class QtProcessControl final : public ProcessControl {
public:
    [[noreturn]] void endProcess() override;

    // Runs just before the end, after every save (the single-instance lock lets go here).
    std::function<void()> beforeEnd;
};

}  // namespace wittlet
