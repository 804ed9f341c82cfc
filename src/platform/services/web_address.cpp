/*
 * Decides whether an address may be opened by narrowing it step by step: characters first, then
 * the scheme, then the part up to the path, which is split into host and port. The first failed
 * test returns its reason, worded to follow a phrase about the address. Later steps rely on
 * earlier ones, so the character scan has to stay in front.
 */
#include "platform/services/web_address.h"

#include <algorithm>
#include <cctype>

namespace hp {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // The casts matter: passing a negative char to std::tolower is undefined behaviour.
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool isHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

std::optional<std::string> hostProblem(std::string_view host) {
    if (host.empty()) return "it names no host";
    if (host.front() == '[') {
        // The shortest bracketed form that passes is "[::]", four characters. Only the character
        // set and the presence of a colon are tested, not the grouping of the digits.
        if (host.size() < 4 || host.back() != ']') return "its bracketed address is not closed";
        const std::string_view inside = host.substr(1, host.size() - 2);
        const bool ok = std::all_of(inside.begin(), inside.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
        });
        if (!ok || inside.find(':') == std::string_view::npos)
            return "its bracketed address is not an IPv6 address";
        return std::nullopt;
    }
    if (!std::all_of(host.begin(), host.end(), isHostNameChar))
        return "its host has characters a host cannot have";
    // A single trailing dot passes, as in "example.com.", while a leading dot or an empty label
    // between two dots does not.
    if (host.front() == '.' || host.front() == '-' || host.back() == '-' ||
        host.find("..") != std::string_view::npos) {
        return "its host is not a valid name";
    }
    return std::nullopt;
}

std::optional<std::string> portProblem(std::string_view port) {
    if (port.empty() || port.size() > 5) return "its port is not a number";
    if (!std::all_of(port.begin(), port.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return "its port is not a number";
    }
    // The five-digit limit above keeps the number at 99999 or less, so std::stoi cannot overflow
    // or throw here.
    if (std::stoi(std::string(port)) > 65535) return "its port is out of range";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> webAddressProblem(std::string_view address) {
    if (address.empty()) return "it is empty";
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f)
            return "it contains a space, a control character or a non-ASCII byte";
        if (c == '\\') return "it contains a backslash";
    }

    std::string_view rest;
    if (startsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (startsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return "only http:// and https:// addresses are opened";
    }

    // Cutting here first means an '@' or ':' in the path or query is not taken for part of the
    // host. Without a delimiter the whole rest is the authority.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return "it carries a user name before its host";

    std::string_view host = authority;
    std::string_view port;
    const std::size_t closing = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // A colon starts a port only when it lies after the closing bracket: in "[::1]:80" the bracket
    // is at 4 and the colon at 5, but in "[::1]" the last colon is at 2 and belongs to the
    // address.
    if (colon != std::string_view::npos && (closing == std::string_view::npos || colon > closing)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (auto problem = portProblem(port)) return problem;
    }
    return hostProblem(host);
}

}  // namespace hp
