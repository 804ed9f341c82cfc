// Scene and prefab files: JSON read, checked and built into objects that are not running yet.
// Every fault is reported as "file: /json/pointer: message"; a scene with faults is not built.
//
// Scene file:   {"settings": {...}, "objects": [object, ...]}
// Object:       {"name", "tag", "layer", "active", "position", "rotation", "scale",
//                "components": [{"type": "Name", "enabled": true, field: value, ...}], "children": [object,
//                ...]}
// Prefab use:   {"prefab": "Teacher", "name": ..., transform keys..., "set": {"child/path": {"Type": {field:
// value},
//                "active": false}}, "children": [...]}   ("" in "set" is the instance root)
// References:   a path from the scene root ("MyUI/LevelFailedPanel"), a scene-unique object name ("Player"),
//               or inside a prefab, "." for the instance root and paths below it.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hp {

class SceneLoader {
  public:
    explicit SceneLoader(std::string assetsDir);

    // The build list in <assets>/scenes/build.json ({"scenes": ["Menu", "Level1", ...]}).
    std::optional<std::vector<std::string>> readBuildList(std::vector<std::string>& faults) const;
    // Builds the scene <assets>/scenes/<name>.json; nullopt with faults when anything is wrong.
    std::optional<BuiltScene> load(Engine& engine, const std::string& name, std::vector<std::string>& faults);
    // Builds from JSON text (tests, tools). `fileLabel` names the source in fault lines.
    std::optional<BuiltScene> loadFromText(Engine& engine, const std::string& fileLabel,
                                           const std::string& text, std::vector<std::string>& faults);
    // Instantiates a prefab into the running world (placed and live) under `parent`.
    GameObject* instantiatePrefab(Engine& engine, const std::string& prefab, GameObject* parent,
                                  std::vector<std::string>& faults);

    const std::string& assetsDir() const { return assetsDir_; }
    // Prefab files are read once and kept; after this they are read again at their next use (a level
    // maker saved one while the game runs).
    void forgetPrefabs() { prefabs_.clear(); }
    // A scene source for Engine::setSceneSource.
    SceneSource source();

  private:
    struct PrefabFile {
        std::string label;
        nlohmann::json json;
    };
    const PrefabFile* prefab(const std::string& name, std::vector<std::string>& faults);

    std::string assetsDir_;
    std::map<std::string, std::unique_ptr<PrefabFile>> prefabs_;
    friend class SceneBuild;
};

// Reads a JSON file; on failure adds "file: /: message" (with line and column for syntax errors).
std::optional<nlohmann::json> readJsonFile(const std::string& path, const std::string& label,
                                           std::vector<std::string>& faults);
std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& label,
                                            std::vector<std::string>& faults);

}  // namespace hp
