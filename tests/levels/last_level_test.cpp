// Level 10, the last level, as its win route plays it: the kill count reaches its two guards, and the
// completion panel's NEXT waits a second of fade and then eight seconds (one more than after any other
// level) before the menu opens on the level select.
#include <gtest/gtest.h>

#include "levels/route_play.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

constexpr double kNextAt = 56.0;  // the completion panel is up by then (it comes at about 53 s)

json winThenNext(double seconds) {
    json script = routeActions("Level10-win.json");
    script.push_back(sceneAction("Level10", kNextAt, "click", "MyUI/LevelCompletePanel/Window/Next"));
    RoutePlay play;
    play.scene = "Level10";
    play.route = "Level10-win.json, then NEXT";
    play.seconds = seconds;
    play.watch = {"GameManager"};
    return playScript(play, script);
}

TEST(LastLevel, TheKillCountReachesBothGuards) {
    json report = winThenNext(kNextAt - 0.5);
    ASSERT_TRUE(report.is_object());
    const json& gm = report["watch"]["GameManager"]["components"]["GameManager"];
    EXPECT_EQ(gm["enemiesDefeated"], 2);
    EXPECT_EQ(gm["levelEnemies"], 2);
    EXPECT_EQ(gm["noOfObjectivesDone"], 4);
    EXPECT_TRUE(textVisible(report, "2 / 2")) << report["visibleTexts"].dump();
}

TEST(LastLevel, NextOpensTheLevelSelectNineSecondsLater) {
    // Still on the loading overlay just before the ninth second ...
    json waiting = winThenNext(kNextAt + 8.9);
    ASSERT_TRUE(waiting.is_object());
    EXPECT_EQ(waiting["scene"]["name"], "Level10");
    // ... and on the menu just after it, which then opens on the level select.
    json arrived = winThenNext(kNextAt + 9.3);
    ASSERT_TRUE(arrived.is_object());
    EXPECT_EQ(arrived["scene"]["name"], "Menu");
    EXPECT_EQ(arrived["scene"]["index"], 0);
    EXPECT_FALSE(arrived["prefs"].contains("LevelsUnlocked")) << "the last level unlocks nothing";
    EXPECT_EQ(arrived["prefs"]["Level10Stars"], 3);
    json select = winThenNext(kNextAt + 12);
    EXPECT_TRUE(textVisible(select, "SELECT A LEVEL")) << select["visibleTexts"].dump();
}

}  // namespace
}  // namespace hp::test
