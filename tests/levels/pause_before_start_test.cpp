// Level 1 paused while its task intro is up, before START: the pause button or the window losing focus
// at 5.8 s, RESUME at 6.5 s, forward held from 7 s. The intro with its START is still there, the level
// has not begun (the clock stands at 5:00, the touch controls are off) and the player has not moved. START
// then begins the level as it always does (a short walk, short of the teacher), also when it was pressed
// while the game stood paused.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/route_play.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

const char* const kStart = "MyUI/IntroPanel/Window/StartButton";
const char* const kResume = "MyUI/PausePanel/Window/Resume";

json at(double t, const char* key, const json& value) {
    json a = json::object();
    a["at"] = t;
    a[key] = value;
    return a;
}
json holdForward(double t, double seconds) {
    json a = at(t, "hold", "Vertical");
    a["value"] = 1;
    a["for"] = seconds;
    return a;
}

struct EarlyPause {
    const char* what;
    json actions;
    double seconds;
    bool started;  // START was pressed: the level runs and the player walks
};

double distance(const json& a, const json& b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(sum);
}

TEST(PauseBeforeStart, ResumingLeavesTheTaskIntroAndTheLevelNotBegun) {
    const json pauseButton = at(5.8, "click", "MyUI/PauseButton");
    const json focusLost = at(5.8, "pause", true);
    const EarlyPause runs[] = {
        {"paused with the button", json::array({pauseButton, at(6.5, "click", kResume), holdForward(7, 2)}),
         9.5, false},
        {"paused by losing focus",
         json::array({focusLost, at(6.2, "resume", true), at(6.5, "click", kResume), holdForward(7, 2)}), 9.5,
         false},
        {"START after the resume",
         json::array({pauseButton, at(6.5, "click", kResume), at(7, "click", kStart), holdForward(7.5, 0.6)}),
         9.5, true},
        {"START while paused",
         json::array(
             {pauseButton, at(6.2, "click", kStart), at(6.8, "click", kResume), holdForward(7.5, 0.6)}),
         9.5, true},
    };
    for (const EarlyPause& run : runs)
        for (float fps : {30.0f, 60.0f, 144.0f}) {
            RoutePlay play;
            play.scene = "Level1";
            play.route = std::string("Level 1 ") + run.what;
            play.seconds = run.seconds;
            play.fps = fps;
            play.watch = {"Player", "GameManager", "MyUI/Controls"};
            const json report = playScript(play, run.actions);
            ASSERT_TRUE(report.is_object());
            RoutePlay still = play;
            const json standing = playScript(still, json::array());
            ASSERT_TRUE(standing.is_object());
            const json& player = report["watch"]["Player"];
            const double walked = distance(player["position"], standing["watch"]["Player"]["position"]);
            const std::string where = std::string(run.what) + " at " + std::to_string(fps) + " fps";
            EXPECT_EQ(report["timeScale"], 1) << where;
            EXPECT_FALSE(textVisible(report, "PAUSED")) << where;
            EXPECT_EQ(report["watch"]["GameManager"]["components"]["GameManager"]["gameStarted"], run.started)
                << where;
            EXPECT_EQ(report["watch"]["MyUI/Controls"]["active"], run.started) << where;
            if (run.started) {
                EXPECT_GT(walked, 2.0) << where;
                EXPECT_FALSE(textVisible(report, "START")) << where;
            } else {
                EXPECT_LT(walked, 0.05) << where;
                EXPECT_TRUE(textVisible(report, "START")) << where << ": " << report["visibleTexts"].dump();
                EXPECT_TRUE(textVisible(report, "5:00")) << where << ": " << report["visibleTexts"].dump();
            }
        }
}

}  // namespace
}  // namespace hp::test
