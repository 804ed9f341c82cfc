#include "platform/core/layers.h"

#include <array>

namespace hp::layers {
namespace {
// Layer table of the game: the engine's built-ins and the layers the levels use.
// Layers past the last name are unnamed.
constexpr std::array<std::string_view, 32> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "",       "Water",     "UI",           "",
    "",        "Player",        "Enemy",          "Radar",  "Invisible", "Interactable", "Ground",
    "Trigger", "Throwable",     "Sight",          "Student"};
}  // namespace

std::optional<int> byName(std::string_view n) {
    if (n.empty()) return std::nullopt;
    for (int i = 0; i < 32; ++i)
        if (kNames[static_cast<size_t>(i)] == n) return i;
    return std::nullopt;
}

std::string name(int layer) {
    if (layer < 0 || layer > 31) return {};
    return std::string(kNames[static_cast<size_t>(layer)]);
}

int mask(std::initializer_list<std::string_view> names) {
    int m = 0;
    for (auto n : names)
        if (auto i = byName(n)) m |= 1 << *i;
    return m;
}

}  // namespace hp::layers
