// The one seeded random generator of a run. Float ranges include both ends; integer ranges exclude the top.
#pragma once

#include <cstdint>
#include <random>

namespace hp {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // Uniform in [a, b], both ends possible.
    float range(float a, float b);
    // Uniform in [a, b) for a < b; a when b <= a.
    int range(int a, int b);
    // Uniform in [0, 1].
    float value() { return range(0.0f, 1.0f); }
    std::mt19937_64& engine() { return gen_; }

  private:
    std::mt19937_64 gen_;
};

}  // namespace hp
