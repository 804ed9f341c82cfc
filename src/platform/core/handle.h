// Typed handles: an id of one kind of thing (a physics body, a texture, a render target) that cannot be
// passed where another kind is meant, though each is a plain number underneath.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace hp {

// `Tag` is an empty struct naming the kind. Value 0 is "none" for every kind.
template <class Tag>
struct Handle {
    std::uint32_t value = 0;

    constexpr Handle() = default;
    constexpr explicit Handle(std::uint32_t v) : value(v) {}
    // True for a handle that names something.
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const Handle&) const = default;
    constexpr auto operator<=>(const Handle&) const = default;
};

}  // namespace hp

template <class Tag>
struct std::hash<hp::Handle<Tag>> {
    std::size_t operator()(hp::Handle<Tag> h) const noexcept { return std::hash<std::uint32_t>{}(h.value); }
};
