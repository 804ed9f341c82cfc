// The one seeded random generator of a run. Float ranges include both ends; integer ranges exclude the top.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>

namespace hp {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) : seed_(seed), gen_(seed) {}
    void seed(std::uint64_t s) {
        seed_ = s;
        gen_.seed(s);
    }
    std::uint64_t seedValue() const { return seed_; }
    // A generator of its own for one user (`key`, e.g. an object path and a script type), started from
    // this run's seed: what it draws depends on the seed and the key only, never on how many values
    // anything else drew before.
    Random derive(std::string_view key) const;
    // Uniform in [a, b], both ends possible.
    float range(float a, float b);
    // Uniform in [a, b) for a < b; a when b <= a.
    int range(int a, int b);
    // Uniform in [0, 1].
    float value() { return range(0.0f, 1.0f); }
    std::mt19937_64& engine() { return gen_; }

  private:
    std::uint64_t seed_;
    std::mt19937_64 gen_;
};

}  // namespace hp
