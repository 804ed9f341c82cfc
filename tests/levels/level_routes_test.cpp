// Every route of the levels, played as a player would (click, press, hold, look, walkto, lookat) at 30,
// 60 and 144 frames per second with two seeds; each win route also with a human's half second of slack
// on every action after START. One row per route: what it must end in.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "levels/route_play.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

enum class Ends { Won, Failed };

struct Route {
    const char* scene;
    const char* file;
    Ends ends;
    const char* message;                  // the failure panel's message, for the losing routes
    double seconds;                       // run length: past the panel of the outcome
    double slack;                         // delay of every action after START
    std::vector<const char*> heard = {};  // clips the run must play: proof of what the player did on the way
    std::vector<const char*> shown = {};  // texts on screen at the end (a level's own HUD counter)
};

const Route kRoutes[] = {
    // Level 1: the locker key, the notebook from the locker it opens, the east hiding locker while the
    // teacher turns, then out through the entrance hall.
    {"Level1", "Level1-win.json", Ends::Won, nullptr, 36, 0},
    {"Level1", "Level1-win.json", Ends::Won, nullptr, 36, 0.5},
    // ... walking straight down the corridor at her.
    {"Level1", "Level1-caught.json", Ends::Failed, "You got caught.", 20, 0},
    // ... hidden in the west locker until the five minutes are up.
    {"Level1", "Level1-timeout.json", Ends::Failed, "You ran out of time.", 312, 0},
    // Level 2: the three pickups in the teacher's first nap.
    {"Level2", "Level2-win.json", Ends::Won, nullptr, 34, 0},
    {"Level2", "Level2-win.json", Ends::Won, nullptr, 34, 0.5},
    // ... standing in front of her desk until she wakes.
    {"Level2", "Level2-caught.json", Ends::Failed,
     "You were supposed to wait until the teacher was not looking.", 40, 0},
    // ... safe at the seat until the two minutes are up.
    {"Level2", "Level2-timeout.json", Ends::Failed, "You ran out of time.", 150, 0},
    // Level 3: lock pick, Kevin's locker (note, key), back out of the gym teacher's way, Classroom B.
    // The note read and put away (paper twice), the trophy examined long enough to show its name (the
    // reveal), the unlocked door opened.
    {"Level3",
     "Level3-win.json",
     Ends::Won,
     nullptr,
     40,
     0,
     {"Audio/PaperPickup", "Audio/PaperPickup", "Audio/Reveal", "Audio/KeyPickup"}},
    {"Level3",
     "Level3-win.json",
     Ends::Won,
     nullptr,
     40,
     0.5,
     {"Audio/PaperPickup", "Audio/PaperPickup", "Audio/Reveal", "Audio/KeyPickup"}},
    // ... standing in front of the gym door as she comes up.
    {"Level3", "Level3-caught.json", Ends::Failed, "You got caught.", 30, 0},
    // ... waiting in the entrance hall until the two minutes are up.
    {"Level3", "Level3-timeout.json", Ends::Failed, "You ran out of time.", 140, 0},
    // Level 4: the office key in the brother's first doze, then out to the corridor.
    {"Level4", "Level4-win.json", Ends::Won, nullptr, 25, 0},
    {"Level4", "Level4-win.json", Ends::Won, nullptr, 25, 0.5},
    // ... standing in front of the desk until he looks up: the brother's own message in build index 4.
    {"Level4", "Level4-caught.json", Ends::Failed,
     "You were supposed to wait until Rusty's brother was not looking.", 33, 0},
    // ... in the strip by the door until the ninety seconds are up.
    {"Level4", "Level4-timeout.json", Ends::Failed, "You ran out of time.", 113, 0},
    // Level 5: the two boxes walked into the store corner, then each money crate run past the guard's
    // door onto the loading mark while he walks back into the room. Both objectives count (success twice).
    {"Level5", "Level5-win.json", Ends::Won, nullptr, 64, 0, {"Audio/success", "Audio/success"}},
    {"Level5", "Level5-win.json", Ends::Won, nullptr, 64, 0.5, {"Audio/success", "Audio/success"}},
    // ... pushing the first crate at a walk: it crawls, and he comes out while the player is before his door.
    {"Level5", "Level5-caught.json", Ends::Failed, "You got caught.", 50, 0},
    // ... waiting by the crates, out of his sight, until the two minutes are up.
    {"Level5", "Level5-timeout.json", Ends::Failed, "You ran out of time.", 145, 0},
    // Level 6: the three cameras broken from the throw areas (one stone aimed low cracks on the wall
    // first: a miss, then the hit), then the guard knocked out from behind.
    {"Level6", "Level6-win.json", Ends::Won, nullptr, 48, 0, {"Audio/StoneHit", "Audio/hit"}},
    {"Level6", "Level6-win.json", Ends::Won, nullptr, 48, 0.5, {"Audio/StoneHit", "Audio/hit"}},
    // ... a stone thrown through Classroom A's door at Mr. Okafor.
    {"Level6", "Level6-caught.json", Ends::Failed, "You got caught.", 45, 0, {"Audio/hit"}},
    // ... walking into the east camera's sweeping patch without breaking it.
    {"Level6", "Level6-caught-camera.json", Ends::Failed, "You got caught.", 35, 0},
    // ... watching the reception monitor until the two and a half minutes are up.
    {"Level6", "Level6-timeout.json", Ends::Failed, "You ran out of time.", 176, 0},
    // Level 7: the key, then both locker items in Coach Hale's first shower, then out of the gym.
    {"Level7", "Level7-win.json", Ends::Won, nullptr, 36, 0},
    {"Level7", "Level7-win.json", Ends::Won, nullptr, 36, 0.5},
    // ... lingering at the gym locker until he looks out.
    {"Level7", "Level7-caught.json", Ends::Failed,
     "You were supposed to wait until the teacher was not looking.", 40, 0},
    // ... hiding in the gym until the two and a half minutes are up.
    {"Level7", "Level7-timeout.json", Ends::Failed, "You ran out of time.", 175, 0},
    // Level 8: two eggs down the corridor lanes, four from the cafeteria patch; the HUD counter ends on
    // "6 / 6".
    {"Level8", "Level8-win.json", Ends::Won, nullptr, 56, 0, {}, {"6 / 6"}},
    {"Level8", "Level8-win.json", Ends::Won, nullptr, 56, 0.5, {}, {"6 / 6"}},
    // ... standing in the middle of the corridor by the cafeteria door as Mr. Dunn comes east.
    {"Level8", "Level8-caught.json", Ends::Failed, "You got caught.", 40, 0},
    // ... waiting in the entrance hall until the two and a half minutes are up.
    {"Level8", "Level8-timeout.json", Ends::Failed, "You ran out of time.", 176, 0},
    // Level 9: through the gym behind Ms. Park's back to the cafeteria's fire alarm while Rusty is still
    // in the corridor; the bell rings and the cafeteria's corridor door swings open.
    {"Level9", "Level9-win.json", Ends::Won, nullptr, 36, 0, {"Audio/Alarm", "Audio/DoorOpen"}},
    {"Level9", "Level9-win.json", Ends::Won, nullptr, 36, 0.5, {"Audio/Alarm", "Audio/DoorOpen"}},
    // ... walking toward the south end of Ms. Park's beat as she comes south.
    {"Level9", "Level9-caught.json", Ends::Failed, "You got caught.", 30, 0},
    // ... hiding in the gym locker while Rusty walks into the office (the level has no clock).
    {"Level9", "Level9-rusty.json", Ends::Failed, "You failed to stop Rusty.", 50, 0},
    // Level 10: the diploma in the principal's first doze (his note read and put away, the class photo
    // examined), a stone for each guard (two hits, the count "2 / 2"), out through the main door.
    {"Level10",
     "Level10-win.json",
     Ends::Won,
     nullptr,
     56,
     0,
     {"Audio/PaperPickup", "Audio/PaperPickup", "Audio/Reveal", "Audio/hit", "Audio/hit", "Audio/DoorOpen"},
     {"2 / 2"}},
    {"Level10",
     "Level10-win.json",
     Ends::Won,
     nullptr,
     56,
     0.5,
     {"Audio/PaperPickup", "Audio/PaperPickup", "Audio/Reveal", "Audio/hit", "Audio/hit", "Audio/DoorOpen"},
     {"2 / 2"}},
    // ... walking up the middle of the corridor into the first guard's sight.
    {"Level10", "Level10-caught.json", Ends::Failed, "You got caught.", 38, 0},
    // ... waiting at the start until the three minutes are up.
    {"Level10", "Level10-timeout.json", Ends::Failed, "You ran out of time.", 214, 0},
};

// Test names and failure lines show the route, not the bytes of the row.
void PrintTo(const Route& route, std::ostream* os) {
    *os << route.file << (route.slack > 0 ? " with slack" : "");
}

int levelNumber(const std::string& scene) {
    return std::stoi(scene.substr(5));
}

class LevelRoutes : public ::testing::TestWithParam<std::tuple<Route, int, int>> {};

TEST_P(LevelRoutes, EndsAsItShould) {
    const auto& [route, fps, seed] = GetParam();
    RoutePlay play;
    play.scene = route.scene;
    play.route = route.file;
    play.seconds = route.seconds;
    play.fps = static_cast<float>(fps);
    play.seed = static_cast<std::uint64_t>(seed);
    play.slackAfterStart = route.slack;
    play.watch = {"GameManager"};
    json report = playRoute(play);
    ASSERT_TRUE(report.is_object());
    const std::string stars = std::string("Level") + std::to_string(levelNumber(route.scene)) + "Stars";
    EXPECT_EQ(report["scene"]["name"], route.scene);
    EXPECT_EQ(report["timeScale"], 0) << "no end panel: " << report["visibleTexts"].dump();
    std::map<std::string, int> needed;
    for (const char* clip : route.heard) ++needed[clip];
    for (const auto& [clip, count] : needed) EXPECT_GE(soundCount(report, clip), count) << clip;
    for (const char* text : route.shown)
        EXPECT_TRUE(textVisible(report, text)) << text << ": " << report["visibleTexts"].dump();
    if (route.ends == Ends::Won) {
        EXPECT_TRUE(textVisible(report, "LEVEL COMPLETE")) << report["visibleTexts"].dump();
        EXPECT_FALSE(textVisible(report, "LEVEL FAILED"));
        // Each level opens the next; the last one opens nothing (a fresh folder keeps no unlock at all).
        if (levelNumber(route.scene) < 10)
            EXPECT_EQ(report["prefs"]["LevelsUnlocked"], levelNumber(route.scene) + 1);
        else
            EXPECT_FALSE(report["prefs"].contains("LevelsUnlocked")) << report["prefs"].dump();
        EXPECT_EQ(report["prefs"][stars], 3);
        EXPECT_EQ(soundCount(report, "Audio/Gong"), 0);
    } else {
        EXPECT_TRUE(textVisible(report, "LEVEL FAILED")) << report["visibleTexts"].dump();
        EXPECT_TRUE(textVisible(report, route.message)) << report["visibleTexts"].dump();
        EXPECT_FALSE(report["prefs"].contains("LevelsUnlocked"));
        EXPECT_FALSE(report["prefs"].contains(stars));
    }
}

std::string caseName(const ::testing::TestParamInfo<LevelRoutes::ParamType>& info) {
    const auto& [route, fps, seed] = info.param;
    std::string name = route.file;
    name = name.substr(0, name.size() - 5);
    for (auto& c : name)
        if (c == '-') c = '_';
    if (route.slack > 0) name += "_slack";
    return name + "_" + std::to_string(fps) + "fps_seed" + std::to_string(seed);
}

INSTANTIATE_TEST_SUITE_P(AllRoutes, LevelRoutes,
                         ::testing::Combine(::testing::ValuesIn(kRoutes), ::testing::Values(30, 60, 144),
                                            ::testing::Values(1, 7)),
                         caseName);

}  // namespace
}  // namespace hp::test
