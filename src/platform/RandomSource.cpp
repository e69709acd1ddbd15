#include "RandomSource.h"

#include <chrono>

namespace wittlet {

void StdRandomSource::seedFromClock()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
                       std::chrono::system_clock::now().time_since_epoch().count();
    m_engine.seed(static_cast<std::mt19937::result_type>(ticks));
}

float StdRandomSource::next()
{
    // uniform_real_distribution<float> may round up to 1.0f on some libraries; keep [0, 1).
    float r = m_uniform(m_engine);
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

}  // namespace wittlet
