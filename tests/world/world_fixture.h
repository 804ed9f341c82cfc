// Small scenes for the world tests: a level manager with its cutscene manager, a HUD controller with the
// panels the cutscenes drive, a player that can be put anywhere (a kinematic box tagged "Player"), and
// trigger boxes. Frames run at 1/64 s so that every wait of whole seconds ends exactly on a frame.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "support/game_fixture.h"

namespace hp::test {

using nlohmann::json;

inline constexpr float kDt = 1.0f / 64;

// A panel with the open-close tween (scaled time, 0.2 s).
json tweenPanel(const std::string& name, bool active, json children = json::array());
// An object at `position` with `components`.
json objectAt(const std::string& name, Vec3 position, json components = json::array(),
              json children = json::array());
// A trigger box of `size` at `position` with the script `script` (its type and fields).
json triggerBox(const std::string& name, Vec3 position, Vec3 size, json script);
// The player: a small kinematic box tagged "Player" (triggers see it move).
json playerBox(Vec3 position);
// A moving box with a name and a tag.
json movingBox(const std::string& name, const std::string& tag, Vec3 position);

// The level manager (with `cutsceneFields` for its cutscene manager and `managerFields` for the manager
// itself), the HUD controller with the title card, fade panel and intro panel, and a minimap camera
// object whose overlay starts disabled. `extra` objects are added at the end.
json levelScene(const json& cutsceneFields, const json& extra = json::array(),
                const json& managerFields = json::object());

class WorldFixture : public GameFixture {
  public:
    explicit WorldFixture(std::uint64_t seed = 1) : GameFixture(seed) {}
    void load(const json& scene, const std::string& sceneName = "Level2");
    void run(int n) { frames(n, kDt); }
    void runSeconds(float s) { frames(static_cast<int>(s / kDt + 0.5f), kDt); }
    // Puts an object somewhere and lets physics see it (a few frames).
    void place(const std::string& name, Vec3 position);
    int soundCount(const std::string& clip);
    int logCount(const std::string& line) { return engine().log().count(line); }
    bool active(const std::string& path) { return object(path).activeInHierarchy(); }
    bool exists(const std::string& path) { return engine().findIncludingInactive(path) != nullptr; }
    bool call(const std::string& objectName, const std::string& component, const std::string& op,
              const Arg& arg = {});
    double now() { return engine().time().time; }
};

}  // namespace hp::test
