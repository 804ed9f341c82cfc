#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hp {

// Web pages the game may open: "http://" or "https://" (any letter case), a host name, an IPv4 or a
// bracketed IPv6 address, an optional port, then an optional path, query or fragment. No spaces,
// control characters, backslashes or non-ASCII bytes anywhere, and nothing before the scheme.
// Returns what is wrong with `address`, or nothing when it is acceptable.
std::optional<std::string> webAddressProblem(std::string_view address);

inline bool isWebAddress(std::string_view address) {
    return !webAddressProblem(address).has_value();
}

}  // namespace hp
