// `hallpass --live`: the running scene follows its files. It watches the scene file, the prefabs it builds
// from (and theirs), the material library, the textures and clips its data names and, for a level made
// by the level tool, the level's wiring file (tools/levels/NAME.json, or examples/levels/NAME.json for a
// level outside the game's list) and the school plan. After a save it rebuilds the scene
// (through tools/levels/make_levels.py first when a level source changed) and puts the player back where
// they stood, looking where they looked, with the level's clock where it was; a level that was in play
// opens in play again, without its title card and task intro. A change that brings
// faults loads nothing: the running scene stays, and faults() lists them until a later save fixes them.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/files/file_watch.h"

namespace hp {

class GameHost;

class LiveReload {
  public:
    // Follows the running scene, or `scene` when none runs yet (it failed to load at start).
    LiveReload(GameHost& game, std::optional<std::string> scene = std::nullopt,
               FileWatch::Method method = FileWatch::Method::Notify);

    // Between frames: looks for saved files and reloads. True when a reload was tried.
    bool beforeFrame();
    // After each frame: the first frame of a reloaded scene has set the level up; its clock is put back.
    void afterFrame();

    // Faults of the latest attempt (the tool's or the scene's), empty once a load succeeded.
    const std::vector<std::string>& faults() const { return faults_; }
    bool sceneRunning() const;
    int reloads() const { return reloads_; }
    // Wall time of the latest reload attempt, ms: from the last save of the batch (the quiet period
    // included) through the tool's run (when it ran) and the scene's build.
    double lastReloadMilliseconds() const { return lastMilliseconds_; }
    const std::vector<std::filesystem::path>& watchedFiles() const { return watched_; }
    FileWatch& watch() { return watch_; }
    // How long the files must stay unchanged after a save before the reload (wall time).
    void setQuietPeriod(std::chrono::milliseconds period) { quietPeriod_ = period; }

    // The level tool beside an assets folder (<root>/tools/levels/make_levels.py), if there is one.
    static std::optional<std::filesystem::path> levelTool(const std::filesystem::path& assetsDir);

  private:
    struct Kept {
        Vec3 position;
        Quat rotation;
        std::vector<std::pair<std::string, Quat>> viewRotations;  // path -> local rotation
        std::optional<float> clock;                               // GameManager.currentTimeValue
        bool inPlay = false;  // past the intro's START (GameManager.gameStarted): the reload stays in play
    };
    void follow(const std::string& scene);
    std::vector<std::filesystem::path> filesOf(const std::string& scene) const;
    bool isLevelSource(const std::filesystem::path& file) const;
    bool runLevelTool();
    std::optional<Kept> keep() const;
    void restore(const Kept& kept);
    void forgetCachedAssets(const std::vector<std::filesystem::path>& changed);

    GameHost& game_;
    std::filesystem::path assets_;
    std::optional<std::filesystem::path> tool_;
    std::string scene_;
    FileWatch watch_;
    std::vector<std::filesystem::path> watched_;
    std::vector<std::filesystem::path> levelSources_;
    std::optional<std::filesystem::path> wiring_;  // the running scene's wiring file, if the tool builds it
    std::vector<std::string> faults_;
    std::optional<Kept> pendingClock_;
    std::vector<std::filesystem::path> pending_;  // changed since the last reload, waiting for quiet
    std::chrono::steady_clock::time_point lastChange_{};
    std::chrono::milliseconds quietPeriod_{30};
    int reloads_ = 0;
    double lastMilliseconds_ = 0;
};

}  // namespace hp
