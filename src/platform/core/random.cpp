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

int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> dist(a, b - 1);
    return dist(gen_);
}

}  // namespace hp
