#include "platform/core/random.h"

#include <algorithm>

namespace hp {

float Random::range(float a, float b) {
    if (b < a) std::swap(a, b);
    // 24 random bits over 2^24 - 1 steps so that both ends can come up.
    constexpr std::uint32_t kSteps = (1u << 24) - 1;
    std::uint32_t bits = static_cast<std::uint32_t>(gen_() >> 40);
    float t = static_cast<float>(bits) / static_cast<float>(kSteps);
    return a + (b - a) * t;
}

Random Random::derive(std::string_view key) const {
    // FNV-1a over the key, mixed with the seed: the same on every compiler and platform.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    std::seed_seq mix{static_cast<std::uint32_t>(seed_), static_cast<std::uint32_t>(seed_ >> 32),
                      static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(h >> 32)};
    Random r(seed_);
    r.gen_.seed(mix);
    return r;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> dist(a, b - 1);
    return dist(gen_);
}

}  // namespace hp
