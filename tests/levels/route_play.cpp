/*
 * Turns a route, read from its file or given as JSON, into frames of a fresh game and returns that
 * game's report. The actions are first delayed after the START click if asked, then go through the
 * runner's own parser, and a ScriptPlayer applies them as the engine's clock advances. Parse
 * errors and problems the player collects become test failures; a parse error also yields null
 * instead of a report.
 */
#include "levels/route_play.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/runner_script.h"
#include "app/script_player.h"
#include "support/game_fixture.h"

namespace hp::test {

namespace {
constexpr const char* kStartButton = "MyUI/IntroPanel/Window/StartButton";

// A route's file: a plain name is one of assets/routes.
std::filesystem::path routePath(const std::string& route) {
    std::filesystem::path path = route;
    return path.has_parent_path() ? path : shippedAssets() / "routes" / route;
}

nlohmann::json readRouteFile(const std::string& route) {
    const std::filesystem::path path = routePath(route);
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read route " + path.string());
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str());
    // Both file forms are accepted: an object with an "actions" list, or the bare list itself.
    return j.is_object() ? j["actions"] : j;
}

// An action's time: its "at", or "after" within its scene (routes stay within one timing style per
// scene, so the two never need comparing across scenes).
double timeOf(const nlohmann::json& a) {
    return a.contains("at") ? a["at"].get<double>() : a["after"].get<double>();
}
}  // namespace

nlohmann::json delayedAfterStart(nlohmann::json actions, double slack) {
    if (slack == 0) return actions;
    for (size_t i = 0; i < actions.size(); ++i) {
        // Only the first START click in the list counts, as the loop breaks after it. With START
        // at 6 and a slack of 0.5, a later entry of the same scene at 7 moves to 7.5, while one
        // timed before 6 stays.
        if (actions[i].value("click", "") != kStartButton) continue;
        const double start = timeOf(actions[i]);
        const std::string scene = actions[i].value("scene", "");
        for (size_t k = i + 1; k < actions.size(); ++k) {
            auto& a = actions[k];
            if (a.value("scene", "") != scene || timeOf(a) < start) continue;
            a[a.contains("at") ? "at" : "after"] = timeOf(a) + slack;
        }
        break;
    }
    return actions;
}

nlohmann::json sceneAction(const std::string& scene, double after, const std::string& key,
                           const nlohmann::json& value) {
    nlohmann::json a = nlohmann::json::object();
    a["scene"] = scene;
    a["after"] = after;
    a[key] = value;
    return a;
}

nlohmann::json routeActions(const std::string& route) {
    return readRouteFile(route);
}

nlohmann::json playRoute(const RoutePlay& play) {
    return playScript(play, routeActions(play.route));
}

nlohmann::json playScript(const RoutePlay& play, const nlohmann::json& script) {
    nlohmann::json actions = delayedAfterStart(script, play.slackAfterStart);
    // Parsed as if it were the route's file, so a "play" in it finds the routes beside it.
    auto parsed = parseRunnerScript(actions.dump(), routePath(play.route).string());
    if (auto* err = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << play.route << ": " << *err;
        return nullptr;
    }
    GameFixture fixture(play.seed);
    fixture.loadScene(play.scene);
    ScriptPlayer player(fixture.game(), std::get<std::vector<ScriptAction>>(std::move(parsed)));
    Engine& engine = fixture.engine();
    const float dt = 1.0f / play.fps;
    // Rounded, as dt is a float: 9.5 s at 60 fps divides to just under 570, and truncating would
    // lose a frame.
    const long frames = std::lround(play.seconds / static_cast<double>(dt));
    for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
        player.beforeFrame(engine.time().unscaledTime);
        fixture.game().steerBeforeFrame();
        engine.runFrame(dt);
    }
    // These failures are not fatal, so the report is still returned.
    for (const auto& p : player.problems()) ADD_FAILURE() << play.route << ": " << p;
    return fixture.game().report(play.watch);
}

}  // namespace hp::test
