/*
 * Picks the assets folder from an explicit choice, the executable's place or the source tree, in
 * that order of checks.
 */
#include "app/assets_location.h"

#include <algorithm>
#include <system_error>

namespace hp {

namespace fs = std::filesystem;

namespace {

bool holdsAssets(const fs::path& dir) {
    std::error_code ec;
    // An error while looking counts as no assets.
    return fs::is_regular_file(dir / "scenes" / "build.json", ec);
}

bool isInside(const fs::path& path, const fs::path& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    fs::path d = fs::weakly_canonical(dir, ec);
    if (ec) return false;
    // Compares whole path components, so /a/build2 is not inside /a/build.
    return std::mismatch(d.begin(), d.end(), p.begin(), p.end()).first == d.end();
}

}  // namespace

fs::path locateAssets(const std::optional<std::string>& explicitDir, const fs::path& executable,
                      const fs::path& buildDir, const fs::path& sourceAssets) {
    // An explicit folder is taken unchecked.
    if (explicitDir) return fs::path(*explicitDir);
    fs::path bin = executable.parent_path();
    fs::path beside = bin / "assets";
    if (holdsAssets(beside)) return beside;
    // For /usr/bin/game this gives /usr/share/hallpass.
    fs::path installed = (bin / ".." / "share" / "hallpass").lexically_normal();
    if (holdsAssets(installed)) return installed;
    if (isInside(executable, buildDir)) return sourceAssets;
    // Returned even though the check above failed, so callers can get a folder without assets.
    return installed;
}

fs::path findAssetsDir(const std::optional<std::string>& explicitDir, const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // argv0 is resolved against the current folder, only when the link cannot be read.
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    return locateAssets(explicitDir, exe, HALLPASS_BUILD_DIR, HALLPASS_SOURCE_ASSETS);
}

}  // namespace hp
