// Hiding zones and the hidden flag: zones that do not count each other, zones without a trigger, and
// the hiding icon.
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "player/grim_ui_fade.h"
#include "threat_scene.h"
#include "threats/grim_hiding.h"

namespace hp::test {
namespace {

float iconAlpha(ThreatFixture& f) {
    return f.object("Canvas/icon_hiding").getComponent<CanvasGroup>()->alpha();
}

TEST(Hiding, OverlappingZonesDoNotCount_LeavingOneUnhidesInsideTheOther) {
    ThreatFixture f;
    // A spans x -2..2, B spans x 1..5.
    f.load(threatScene(
        {hidingZoneObject("ZoneA", {0, 0, 0}, {4, 2, 4}), hidingZoneObject("ZoneB", {3, 0, 0}, {4, 2, 4})}));
    f.frames(3);
    f.putPlayer({-1, 1, 0});
    f.frames(5);
    EXPECT_TRUE(f.hiding().Hiding);
    f.putPlayer({1.5f, 1, 0});  // into B, still in A
    f.frames(5);
    EXPECT_TRUE(f.hiding().Hiding);
    f.putPlayer({4, 1, 0});  // out of A, still in B
    f.frames(5);
    EXPECT_FALSE(f.hiding().Hiding);
    f.putPlayer({10, 1, 0});
    f.frames(5);
    EXPECT_FALSE(f.hiding().Hiding);
}

TEST(Hiding, AZoneWithoutItsTriggerLeavesTheFlagAlone) {
    ThreatFixture f;
    f.load(threatScene(json::array({hidingZoneObject("MonitorZone", {0, 0, 0}, {4, 2, 4}, true, false)})));
    f.frames(3);
    f.putPlayer({0, 1, 0});
    f.frames(10);
    EXPECT_FALSE(f.hiding().Hiding);
    f.hiding().OnHide(false);
    f.putPlayer({0, 1, 10});
    f.frames(10);
    EXPECT_TRUE(f.hiding().Hiding);
}

TEST(Hiding, TheIconFadesInWhileHiddenOnlyForZonesThatShowIt) {
    ThreatFixture f;
    f.load(threatScene({hidingZoneObject("Locker", {0, 0, 0}, {2, 2, 2}, true),
                        hidingZoneObject("Dark", {8, 0, 0}, {2, 2, 2}, false)}));
    f.frames(3);
    f.putPlayer({8, 1, 0});
    f.frames(30);
    EXPECT_TRUE(f.hiding().Hiding);
    EXPECT_FLOAT_EQ(iconAlpha(f), 0);
    auto& fader = *f.object("Canvas/icon_hiding").getComponent<Grim_UIFade>();
    EXPECT_FALSE(fader.TextIn || fader.TextOut);

    f.putPlayer({4, 1, 5});  // out of the dark corner first, as a walk would
    f.frames(5);
    EXPECT_FALSE(f.hiding().Hiding);
    f.putPlayer({0, 1, 0});
    f.frames(120);
    EXPECT_TRUE(f.hiding().Hiding);
    EXPECT_FLOAT_EQ(iconAlpha(f), 1);
    f.putPlayer({0, 1, 10});
    f.frames(120);
    EXPECT_FALSE(f.hiding().Hiding);
    EXPECT_FLOAT_EQ(iconAlpha(f), 0);
    EXPECT_TRUE(fader.TextOut);
}

}  // namespace
}  // namespace hp::test
