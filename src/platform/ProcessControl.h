#pragma once

namespace wittlet {

// Ending the process. The program ends from inside a handler and no further handler may run;
// tests record the end instead of leaving the test runner.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    virtual void endProcess() = 0;
};

}  // namespace wittlet
