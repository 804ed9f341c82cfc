// Fans, an object circling a target, timed removal, clip speed and the switch-off at level start.
#include "world/object_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/animation.h"
#include "world_fixture.h"

namespace hp::test {
namespace {

// A speed of 90 about y is 90 degrees a second, giving 90 and then 180 after two seconds. The
// second object sets no speed and must keep exactly the identity rotation, which pins the default
// to zero.
TEST(FanRotate, TurnsAboutItsOwnAxesByItsSpeed) {
    WorldFixture f;
    json fan = objectAt("Fan", {0, 3, 0}, {{{"type", "fanRotate"}, {"rotationSpeed", {0, 90, 0}}}});
    fan["rotation"] = {0, 0, 0};
    f.load({{"objects", {fan, objectAt("Still", {0, 0, 0}, {{{"type", "fanRotate"}}})}}});
    f.runSeconds(1);
    EXPECT_NEAR(f.object("Fan").transform().localEulerAngles().y, 90, 0.5f);
    f.runSeconds(1);
    EXPECT_NEAR(f.object("Fan").transform().localEulerAngles().y, 180, 0.5f);
    EXPECT_EQ(f.object("Still").transform().localRotation(), Quat::identity());
    EXPECT_EQ(f.component<fanRotate>("Still").rotationSpeed, Vec3(0, 0, 0));
}

TEST(CamRotat, CirclesTheTargetAboutTheVerticalAndTurnsWithIt) {
    WorldFixture f;
    f.load(
        {{"objects",
          {objectAt("Target", {1, 0, 1}),
           objectAt("Orbiter", {5, 2, 1}, {{{"type", "CamRotat"}, {"Speed", 90}, {"TargetPos", "Target"}}}),
           objectAt("Slow", {0, 0, 4}, {{{"type", "CamRotat"}, {"TargetPos", "Target"}}})}}});
    // Read before any frame runs, so this is the default that applies when the scene gives no
    // Speed.
    EXPECT_FLOAT_EQ(f.component<CamRotat>("Slow").Speed, 7.5f);
    f.runSeconds(1);
    Transform& t = f.object("Orbiter").transform();
    // The orbiter starts at offset (4, 2, 0) from its target. After 90 degrees the height is still
    // 2 and the horizontal distance still 4, so the circle neither drifts nor shrinks.
    const Vec3 offset = t.position() - Vec3(1, 0, 1);
    EXPECT_NEAR(offset.y, 2, 1e-4);
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), 4, 1e-3);
    // Absolute values are compared, so the test accepts a turn in either direction.
    EXPECT_NEAR(std::fabs(offset.z), 4, 0.05);  // a quarter turn: the offset now lies along z
    EXPECT_NEAR(std::fabs(offset.x), 0, 0.05);
    // Facing turned by the same quarter turn.
    EXPECT_NEAR(angleBetween(t.rotation(), Quat::identity()), 90, 0.5);
    // Slow has been turning since the load, so its total is 1 + 3 = 4 s.
    f.runSeconds(3);  // the default speed: 7.5 degrees a second, 30 in 4 s
    EXPECT_NEAR(angleBetween(f.object("Slow").transform().rotation(), Quat::identity()), 30, 0.5);
}

TEST(DestroyAfter, RemovesItsObjectAfterItsTime) {
    WorldFixture f;
    f.load({{"objects",
             {objectAt("Smoke", {0, 0, 0}, {{{"type", "DestroyAfter"}}}),
              objectAt("Quick", {0, 0, 0}, {{{"type", "DestroyAfter"}, {"destroyAfter", 2}}})}}});
    f.runSeconds(1.9f);
    EXPECT_TRUE(f.exists("Quick"));
    f.runSeconds(0.2f);
    EXPECT_FALSE(f.exists("Quick"));
    f.runSeconds(12.7f);
    EXPECT_TRUE(f.exists("Smoke"));
    f.runSeconds(0.3f);
    EXPECT_FALSE(f.exists("Smoke"));
}

TEST(AnimSpeed, SetsTheNamedClipsSpeed) {
    WorldFixture f;
    // Two clips are given so the test can tell a change to the named clip from a change to the
    // whole Animation component: Other must keep its speed of 1.
    json clips = json::array(
        {{{"name", "Spin"},
          {"length", 1},
          {"wrap", "loop"},
          {"tracks", {{{"property", "eulerAngles"}, {"keys", {{0, {0, 0, 0}}, {1, {0, 360, 0}}}}}}}},
         {{"name", "Other"},
          {"length", 1},
          {"tracks", {{{"property", "position"}, {"keys", {{0, {0, 0, 0}}}}}}}}});
    f.load({{"objects",
             {objectAt("Fan", {0, 0, 0},
                       {{{"type", "Animation"}, {"clips", clips}, {"clip", "Spin"}},
                        {{"type", "animSpeed"}, {"clipName", "Spin"}}}),
              objectAt("Fast", {0, 0, 0},
                       {{{"type", "Animation"}, {"clips", clips}, {"clip", "Spin"}},
                        {{"type", "animSpeed"}, {"clipName", "Spin"}, {"speed", 3}}})}}});
    f.run(2);
    // No speed is set on this object, so 0.2 is the component's default.
    EXPECT_FLOAT_EQ(f.object("Fan").getComponent<Animation>()->speed("Spin"), 0.2f);
    EXPECT_FLOAT_EQ(f.object("Fan").getComponent<Animation>()->speed("Other"), 1.0f);
    EXPECT_FLOAT_EQ(f.object("Fast").getComponent<Animation>()->speed("Spin"), 3.0f);
    // At 0.2 the spin takes 5 s a turn: after 1 s the fan has turned 72 degrees.
    f.runSeconds(1);
    // Clip time advances at 0.2 per second. The two frames run earlier add about 0.006, well
    // inside the tolerance.
    EXPECT_NEAR(f.object("Fan").getComponent<Animation>()->time(), 0.2, 0.02);
}

// The object that gives no value ends up off like the one set to false, so the default is to
// switch off. A scene that wants its object kept on has to say so.
TEST(SetActiveOnAwake, SwitchesItsObjectOffAtStartWhenAskedAndLeavesItOnOtherwise) {
    WorldFixture f;
    f.load({{"objects",
             {objectAt("Hidden", {0, 0, 0}, {{{"type", "setActiveOnAwake"}, {"active", false}}}),
              objectAt("Shown", {0, 0, 0}, {{{"type", "setActiveOnAwake"}, {"active", true}}}),
              objectAt("Default", {0, 0, 0}, {{{"type", "setActiveOnAwake"}}})}}});
    f.run(1);
    EXPECT_FALSE(f.active("Hidden"));
    EXPECT_TRUE(f.active("Shown"));
    EXPECT_FALSE(f.active("Default"));
}

}  // namespace
}  // namespace hp::test
