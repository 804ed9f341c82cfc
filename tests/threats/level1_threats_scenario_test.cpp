// Level 1's corridor teacher played through the runner: walking into her sight unhidden loses the
// level; waiting in a hiding locker while she walks past does not.
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

const char* kStartButton = "MyUI/IntroPanel/Window/StartButton";

json runLevel1(const json& script, double seconds) {
    return playScene("Level1", script, seconds, {"GameManager", "Player", "T_CorridorTeacher"});
}

bool logged(const json& report, const std::string& line) {
    for (const auto& l : report["log"])
        if (l == line) return true;
    return false;
}

// The teacher sets off west along the corridor at once; the player starts behind the west end of her
// route and meets her coming the other way.
TEST(Level1Threats, WalkingIntoTheTeachersSightUnhiddenIsCaught) {
    json script = json::array({
        {{"at", 6.0}, {"click", kStartButton}},
        {{"at", 6.5}, {"teleport", "Player"}, {"position", {-9, 1, 0.5}}, {"yaw", 90}},
        {{"at", 6.6}, {"walkto", {-1, 1, 0.5}}},
    });
    json report = runLevel1(script, 22);
    EXPECT_TRUE(textVisible(report, "You got caught.")) << report["visibleTexts"].dump();
    EXPECT_TRUE(textVisible(report, "LEVEL FAILED"));
    EXPECT_EQ(soundCount(report, "Audio/Gong"), 1);
    EXPECT_EQ(soundCount(report, "Audio/Spotted"), 1);
    EXPECT_TRUE(logged(report, "PlayerDetected"));
    const json& gm = report["watch"]["GameManager"]["components"]["GameManager"];
    EXPECT_TRUE(gm["gameEnded"].get<bool>());
    // The teacher went after the frozen player and stands at them.
    const json& teacher = report["watch"]["T_CorridorTeacher"];
    EXPECT_TRUE(teacher["components"]["Grim_Enemy"]["followingPlayer"].get<bool>());
    EXPECT_TRUE(teacher["components"]["Animator"]["parameterValues"]["Attack"].get<bool>());
}

TEST(Level1Threats, WaitingInAHidingLockerWhileTheTeacherPassesIsNotCaught) {
    json probe = runLevel1(json::array(), 1);
    if (!probe["watch"]["Player"]["components"].contains("Grim_Hiding"))
        GTEST_SKIP() << "the Level 1 player carries no hidden state (Grim_Hiding) yet";

    json script = json::array({
        {{"at", 6.0}, {"click", kStartButton}},
        {{"at", 6.2}, {"walkto", "HidingLockerWest"}},
        // Into the locker for sure, whatever the walk managed, before she comes near.
        {{"at", 8.5}, {"teleport", "Player"}, {"position", {-6, 1, -1.35}}, {"yaw", 0}},
    });
    json report = runLevel1(script, 18);
    EXPECT_FALSE(textVisible(report, "You got caught.")) << report["visibleTexts"].dump();
    EXPECT_EQ(soundCount(report, "Audio/Gong"), 0);
    EXPECT_FALSE(logged(report, "PlayerDetected"));
    const json& gm = report["watch"]["GameManager"]["components"]["GameManager"];
    EXPECT_FALSE(gm["gameEnded"].get<bool>());
    EXPECT_TRUE(report["watch"]["Player"]["components"]["Grim_Hiding"]["Hiding"].get<bool>());
    // She walked past: she turned at the west end of her route, beyond the locker, and is heading east again.
    const json& teacher = report["watch"]["T_CorridorTeacher"];
    EXPECT_EQ(teacher["components"]["Grim_Enemy"]["destPoint"], 0);
    EXPECT_GT(teacher["position"][0].get<float>(), 0.0f);
}

}  // namespace
}  // namespace hp::test
