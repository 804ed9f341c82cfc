/*
 * Joins an asset path to its root by text alone, after refusing absolute paths and ".." steps; the
 * disk is not consulted.
 */
#include "platform/render/asset_path.h"

namespace hp {

std::optional<std::string> assetFilePath(std::string_view root, std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return std::nullopt;
    if (path.size() > 1 && path[1] == ':') return std::nullopt;  // a drive letter
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        // Whole steps are compared, so "a/../b" is refused while "a..b/c" passes.
        if (path.substr(start, end - start) == "..") return std::nullopt;
        start = end + 1;
    }
    if (root.empty()) return std::string(path);
    return std::string(root) + "/" + std::string(path);
}

}  // namespace hp
