#pragma once

#include <cstdint>
#include <set>

namespace wittlet {

// Hands out the lowest free file number from 1, as the classic file API did, so the trace shows
// the same numbers as before.
class FileNumbers {
public:
    int16_t next() const;
    int16_t take();
    void release(int16_t number);
    bool inUse(int16_t number) const { return m_used.count(number) != 0; }

private:
    std::set<int16_t> m_used;
};

}  // namespace wittlet
