// The whole game on one engine: every module, every registered type, the store and the local services,
// the build list and the scene loader. The windowed app, the headless runner and the scenario tests all
// start the game through this.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/runner_script.h"
#include "app/steering.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/render/render_device.h"
#include "platform/scene/scene_loader.h"

namespace hp {

class RenderSystem;
class AudioSystem;
class ServicesSystem;
class UiSystem;

struct GameConfig {
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;
    std::uint64_t seed = 1;
    std::unique_ptr<RenderDevice> renderDevice;  // nullptr: headless
    std::unique_ptr<AudioDevice> audioDevice;    // nullptr: the null device
    int screenWidth = 1024;
    int screenHeight = 576;
    // The prefs store's lines also go to standard error (headless runs, where nobody sees the screen).
    bool storeLinesToStderr = false;
};

class GameHost {
  public:
    // Sets everything up; faults (a broken build list or settings file) are returned by start().
    explicit GameHost(GameConfig config);
    ~GameHost();

    // Reads the build list and loads `scene` (a name or build index; default: the menu scene, index 0).
    bool start(const std::optional<std::string>& scene, std::vector<std::string>& faults);

    // Loads a scene from JSON text now, under `sceneName` (so "Level4" gets build index 4). Tests use it
    // for small fixture scenes.
    bool loadSceneText(const std::string& sceneName, const std::string& text,
                       std::vector<std::string>& faults);

    Engine& engine() { return *engine_; }
    SceneLoader& loader() { return *loader_; }
    ServicesSystem& services();
    AudioSystem& audio();
    RenderSystem& render();
    UiSystem* ui();
    // The window's drawable size changed.
    void setScreenSize(int width, int height);
    // Rebuilds the UI's draw list for this frame (windowed runs, before the frame is drawn).
    void drawUi();

    // The runner's report: scene, frames, time, prefs, analytics, ads, sounds, log, visibleTexts, watch.
    nlohmann::json report(const std::vector<std::string>& watch);
    // An object's or the first component's reflected state, as the report's "watch" entries show it.
    nlohmann::json watchEntry(const std::string& what);

    // The runner's click: pointer down, up and click on a UI button; false if it is not clickable now.
    bool clickButton(GameObject& button);
    // Told of each click clickButton made (a play recorder writes the runner's clicks down too).
    std::function<void(const std::string& buttonPath)> onRunnerClick;
    // The runner's walkto / lookat: steer the player as a person would (movement pad and look).
    // Logs and returns what is wrong when it cannot begin (no such goal, no player).
    std::optional<std::string> steer(const ScriptAction& action);
    // Called before each frame: keeps a walk or a turn going.
    void steerBeforeFrame();

    // Every scene of the build list loads with no fault; each fault line is added to `faults`.
    bool validateAllScenes(std::vector<std::string>& faults);

  private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<class Steering> steering_;
    GameConfig config_;
};

}  // namespace hp
