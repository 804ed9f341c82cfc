// Level 6's throws as the win route makes them: where each stone goes comes from the player's own aim
// (the look input while THROW is held), the first stone misses and the second hits, every camera hit
// moves the HUD's tally through the camera-destroyed list, and the guard's knock-out counts.
#include <gtest/gtest.h>

#include <string>

#include "levels/route_play.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

int logCount(const json& report, const std::string& line) {
    int n = 0;
    for (const auto& l : report["log"])
        if (l.get<std::string>() == line) ++n;
    return n;
}

double firstSound(const json& report, const std::string& clip) {
    for (const auto& s : report["sounds"])
        if (s["clip"] == clip) return s["at"].get<double>();
    return -1;
}

json play(const json& actions, double seconds) {
    RoutePlay p;
    p.scene = "Level6";
    p.route = "Level6-win.json";
    p.seconds = seconds;
    p.watch = {"UIController"};
    return playScript(p, actions);
}

// Before the first stone breaks the east camera, an earlier one has cracked on the wall: the route's
// first throw is a miss. All three cameras and the guard are hit once each, and the tally reads 3 / 3.
TEST(Level6Throws, TheFirstStoneMissesThenEveryCameraAndTheGuardAreHit) {
    json report = play(routeActions("Level6-win.json"), 48);
    ASSERT_TRUE(report.is_object());
    const double firstCrack = firstSound(report, "Audio/StoneHit");
    const double firstObjective = firstSound(report, "Audio/success");
    ASSERT_GT(firstCrack, 0);
    ASSERT_GT(firstObjective, 0);
    EXPECT_LT(firstCrack + 0.5, firstObjective) << "the first stone should miss";
    EXPECT_EQ(logCount(report, "Cam Hit"), 3);
    EXPECT_EQ(logCount(report, "CamDestroyedEvents invoked"), 3);
    EXPECT_EQ(logCount(report, "Enemy hit"), 1);
    auto counter = report["watch"]["UIController"]["components"]["CustomCameraCounter"];
    EXPECT_EQ(counter["noOfBrokenCams"], 3);
    EXPECT_TRUE(textVisible(report, "LEVEL COMPLETE"));
}

// The same route with the aim pad left alone while THROW is held: the stones fly where the view points
// (at the wall under each camera) and no camera breaks. The aim is the player's.
TEST(Level6Throws, WithoutTheAimInputNoCameraIsHit) {
    json actions = json::array();
    for (const auto& a : routeActions("Level6-win.json"))
        if (!a.contains("look")) actions.push_back(a);
    json report = play(actions, 40);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(logCount(report, "Cam Hit"), 0);
    EXPECT_FALSE(textVisible(report, "LEVEL COMPLETE"));
}

}  // namespace
}  // namespace hp::test
