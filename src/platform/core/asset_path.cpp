/*
 * Screens asset paths by their text and joins accepted ones to the assets root. The disk is not
 * consulted, so a path to a missing file still passes. The first problem found is the one
 * reported.
 */
#include "platform/core/asset_path.h"

namespace hp {

std::optional<std::string> assetPathProblem(std::string_view path) {
    if (path.empty()) return "is empty";
    for (char c : path) {
        // Without the cast, UTF-8 bytes above 0x7f would be negative where char is signed and be
        // refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "holds a control character";
        if (c == '\\') return "holds a backslash (asset paths use \"/\")";
    }
    if (path.front() == '/') return "must stay inside the assets folder (it is an absolute path)";
    // Each step between slashes: ".." would climb out of the folder.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // Compares whole steps, so "a..b/c" passes while "a/../b" is refused.
        if (path.substr(start, end - start) == "..")
            return "must stay inside the assets folder (it climbs out with \"..\")";
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> resolveAssetPath(const std::filesystem::path& assetsRoot,
                                                      std::string_view assetPath, std::string* problem) {
    if (auto why = assetPathProblem(assetPath)) {
        if (problem) *problem = "path \"" + std::string(assetPath) + "\" " + *why;
        return std::nullopt;
    }
    return assetsRoot / std::filesystem::path(assetPath);
}

}  // namespace hp
