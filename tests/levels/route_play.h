// Plays a level's route (a runner script under assets/routes) in this process, as the headless runner
// would: a fresh game on a temporary data folder, a fixed frame time, a seed, and the same order of
// script, steering and frame. Many runs share one test process.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hp::test {

struct RoutePlay {
    std::string scene;    // the scene the run starts in ("Level2", or "Menu")
    std::string route;    // file name under assets/routes, or a path
    double seconds = 60;  // how long to run (unscaled)
    float fps = 60;       // fixed frame rate
    std::uint64_t seed = 1;
    double slackAfterStart = 0;  // every action after the intro's START click comes this much later
    std::vector<std::string> watch;
};

// The runner's report at the end of the run; the test fails on a route that does not parse or on an
// action that could not be applied (a button that is not there).
nlohmann::json playRoute(const RoutePlay& play);

// The same for a script given as JSON (a list of actions); `play.route` only names it in messages.
nlohmann::json playScript(const RoutePlay& play, const nlohmann::json& actions);

// A route's actions (its "actions" list), for scripts made of several routes.
nlohmann::json routeActions(const std::string& route);

// One runner action in `scene`, `after` seconds after its load: {"scene", "after", key: value}.
nlohmann::json sceneAction(const std::string& scene, double after, const std::string& key,
                           const nlohmann::json& value);

// The route's actions, with every action timed after the START click moved `slack` seconds later.
nlohmann::json delayedAfterStart(nlohmann::json actions, double slack);

}  // namespace hp::test
