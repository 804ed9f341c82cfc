// A copy of the game's assets and level sources in a fresh temporary folder, for tests that change files
// on disk as a level maker would: <root>/assets, <root>/tools/levels and <root>/examples.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_fixture.h"
#include "support/temp_folder.h"

namespace hp::test {

class LevelCopy {
  public:
    LevelCopy() {
        namespace fs = std::filesystem;
        fs::copy(shippedAssets(), root_ / "assets", fs::copy_options::recursive);
        fs::create_directories(root_ / "tools");
        fs::copy(shippedAssets().parent_path() / "tools" / "levels", root_ / "tools" / "levels",
                 fs::copy_options::recursive);
        std::filesystem::remove_all(root_ / "tools" / "levels" / "__pycache__");
        fs::copy(shippedAssets().parent_path() / "examples", root_ / "examples", fs::copy_options::recursive);
    }
    std::filesystem::path assets() const { return root_ / "assets"; }
    std::filesystem::path levels() const { return root_ / "tools" / "levels"; }
    std::filesystem::path examples() const { return root_ / "examples"; }
    std::filesystem::path scene(const std::string& name) const {
        return assets() / "scenes" / (name + ".json");
    }

    // Changes a JSON file by `edit` and saves it by writing a new file and renaming it over the old one,
    // as editors do.
    static void editJson(const std::filesystem::path& file,
                         const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json j = nlohmann::json::parse(readBytes(file));
        edit(j);
        std::filesystem::path temp = file;
        temp += ".saving";
        writeBytes(temp, j.dump(1));
        std::filesystem::rename(temp, file);
    }

  private:
    TempFolder root_;
};

// The object named `name` anywhere in a scene-file list of objects, or nullptr.
inline nlohmann::json* findSceneObject(nlohmann::json& objects, const std::string& name) {
    for (auto& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (auto* found = findSceneObject(o["children"], name)) return found;
    }
    return nullptr;
}

}  // namespace hp::test
