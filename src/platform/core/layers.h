// Named layers (0..31). Built-in names plus the game's own layers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hp::layers {

inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kUI = 5;

// Index of a named layer, or nullopt for an unknown name.
std::optional<int> byName(std::string_view name);
// Name of a layer index ("" for an unnamed one).
std::string name(int layer);
// Bit mask of the named layers; unknown names are ignored.
int mask(std::initializer_list<std::string_view> names);

}  // namespace hp::layers
