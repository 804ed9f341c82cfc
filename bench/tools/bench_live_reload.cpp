// From a save to the reloaded scene, on a copy of the game's files in a temporary folder: a scene file
// saved by rename (inotify and polling), and a level's wiring file, which goes through the level tool.
// Each iteration changes the file, then runs the live reload between (empty) frames until it reloaded.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/game_host.h"
#include "app/live_reload.h"

namespace {

namespace fs = std::filesystem;

class Copy {
  public:
    Copy() {
        std::string pattern = (fs::temp_directory_path() / "hallpass-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        const fs::path source = HP_SOURCE_DIR;
        fs::copy(source / "assets", root_ / "assets", fs::copy_options::recursive);
        fs::create_directories(root_ / "tools");
        fs::copy(source / "tools" / "levels", root_ / "tools" / "levels", fs::copy_options::recursive);
    }
    ~Copy() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void saveByRename(const fs::path& file, const std::string& text) {
    fs::path temp = file;
    temp += ".saving";
    std::ofstream(temp) << text;
    fs::rename(temp, file);
}

// The KeyCabinet of Level 1's scene or wiring text moved to x, as a level maker's edit.
std::string withCabinetAt(std::string text, int step) {
    const std::string from = "[-10, 0.45, 1.75]";
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no KeyCabinet position to change");
    return text.replace(at, from.size(), "[-" + std::to_string(9 + step % 2) + ", 0.45, 1.75]");
}

void reloadLoop(benchmark::State& state, hp::FileWatch::Method method, bool source) {
    Copy copy;
    hp::GameConfig cfg;
    cfg.assetsDir = copy.root() / "assets";
    cfg.dataDir = copy.root() / "data";
    hp::GameHost game(std::move(cfg));
    std::vector<std::string> faults;
    if (!game.start(std::string("Level1"), faults)) throw std::runtime_error("Level1 did not load");
    hp::LiveReload live(game, std::nullopt, method);
    live.watch().setPollInterval(std::chrono::milliseconds(0));
    const fs::path file = source ? copy.root() / "tools" / "levels" / "Level1.json"
                                 : copy.root() / "assets" / "scenes" / "Level1.json";
    const std::string original = read(file);
    int step = 0;
    for (auto _ : state) {
        saveByRename(file, withCabinetAt(original, step++));
        while (!live.beforeFrame()) game.engine().runFrame(1.0f / 60);
        if (!live.faults().empty()) state.SkipWithError(live.faults().front().c_str());
        game.engine().runFrame(1.0f / 60);
        live.afterFrame();
    }
    state.counters["reload_ms"] = live.lastReloadMilliseconds();
}

void BM_SavedSceneNotify(benchmark::State& state) {
    reloadLoop(state, hp::FileWatch::Method::Notify, false);
}
void BM_SavedScenePoll(benchmark::State& state) {
    reloadLoop(state, hp::FileWatch::Method::Poll, false);
}
void BM_SavedWiringThroughTheLevelTool(benchmark::State& state) {
    reloadLoop(state, hp::FileWatch::Method::Notify, true);
}

BENCHMARK(BM_SavedSceneNotify)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SavedScenePoll)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SavedWiringThroughTheLevelTool)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
