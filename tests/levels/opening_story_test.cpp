// The opening cutscenes of Level 2 and Level 10 type a line on the black screen after each cutscene: the
// line shows over the opening's black fade, while the other canvases above the HUD (Level 10's guard count)
// stay hidden under it. At 30, 60 and 144 frames per second.
#include <gtest/gtest.h>

#include "levels/route_play.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

struct BlackScreen {
    const char* scene;
    double seconds;  // the line is typed out by then, the fade still up
    const char* line;
    std::vector<const char*> hidden;
};

TEST(OpeningStory, TheLineOnTheBlackScreenShowsOverTheFade) {
    const BlackScreen runs[] = {
        {"Level2", 13.5, "But she always falls asleep...", {}},
        {"Level10", 13.5, "Nobody leaves before the speeches...", {"GUARDS", "0 / 2"}},
        {"Level10", 22.5, "...unless you walk out with it.", {"GUARDS", "0 / 2"}},
    };
    for (const BlackScreen& run : runs)
        for (float fps : {30.0f, 60.0f, 144.0f}) {
            RoutePlay play;
            play.scene = run.scene;
            play.route = std::string(run.scene) + "'s opening";
            play.seconds = run.seconds;
            play.fps = fps;
            play.watch = {"MyUI/FadePanel"};
            const json report = playScript(play, json::array());
            ASSERT_TRUE(report.is_object());
            EXPECT_EQ(report["watch"]["MyUI/FadePanel"]["active"], true)
                << run.scene << " at " << run.seconds;
            EXPECT_TRUE(textVisible(report, run.line)) << run.scene << " at " << run.seconds << " s, " << fps
                                                       << " fps: " << report["visibleTexts"].dump();
            for (const char* text : run.hidden)
                EXPECT_FALSE(textVisible(report, text))
                    << run.scene << " at " << run.seconds << " s, " << fps << " fps: " << text
                    << " over the black screen in " << report["visibleTexts"].dump();
        }
}

}  // namespace
}  // namespace hp::test
