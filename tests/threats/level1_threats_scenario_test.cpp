// Level 1's corridor teacher played through the runner: walking into her sight unhidden loses the
// level; waiting in a hiding locker while she walks past does not.
#include <gtest/gtest.h>

#include <cmath>

#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

const char* kStartButton = "MyUI/IntroPanel/Window/StartButton";

json runLevel1(const json& script, double seconds, double dt = 0) {
    return playScene("Level1", script, seconds, {"GameManager", "Player", "T_CorridorTeacher"}, dt);
}

double firstSoundAt(const json& report, const std::string& clip) {
    for (const auto& s : report["sounds"])
        if (s["clip"] == clip) return s["at"].get<double>();
    return -1;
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
    // ... and stops in front of them, a body's width away, so her caught camera shows the player: the
    // player was caught at a walk, but a frozen player goes nowhere and she does not walk into them.
    const json& player = report["watch"]["Player"]["position"];
    const double apart = std::hypot(player[0].get<double>() - teacher["position"][0].get<double>(),
                                    player[2].get<double>() - teacher["position"][2].get<double>());
    EXPECT_GT(apart, 0.8) << "she stands inside the player";
    EXPECT_LT(apart, 1.8);
    EXPECT_FALSE(teacher["components"]["NavMeshAgent"]["enabled"].get<bool>());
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

// A route that wins at 60 fps must win at 30 and 144 too: her patrol is the same at every frame rate
// (within a quarter of a unit after a minute), and so is a catch.
TEST(Level1Threats, TheTeacherWalksAndCatchesTheSameAtEveryFrameRate) {
    const json started = json::array({{{"at", 6.0}, {"click", kStartButton}}});
    json caught = json::array({
        {{"at", 6.0}, {"click", kStartButton}},
        {{"at", 6.5}, {"teleport", "Player"}, {"position", {-9, 1, 0.5}}, {"yaw", 90}},
        {{"at", 6.6}, {"walkto", {-1, 1, 0.5}}},
    });
    const json at60 = runLevel1(started, 60, 1.0 / 60);
    const json caught60 = runLevel1(caught, 22, 1.0 / 60);
    const double gong60 = firstSoundAt(caught60, "Audio/Gong");
    ASSERT_GT(gong60, 0);
    for (double fps : {30.0, 144.0}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " fps");
        const json report = runLevel1(started, 60, 1 / fps);
        const json& p = report["watch"]["T_CorridorTeacher"]["position"];
        const json& q = at60["watch"]["T_CorridorTeacher"]["position"];
        const float dx = p[0].get<float>() - q[0].get<float>(), dz = p[2].get<float>() - q[2].get<float>();
        EXPECT_LE(std::hypot(dx, dz), 0.25f) << p.dump() << " against " << q.dump() << " at 60 fps";
        EXPECT_FALSE(report["watch"]["GameManager"]["components"]["GameManager"]["gameEnded"].get<bool>());

        const json c = runLevel1(caught, 22, 1 / fps);
        EXPECT_TRUE(textVisible(c, "You got caught.")) << c["visibleTexts"].dump();
        EXPECT_NEAR(firstSoundAt(c, "Audio/Gong"), gong60, 0.1);
    }
}

}  // namespace
}  // namespace hp::test
