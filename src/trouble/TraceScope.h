#pragma once

#include <QString>

#include "trouble/Trace.h"

namespace wittlet {

// A traced routine's entry and exit lines: the entry when the scope begins, the exit whenever
// it ends, by whichever return. Each line is written when the routine's level asks for it at
// that moment, as with Trace::enter and Trace::leave.
class TraceScope {
public:
    TraceScope(Trace& trace, TraceLevel which) : m_trace(trace), m_which(which)
    {
        m_trace.enter(m_which);
    }
    ~TraceScope() { m_trace.leave(m_which); }

    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    Trace& m_trace;
    TraceLevel m_which;
};

}  // namespace wittlet
