// Asset paths that come from data (scene fields, settings, scripts): "Textures/star.png", "Audio/Gong".
// Every reader that opens a file named by data goes through here, so no file outside the assets folder is
// ever opened: an absolute path, a ".." step, a backslash or a control character is refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hp {

// Why `assetPath` may not be used ("must stay inside the assets folder", ...), or nullopt when it may.
std::optional<std::string> assetPathProblem(std::string_view assetPath);

// `assetsRoot / assetPath` when the path stays inside the assets folder; otherwise nullopt, with the reason
// in `problem` (when given) as one line naming the path: "texture path \"../x.png\" must stay ...".
std::optional<std::filesystem::path> resolveAssetPath(const std::filesystem::path& assetsRoot,
                                                      std::string_view assetPath,
                                                      std::string* problem = nullptr);

}  // namespace hp
