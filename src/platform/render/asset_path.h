// Texture paths come from scene and prefab files, so they may only name files inside the assets folder:
// an absolute path or a ".." step is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hp {

// `root` + "/" + `path` when `path` is relative and never steps up; nullopt otherwise.
std::optional<std::string> assetFilePath(std::string_view root, std::string_view path);

}  // namespace hp
