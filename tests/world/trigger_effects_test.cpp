// Trigger volumes the player walks into: switch objects, remove them, re-parent one, play an animator
// state, swap the lit floor.
#include "world/trigger_effects.h"

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "world_fixture.h"

namespace hp::test {
namespace {

// The zone is a box of size 2 about the origin, so ten units away is clearly outside it. The crate
// starts equally far off on the other side, and neither touches the zone until a test places it
// there.
const Vec3 kOutside{-10, 0, 0};
const Vec3 kZone{0, 0, 0};
const Vec3 kZoneSize{2, 2, 2};

// Every scene gets a player, a crate tagged MoneyCrate as the visitor that must be ignored, and
// the zone with the script under test. Objects the script acts on come in through extra, which has
// to be a JSON array because it is appended element by element.
json scene(json zoneScript, json extra = json::array()) {
    json objects = {playerBox(kOutside), movingBox("Crate", "MoneyCrate", {10, 0, 0}),
                    triggerBox("Zone", kZone, kZoneSize, std::move(zoneScript))};
    for (auto& e : extra) objects.push_back(e);
    return {{"objects", objects}};
}

TEST(SetActiveOnTriggerEnter, HidesItsObjectsOnceForThePlayerAndGoes) {
    WorldFixture f;
    f.load(
        scene({{"type", "setActiveOnTriggerEnter"}, {"objectsToSet", {"Lamp1", "Lamp2"}}, {"active", false}},
              {objectAt("Lamp1", {5, 5, 5}), objectAt("Lamp2", {6, 5, 5})}));
    f.run(2);
    // The checks follow directly, with no frames run in between, so the tests rely on place to
    // have the trigger contacts handled before it returns.
    f.place("Crate", kZone);  // not the player: nothing happens
    EXPECT_TRUE(f.active("Lamp1"));
    EXPECT_TRUE(f.exists("Zone"));
    f.place("Player", kZone);
    EXPECT_FALSE(f.active("Lamp1"));
    EXPECT_FALSE(f.active("Lamp2"));
    EXPECT_FALSE(f.exists("Zone"));
    // Walking through its place again does nothing.
    f.object("Lamp1").setActive(true);
    f.place("Player", kOutside);
    f.place("Player", kZone);
    EXPECT_TRUE(f.active("Lamp1"));
}

TEST(SetActiveOnTriggerEnter, ShowsItsObjectsAndStaysWhenNotSelfDestroying) {
    WorldFixture f;
    json lamp = objectAt("Lamp", {5, 5, 5});
    lamp["active"] = false;
    // A single element is wrapped with json::array explicitly, because a braced list holding one
    // JSON value can be taken as a copy of that value instead of an array around it.
    f.load(scene({{"type", "setActiveOnTriggerEnter"}, {"objectsToSet", {"Lamp"}}, {"selfDestroy", false}},
                 json::array({lamp})));
    auto& zone = f.component<setActiveOnTriggerEnter>("Zone");
    // The scene leaves active out, so this checks that the default is to show the objects.
    EXPECT_TRUE(zone.active);
    f.place("Player", kZone);
    EXPECT_TRUE(f.active("Lamp"));
    EXPECT_TRUE(f.exists("Zone"));
    // Hidden again and then shown by a second visit. The player has to be moved out first, since
    // only a new entry fires the zone.
    f.object("Lamp").setActive(false);
    f.place("Player", kOutside);
    f.place("Player", kZone);
    EXPECT_TRUE(f.active("Lamp"));
}

// Desk is not in the list and must survive, which shows that the script removes what it names and
// itself, not everything nearby.
TEST(DestroyOnTriggerEnter, RemovesItsObjectsAndItself) {
    WorldFixture f;
    f.load(scene({{"type", "destroyOnTriggerEnter"}, {"objectsToDelete", {"Poster", "Chair"}}},
                 {objectAt("Poster", {5, 5, 5}), objectAt("Chair", {6, 5, 5}), objectAt("Desk", {7, 5, 5})}));
    f.place("Crate", kZone);
    EXPECT_TRUE(f.exists("Poster"));
    f.place("Player", kZone);
    EXPECT_FALSE(f.exists("Poster"));
    EXPECT_FALSE(f.exists("Chair"));
    EXPECT_TRUE(f.exists("Desk"));
    EXPECT_FALSE(f.exists("Zone"));
}

TEST(SetParentOnTriggerEnter, MovesTheObjectUnderItsNewParentKeepingItsPlace) {
    WorldFixture f;
    f.load(scene({{"type", "setParentOnTriggerEnter"}, {"parentObject", "Bag"}, {"parentTo", "Shelf"}},
                 {objectAt("Shelf", {3, 1, 0}), objectAt("Bag", {4, 2, 1})}));
    f.place("Player", kZone);
    GameObject& bag = f.object("Bag");
    ASSERT_NE(bag.parent(), nullptr);
    EXPECT_EQ(bag.parent()->name(), "Shelf");
    EXPECT_NEAR(bag.transform().position().x, 4, 1e-5);
    EXPECT_NEAR(bag.transform().position().y, 2, 1e-5);
    // The world position is kept, so the local one is recomputed: 4 for the bag less 3 for the
    // shelf leaves 1.
    EXPECT_NEAR(bag.transform().localPosition().x, 1, 1e-5);
    EXPECT_FALSE(f.exists("Zone"));
}

// Bag is at local (1, 1, 1) under a shelf at (3, 1, 0), so its world position is (4, 2, 1). Those
// are the x and y it must still have after losing its parent.
TEST(SetParentOnTriggerEnter, WithoutANewParentTheObjectBecomesARootObject) {
    WorldFixture f;
    f.load(scene({{"type", "setParentOnTriggerEnter"}, {"parentObject", "Shelf/Bag"}},
                 json::array({objectAt("Shelf", {3, 1, 0}, json::array(),
                                       json::array({objectAt("Bag", {1, 1, 1})}))})));
    f.place("Player", kZone);
    GameObject& bag = f.object("Bag");
    EXPECT_EQ(bag.parent(), nullptr);
    EXPECT_NEAR(bag.transform().position().x, 4, 1e-5);
    EXPECT_NEAR(bag.transform().position().y, 2, 1e-5);
}

// Two states that pose the same Arm at 0 and 80 degrees, so the arm's angle tells how far a blend
// has gone. Wave's length of 2 s matters, because the cross-fade time is a fraction of it.
json twoStateController() {
    return {{"parameters", json::array()},
            {"defaultState", "Still"},
            {"states",
             {{{"name", "Still"}, {"pose", {{"Arm", {{"rotation", {0, 0, 0}}}}}}},
              {{"name", "Wave"}, {"length", 2}, {"pose", {{"Arm", {{"rotation", {0, 0, 80}}}}}}}}}};
}

TEST(PlayAnimationOnTriggerEnter, CrossFadesTheTargetIntoItsStateOverAFractionOfTheStateLength) {
    WorldFixture f;
    json waver = objectAt("Waver", {5, 0, 0}, {{{"type", "Animator"}, {"controller", twoStateController()}}},
                          json::array({objectAt("Arm", {0, 1, 0})}));
    f.load(scene({{"type", "playAnimationOnTriggerEnter"},
                  {"animationTarget", "Waver"},
                  {"stateToPlayName", "Wave"},
                  {"crossFadeTime", 0.25}},
                 json::array({waver})));
    auto& animator = *f.object("Waver").getComponent<Animator>();
    f.run(2);
    EXPECT_EQ(animator.currentStateName(), "Still");
    f.place("Player", kZone);
    // The new state is reported as current as soon as the cross-fade begins, before the arm has
    // arrived.
    EXPECT_EQ(animator.currentStateName(), "Wave");
    EXPECT_FALSE(f.exists("Zone"));
    // 0.25 of the 2 s state: the blend is over after half a second.
    f.runSeconds(0.6f);
    EXPECT_FALSE(animator.isInTransition());
    EXPECT_NEAR(f.object("Waver/Arm").transform().localEulerAngles().z, 80, 0.5);
}

TEST(PlayAnimationOnTriggerEnter, WithoutATargetItStillRemovesItself) {
    WorldFixture f;
    f.load(scene({{"type", "playAnimationOnTriggerEnter"}, {"stateToPlayName", "Wave"}}));
    auto& zone = f.component<playAnimationOnTriggerEnter>("Zone");
    // The defaults are read before the player enters, because the zone destroys itself then and
    // the reference must not be used afterwards.
    EXPECT_EQ(zone.stateLayer, 0);
    EXPECT_FLOAT_EQ(zone.crossFadeTime, 0.1f);
    EXPECT_TRUE(zone.selfDestroy);
    f.place("Player", kZone);
    EXPECT_FALSE(f.exists("Zone"));
}

TEST(ToggleFloorLights, APairAtTheCorridorEndsSwapsTheLitFloorOnEveryCrossing) {
    WorldFixture f;
    // Starts with the lower floor lit and the upper one dark, matching a player who begins at z =
    // -10, beyond the bottom zone.
    json dark = objectAt("UpstairsLights", {0, 6, 0});
    dark["active"] = false;
    f.load({{"objects",
             {playerBox({0, 0, -10}), objectAt("DownstairsLights", {0, 3, 0}), dark,
              triggerBox("StairsBottom", {0, 0, -5}, kZoneSize,
                         {{"type", "toggleFloorLights"},
                          {"floorToActivate", "DownstairsLights"},
                          {"floorToDeactivate", "UpstairsLights"}}),
              triggerBox("StairsTop", {0, 0, 5}, kZoneSize,
                         {{"type", "toggleFloorLights"},
                          {"floorToActivate", "UpstairsLights"},
                          {"floorToDeactivate", "DownstairsLights"}}),
              movingBox("Crate", "MoneyCrate", {0, 0, 10})}}});
    // Several rounds show that the zones keep working. The stops at the origin lie between the
    // boxes, which cover z from 4 to 6 and from -6 to -4, so each later visit is a fresh entry.
    for (int round = 0; round < 3; ++round) {
        f.place("Player", {0, 0, 5});
        EXPECT_TRUE(f.active("UpstairsLights")) << round;
        EXPECT_FALSE(f.active("DownstairsLights")) << round;
        f.place("Player", {0, 0, 0});
        f.place("Player", {0, 0, -5});
        EXPECT_TRUE(f.active("DownstairsLights")) << round;
        EXPECT_FALSE(f.active("UpstairsLights")) << round;
        f.place("Player", {0, 0, 0});
    }
    EXPECT_TRUE(f.exists("StairsBottom"));
    EXPECT_TRUE(f.exists("StairsTop"));
    // Anything but the player leaves the lights alone.
    f.place("Crate", {0, 0, 5});
    EXPECT_TRUE(f.active("DownstairsLights"));
}

}  // namespace
}  // namespace hp::test
