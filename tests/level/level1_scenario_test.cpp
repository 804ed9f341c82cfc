// Level 1 played through the runner binary: started from its intro panel, then won by reaching every
// objective, and lost by letting the countdown run out.
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

const char* kStartButton = "MyUI/IntroPanel/Window/StartButton";

json runLevel1(const json& script, double seconds, int* code) {
    TempDir dir;
    auto path = writeFile(dir.path(), "script.json", script.dump());
    return runHallpass({"--headless", "--scene", "Level1", "--script", path.string(), "--seconds",
                        std::to_string(seconds), "--watch", "GameManager", "--watch", "MinimapCamera"},
                       code);
}

const json& manager(const json& report) {
    return report["watch"]["GameManager"]["components"]["GameManager"];
}

TEST(Level1Scenario, StartedFromTheIntroPanelAndCompleted) {
    // The objective reports stand in for the key, the notebook and the exit until those are in the level.
    json script = json::array({
        {{"at", 6.0}, {"click", kStartButton}},
        {{"at", 20.0}, {"call", "GameManager.AnotherObjectiveDone"}},
        {{"at", 30.0}, {"call", "GameManager.AnotherObjectiveDone"}},
        {{"at", 40.0}, {"call", "GameManager.AnotherObjectiveDone"}},
    });
    int code = -1;
    json report = runLevel1(script, 44, &code);
    ASSERT_EQ(code, 0) << report.dump(2);
    EXPECT_EQ(report["scene"]["name"], "Level1");
    EXPECT_TRUE(manager(report)["gameStarted"].get<bool>());
    EXPECT_EQ(manager(report)["noOfObjectivesDone"], 3);
    EXPECT_EQ(report["timeScale"], 0);
    EXPECT_EQ(report["prefs"]["LevelsUnlocked"], 2);
    EXPECT_EQ(report["prefs"]["Level1Stars"], 3);
    EXPECT_TRUE(textVisible(report, "LEVEL COMPLETE"));
    EXPECT_FALSE(textVisible(report, "5:00"));  // the rest of the HUD is hidden
    EXPECT_FALSE(report["watch"]["MinimapCamera"]["active"].get<bool>());
    EXPECT_EQ(soundCount(report, "Audio/success"), 3);
    EXPECT_EQ(soundCount(report, "Audio/LevelTitle"), 1);
    // About 34 s of the countdown went by before the panel stopped the time.
    const float left = manager(report)["currentTimeValue"].get<float>();
    EXPECT_NEAR(left, 300 - (42 - 6), 0.5);
}

TEST(Level1Scenario, IdlingPastTheCountdownFails) {
    json script = json::array({{{"at", 6.0}, {"click", kStartButton}}});
    int code = -1;
    json report = runLevel1(script, 310, &code);
    ASSERT_EQ(code, 0) << report.dump(2);
    EXPECT_TRUE(textVisible(report, "You ran out of time.")) << report["visibleTexts"].dump();
    EXPECT_TRUE(textVisible(report, "LEVEL FAILED"));
    EXPECT_TRUE(manager(report)["gameEnded"].get<bool>());
    EXPECT_EQ(report["timeScale"], 0);
    EXPECT_EQ(soundCount(report, "Audio/Gong"), 0);
    EXPECT_FALSE(report["prefs"].contains("LevelsUnlocked"));
}

TEST(Level1Scenario, CountdownWaitsForTheStartButton) {
    int code = -1;
    json report = runLevel1(json::array(), 30, &code);
    ASSERT_EQ(code, 0) << report.dump(2);
    EXPECT_FALSE(manager(report)["gameStarted"].get<bool>());
    EXPECT_FLOAT_EQ(manager(report)["currentTimeValue"].get<float>(), 300);
    EXPECT_TRUE(textVisible(report, "START"));
    EXPECT_TRUE(textVisible(report, "5:00"));
}

TEST(Level1Scenario, ThePlayerWalksOnlyOnceTheLevelHasStarted) {
    auto playerX = [](const json& script) {
        TempDir dir;
        auto path = writeFile(dir.path(), "script.json", script.dump());
        int code = -1;
        json report = runHallpass({"--headless", "--scene", "Level1", "--script", path.string(), "--seconds",
                                   "10", "--watch", "Player"},
                                  &code);
        EXPECT_EQ(code, 0);
        return report["watch"]["Player"]["position"][0].get<float>();
    };
    // Forward during the opening: the movement pad is off until the start button.
    const float early =
        playerX(json::array({{{"at", 1.0}, {"hold", "Vertical"}, {"value", 1}, {"for", 3.0}}}));
    EXPECT_NEAR(early, -13, 0.01);
    const float later =
        playerX(json::array({{{"at", 6.0}, {"click", kStartButton}},
                             {{"at", 7.0}, {"hold", "Vertical"}, {"value", 1}, {"for", 2.0}}}));
    EXPECT_GT(later, -13 + 5);  // down the corridor, toward the exit
}

}  // namespace
}  // namespace hp::test
