// The levels with a throw button (Level 6 with its camera tally, Level 8 with its egg counter) played up
// to a panel: the pause panel (opened mid-aim in Level 6), the title card, the completion panel and the
// caught panel. The panel shows and the throw button and the touch controls do not; after RESUME they
// are back. At 30, 60 and 144 frames per second.
#include <gtest/gtest.h>

#include "levels/route_play.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

// The route's actions due up to `until` seconds after the level's load.
json routeUntil(const std::string& route, double until) {
    json out = json::array();
    for (const auto& a : routeActions(route))
        if (a.value("after", 0.0) <= until) out.push_back(a);
    return out;
}

struct PanelRun {
    const char* what;
    const char* scene;
    json actions;
    double seconds;
    std::vector<const char*> shown;   // the panel's texts (and a counter that keeps showing)
    std::vector<const char*> hidden;  // the controls' texts
};

TEST(PanelsOnTop, TheThrowButtonAndTheControlsStayUnderEveryPanel) {
    const char* resume = "MyUI/PausePanel/Window/Resume";
    json level6Paused = routeUntil("Level6-win.json", 26.3);  // THROW held from 26.3 s: aiming
    level6Paused.push_back(sceneAction("Level6", 26.6, "pause", true));
    json level6Resumed = level6Paused;
    level6Resumed.push_back(sceneAction("Level6", 28.0, "click", resume));
    json level8Paused = routeUntil("Level8-win.json", 24.0);  // on the corridor's throw patch
    level8Paused.push_back(sceneAction("Level8", 24.2, "pause", true));
    const PanelRun runs[] = {
        {"Level 6 paused while aiming", "Level6", level6Paused, 27.5, {"PAUSED", "RESUME"}, {"THROW", "AIM"}},
        {"Level 6 resumed", "Level6", level6Resumed, 29.0, {"THROW"}, {"PAUSED"}},
        {"Level 8 paused on the patch", "Level8", level8Paused, 25.0, {"PAUSED", "0 / 6"}, {"THROW"}},
        {"Level 8's title card", "Level8", json::array(), 1.5, {"LEVEL 8"}, {"THROW", "0 / 6"}},
        {"Level 8 won",
         "Level8",
         routeActions("Level8-win.json"),
         56,
         {"LEVEL COMPLETE", "6 / 6"},
         {"THROW"}},
        {"Level 8 caught", "Level8", routeActions("Level8-caught.json"), 40, {"LEVEL FAILED"}, {"THROW"}},
    };
    for (const PanelRun& run : runs)
        for (float fps : {30.0f, 60.0f, 144.0f}) {
            RoutePlay play;
            play.scene = run.scene;
            play.route = run.what;
            play.seconds = run.seconds;
            play.fps = fps;
            const json report = playScript(play, run.actions);
            ASSERT_TRUE(report.is_object());
            for (const char* text : run.shown)
                EXPECT_TRUE(textVisible(report, text)) << run.what << " at " << fps << " fps: " << text
                                                       << " missing from " << report["visibleTexts"].dump();
            for (const char* text : run.hidden)
                EXPECT_FALSE(textVisible(report, text))
                    << run.what << " at " << fps << " fps: " << text << " over the panel in "
                    << report["visibleTexts"].dump();
        }
}

}  // namespace
}  // namespace hp::test
