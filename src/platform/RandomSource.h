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
    // The engine's own default seed unless told; the program seeds from the clock at start-up,
    // tests keep a fixed seed so that a run of draws is the same every time.
    explicit StdRandomSource(std::mt19937::result_type seed = 5489u) : m_engine(seed) {}

    void seedFromClock() override;
    float next() override;

private:
    std::mt19937 m_engine;
    std::uniform_real_distribution<float> m_uniform{0.0f, 1.0f};
};

}  // namespace wittlet
