/*
 * Drives the game for tests in two ways. GameFixture hosts it inside the test process and steps
 * frames by hand, while runHallpass starts the built binary as a child process and returns its
 * JSON report. playScene builds on runHallpass for scripted scenes, and the last two helpers
 * search the report it returns. Loading and lookup failures in the fixture are thrown as
 * exceptions, which GoogleTest turns into a failed test.
 */
#include "support/game_fixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace hp::test {

std::filesystem::path shippedAssets() {
    return std::filesystem::path(HP_SOURCE_DIR) / "assets";
}

// data_ is declared before game_, so the folder exists when its path is taken here and is removed
// only after the host is destroyed.
GameFixture::GameFixture(std::uint64_t seed, std::filesystem::path assets) {
    GameConfig cfg;
    cfg.assetsDir = std::move(assets);
    cfg.dataDir = data_.path();
    cfg.seed = seed;
    game_ = std::make_unique<GameHost>(std::move(cfg));
    std::vector<std::string> faults;
    auto list = game_->loader().readBuildList(faults);
    if (list) game_->engine().setBuildList(*list);
}

void GameFixture::loadScene(const std::string& nameOrIndex) {
    if (!engine().loadSceneNow(nameOrIndex)) {
        std::string all;
        for (auto& f : engine().lastLoadFaults()) all += f + "\n";
        throw std::runtime_error("scene " + nameOrIndex + " did not load:\n" + all);
    }
}

void GameFixture::loadSceneText(const std::string& text, const std::string& asScene) {
    std::vector<std::string> faults;
    if (!game_->loadSceneText(asScene, text, faults)) {
        std::string all;
        for (auto& f : faults) all += f + "\n";
        throw std::runtime_error("fixture scene did not load:\n" + all);
    }
}

// Steering runs ahead of each engine frame; a test that calls runFrame on the engine directly
// leaves it out.
void GameFixture::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        game_->steerBeforeFrame();
        engine().runFrame(dt);
    }
}

// Rounds to the nearest whole frame, because the float quotient can land just under a whole number
// and a plain cast would lose a frame. Half a second at 1/60 gives 30 frames; less than half a
// frame gives none.
void GameFixture::seconds(float s, float dt) {
    frames(static_cast<int>(std::lround(s / dt)), dt);
}

// Finds inactive objects too, so a test can look at something before the game switches it on.
GameObject& GameFixture::object(const std::string& nameOrPath) {
    GameObject* o = engine().findIncludingInactive(nameOrPath);
    if (!o) throw std::runtime_error("no object " + nameOrPath);
    return *o;
}

std::filesystem::path writeFile(const std::filesystem::path& dir, const std::string& name,
                                const std::string& text) {
    // The temporary stream closes at the end of its statement, so the text is written out before
    // the path is handed to another process.
    auto p = dir / name;
    std::ofstream(p) << text;
    return p;
}

// The scratch folder lives until this returns, so the report must be parsed before then, and a
// default data folder does not carry over to the next run.
nlohmann::json runHallpass(std::vector<std::string> args, int* exitCode, std::string* output) {
    TempDir scratch;
    bool hasData = false, hasReport = false;
    // Flags are matched as whole arguments, with the value expected in the next one.
    for (auto& a : args) {
        hasData = hasData || a == "--data-dir";
        hasReport = hasReport || a == "--report";
    }
    if (!hasData) {
        args.push_back("--data-dir");
        args.push_back((scratch.path() / "data").string());
    }
    auto reportPath = scratch.path() / "report.json";
    if (!hasReport) {
        args.push_back("--report");
        args.push_back(reportPath.string());
    }
    // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict alarm on a literal + string temporary
    // (GCC bug 105651).
    std::string cmd = "'";
    cmd += HP_HALLPASS_BINARY;
    cmd += "'";
    for (auto& a : args) {
        std::string quoted;
        // Inside single quotes the shell takes everything literally except a single quote, so each
        // one closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += " '" + quoted + "'";
    }
    // Sends error output into the same pipe, so `output` holds both streams.
    cmd += " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        // The pipe has been read to its end by now; closing it sooner could kill a child that is
        // still writing.
        int status = ::pclose(p);
        if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (exitCode) {
        *exitCode = -1;
    }
    if (output) *output = out;
    std::ifstream in(reportPath);
    // Without a file at this path the result is a null JSON value. Text that does not parse gives
    // a discarded value instead of an exception, as the last argument of parse turns exceptions
    // off.
    if (!in) return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

nlohmann::json playScene(const std::string& scene, const nlohmann::json& script, double seconds,
                         const std::vector<std::string>& watch, double dt) {
    TempDir dir;
    auto path = writeFile(dir.path(), "script.json", script.dump());
    std::vector<std::string> args = {
        "--headless", "--scene", scene, "--script", path.string(), "--seconds", std::to_string(seconds)};
    if (dt > 0) {
        std::ostringstream text;
        // 17 significant digits carry a double over exactly; std::to_string would cut 1/60 to
        // 0.016667 and change the frame time.
        text.precision(17);
        text << dt;
        args.push_back("--dt");
        args.push_back(text.str());
    }
    for (auto& w : watch) {
        args.push_back("--watch");
        args.push_back(w);
    }
    int code = -1;
    std::string output;
    nlohmann::json report = runHallpass(args, &code, &output);
    // An EXPECT does not stop the test, so the caller gets the report even after a bad exit code.
    EXPECT_EQ(code, 0) << output;
    return report;
}

// Needs a report object that has "sounds": indexing a const JSON value does not add a missing key.
int soundCount(const nlohmann::json& report, const std::string& clip) {
    int n = 0;
    for (auto& s : report["sounds"])
        if (s["clip"] == clip) ++n;
    return n;
}

// Compares whole strings, so part of a visible text does not match.
bool textVisible(const nlohmann::json& report, const std::string& text) {
    for (auto& t : report["visibleTexts"])
        if (t == text) return true;
    return false;
}

}  // namespace hp::test
