// Test support: the whole game headless on a fresh temporary data folder, at a fixed frame time, seeded.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "support/temp_folder.h"

namespace hp::test {

// The shipped assets folder of the source tree.
std::filesystem::path shippedAssets();

class GameFixture {
  public:
    explicit GameFixture(std::uint64_t seed = 1, std::filesystem::path assets = shippedAssets());
    GameHost& game() { return *game_; }
    Engine& engine() { return game_->engine(); }
    const std::filesystem::path& dataDir() const { return data_.path(); }

    // Loads a shipped scene (name or build index); fails the test with the fault lines otherwise.
    void loadScene(const std::string& nameOrIndex);
    // Loads a fixture scene from JSON text under a scene name ("Level4" takes build index 4).
    void loadSceneText(const std::string& text, const std::string& asScene = "Fixture");
    // Runs frames at 1/60 s (or `dt`).
    void frames(int n, float dt = 1.0f / 60);
    void seconds(float s, float dt = 1.0f / 60);
    GameObject& object(const std::string& nameOrPath);
    template <class T>
    T& component(const std::string& objectName) {
        T* c = object(objectName).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + objectName);
        return *c;
    }

  private:
    TempDir data_;
    std::unique_ptr<GameHost> game_;
};

// Runs the hallpass binary with `args` (plus a fresh --data-dir unless given, and --report) and returns
// the report; `exitCode` receives the exit status and `output` what it printed.
nlohmann::json runHallpass(std::vector<std::string> args, int* exitCode = nullptr,
                           std::string* output = nullptr);

// Plays a shipped scene headless for `seconds` with a runner script, watching `watch`, at frames of `dt`
// seconds (0: the runner's 1/60); expects exit code 0 and returns the report.
nlohmann::json playScene(const std::string& scene, const nlohmann::json& script, double seconds,
                         const std::vector<std::string>& watch = {}, double dt = 0);

// Writes `text` to a file in `dir` and returns its path.
std::filesystem::path writeFile(const std::filesystem::path& dir, const std::string& name,
                                const std::string& text);

// True when the report lists `clip` among the started sounds (optionally counting them).
int soundCount(const nlohmann::json& report, const std::string& clip);
bool textVisible(const nlohmann::json& report, const std::string& text);

}  // namespace hp::test
