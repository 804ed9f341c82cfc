// The whole loop as one player would play it from an empty data folder, in one script: consent, main
// menu, level select, Level 1 (the only level open), won, NEXT back to the level select, Level 2 (now
// open), won, NEXT, and the level select shows Level 3 open: pressing it starts Level 3. The levels are
// played by their own win routes; every action after the menu is timed from its scene's latest load.
#include <gtest/gtest.h>

#include "levels/route_play.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

const std::string kSelect = "MenuUI/Mainmenu/LSPanel/Grid/";

void append(json& script, const json& actions) {
    for (const auto& a : actions) script.push_back(a);
}

TEST(LevelFlow, FromAnEmptyDataFolderThroughLevelTwoToLevelThree) {
    json script = json::array();
    script.push_back(sceneAction("Menu", 0.5, "click", "MenuUI/ConsentLayer/ConsentDialog/Card/Yes"));
    script.push_back(sceneAction("Menu", 10.0, "click", "MenuUI/Mainmenu/MMPanel/PlayButton"));
    script.push_back(sceneAction("Menu", 16.0, "click", kSelect + "Level1Button"));
    append(script, routeActions("Level1-win.json"));
    script.push_back(sceneAction("Level1", 33.0, "click", "MyUI/LevelCompletePanel/Window/Next"));
    // Back on the level select (the menu loads again): Level 2 is open now.
    script.push_back(sceneAction("Menu", 2.5, "click", kSelect + "Level2Button"));
    append(script, routeActions("Level2-win.json"));
    script.push_back(sceneAction("Level2", 32.0, "click", "MyUI/LevelCompletePanel/Window/Next"));
    script.push_back(sceneAction("Menu", 2.5, "click", kSelect + "Level3Button"));

    RoutePlay play;
    play.scene = "Menu";
    play.route = "the menu, Level 1, Level 2, Level 3";
    play.seconds = 142;
    play.watch = {"GameManager", "UIController"};
    json report = playScript(play, script);  // a click on a locked level button fails the test here
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["scene"]["name"], "Level3");
    EXPECT_EQ(report["scene"]["index"], 3);
    EXPECT_EQ(report["prefs"]["LevelsUnlocked"], 3);
    EXPECT_EQ(report["prefs"]["Level1Stars"], 3);
    EXPECT_EQ(report["prefs"]["Level2Stars"], 3);
    EXPECT_EQ(report["prefs"]["currentLvl"], 3);
    EXPECT_EQ(report["timeScale"], 1);  // Level 3 is running its opening
    EXPECT_TRUE(textVisible(report, "START")) << report["visibleTexts"].dump();
    std::vector<std::string> progression;
    for (const auto& e : report["analytics"])
        if (e["event"] == "LevelProgression")
            progression.push_back(e["param"].get<std::string>() + " " + e["value"].get<std::string>());
    const std::vector<std::string> expected = {"Started Level1", "Completed Level1", "Next Level1",
                                               "Started Level2", "Completed Level2", "Next Level2",
                                               "Started Level3"};
    EXPECT_EQ(progression, expected);
}

}  // namespace
}  // namespace hp::test
