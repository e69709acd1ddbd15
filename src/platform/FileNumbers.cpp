/*
 * Walks the ordered set up from 1 to the first gap: with 1, 2 and 4 taken, next() gives 3.
 */
#include "FileNumbers.h"

namespace wittlet {

int16_t FileNumbers::next() const
{
    int16_t n = 1;
    for (int16_t used : m_used) {
        if (used != n) break;
        ++n;
    }
    return n;
}

int16_t FileNumbers::take()
{
    const int16_t n = next();
    m_used.insert(n);
    return n;
}

void FileNumbers::release(int16_t number)
{
    m_used.erase(number);
}

}  // namespace wittlet
