/*
 * Plays the game without a window, either checking its scenes or stepping one scene at a fixed
 * frame time, and turns the outcome into an exit code. A headless run reads its script before the
 * game is made, so a bad script costs no start-up. Each frame then takes its input from the script
 * and the steering before the engine runs it. After the loop the recording is written, then the
 * report, and then the script's problems are printed.
 */
#include "app/runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/assets_location.h"
#include "app/faults_panel.h"
#include "app/game_host.h"
#include "app/live_reload.h"
#include "app/play_recorder.h"
#include "app/script_player.h"

namespace hp {

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the working directory.
std::string defaultDataDir(const RunnerOptions& o) {
    if (o.dataDir) return *o.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/hallpass";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/hallpass";
    return "hallpass-data";
}

// `actions` is replaced only on success, so after a failure it still holds what the caller passed
// in.
bool readRunnerScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& problem) {
    std::ifstream in(path);
    if (!in) {
        problem = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = parseRunnerScript(ss.str(), path);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        problem = *err;
        return false;
    }
    actions = std::get<std::vector<ScriptAction>>(std::move(parsed));
    return true;
}

int runValidate(const RunnerOptions& o, const char* argv0) {
    GameConfig cfg;
    cfg.assetsDir = findAssetsDir(o.assets, argv0);
    // The process id keeps validations that run side by side out of each other's folder, and the
    // player's own store out of all of them.
    cfg.dataDir =
        std::filesystem::temp_directory_path() / ("hallpass-validate-" + std::to_string(::getpid()));
    std::vector<std::string> faults;
    bool ok;
    {
        // The inner block destroys the game before its data folder is removed below.
        GameHost game(std::move(cfg));
        ok = game.validateAllScenes(faults);
    }
    // With an error code the removal does not throw, so a folder that cannot be deleted leaves the
    // exit code to the validation.
    std::error_code ec;
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("hallpass-validate-" + std::to_string(::getpid())), ec);
    // The windowed game's faults panel shows the same lines (app/faults_panel.h).
    std::cout << validateText(faults);
    return ok ? 0 : 1;
}

int runHeadless(const RunnerOptions& o, const char* argv0) {
    std::vector<ScriptAction> actions;
    if (o.script) {
        std::string problem;
        if (!readRunnerScript(*o.script, actions, problem)) {
            std::cerr << "hallpass: " << problem << "\n";
            return 2;
        }
    }
    GameConfig cfg;
    cfg.assetsDir = findAssetsDir(o.assets, argv0);
    cfg.dataDir = defaultDataDir(o);
    cfg.seed = o.seed;
    cfg.storeLinesToStderr = true;
    GameHost game(std::move(cfg));
    std::vector<std::string> faults;
    if (!game.start(o.scene, faults)) {
        for (auto& f : faults) std::cerr << f << "\n";
        // Live, the run waits for the save that fixes the scene.
        if (!o.live) return 1;
    }
    ScriptPlayer player(game, std::move(actions));
    const float dt = static_cast<float>(o.dt);
    const long frames = runnerFrameCount(o);
    Engine& e = game.engine();
    std::unique_ptr<LiveReload> live;
    if (o.live) live = std::make_unique<LiveReload>(game, o.scene);
    // Declared after the game so that it is destroyed first: its destructor clears the click hooks
    // it set on the game.
    std::unique_ptr<PlayRecorder> recorder;
    if (o.record) recorder = std::make_unique<PlayRecorder>(game, o.scene.value_or(""), o.dt, o.seed);
    // A live run keeps to the clock, so that a level maker's saves land while it runs.
    const auto began = std::chrono::steady_clock::now();
    for (long i = 0; i < frames && !e.quitRequested(); ++i) {
        if (live && live->beforeFrame())
            for (auto& f : live->faults()) std::cerr << f << "\n";
        // The order matters: the recorder reads the held axes in its beforeFrame, so the script
        // and the steering must have fed them by then.
        player.beforeFrame(e.time().unscaledTime);
        game.steerBeforeFrame();
        if (recorder) recorder->beforeFrame(e.time().unscaledTime);
        e.runFrame(dt);
        if (recorder) recorder->afterFrame();
        if (live) {
            live->afterFrame();
            // The deadline counts from the start of the run, not from the last frame, so a slow
            // frame does not delay the later ones: at a dt of 0.5 the fourth frame (i = 3) waits
            // until 2 s after `began`.
            std::this_thread::sleep_until(began + std::chrono::duration<double>((i + 1) * o.dt));
        }
    }
    // A recording that cannot be written ends the run here, before the report.
    if (recorder) {
        std::string problem;
        if (!recorder->write(*o.record, problem)) {
            std::cerr << "hallpass: " << problem << "\n";
            return 2;
        }
    }
    const int written = writeReport(game, o);
    const int played = reportScriptProblems(player, o);
    // A start scene with faults that no save fixed is still a scene that failed to load.
    if (e.activeSceneName().empty()) return 1;
    return written ? written : played;
}

int reportScriptProblems(const ScriptPlayer& player, const RunnerOptions& o) {
    const std::string script = o.script ? *o.script : "script";
    // Problems are printed but do not decide the exit code; only the player's faults turn it into
    // 2.
    for (auto& p : player.problems()) std::cerr << "hallpass: " << script << ": " << p << "\n";
    if (auto note = player.notReached()) std::cerr << "hallpass: " << script << ": " << *note << "\n";
    return player.faults().empty() ? 0 : 2;
}

int writeReport(GameHost& game, const RunnerOptions& o) {
    if (!o.report) return 0;
    // The report must hold an entry for each watched name, null if nothing was found, because
    // indexing a const json object by a missing key is undefined.
    const nlohmann::json report = game.report(o.watch);
    // A misspelt watch would only show as null.
    for (auto& w : o.watch)
        if (report["watch"][w].is_null())
            std::cerr << "hallpass: --watch \"" << w << "\": no object or component by that name or type at "
                      << "the end of the run\n";
    std::string text = report.dump(2);
    if (*o.report == "-") {
        std::cout << text << "\n";
        return 0;
    }
    std::ofstream out(*o.report);
    if (out) out << text << "\n";
    if (!out) {
        std::cerr << "hallpass: cannot write report " << *o.report << "\n";
        return 2;
    }
    return 0;
}

}  // namespace hp
