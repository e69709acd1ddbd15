#pragma once

#include "platform/ProcessControl.h"

namespace wittlet {

// Leaves the event loop and closes every window at once, so no further window event of the
// program runs.
class QtProcessControl final : public ProcessControl {
public:
    void endProcess() override;
};

}  // namespace wittlet
