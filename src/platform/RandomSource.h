#pragma once

#include <random>

namespace wittlet {

// Single-precision values uniform in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seedFromClock() = 0;
    virtual float next() = 0;
};

class StdRandomSource final : public RandomSource {
public:
    void seedFromClock() override;
    float next() override;

private:
    std::mt19937 m_engine{5489u};
    std::uniform_real_distribution<float> m_uniform{0.0f, 1.0f};
};

}  // namespace wittlet
