// Ray casts, sphere casts and overlaps against real Bullet bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "backend_test_support.h"
#include "platform/physics/backend/world.h"

namespace hp::physics {
namespace {

// Builds a fresh World for each scene, places bodies and queries it straight away: no test here
// calls step, so a query has to see bodies as soon as they are created or switched. The expected
// numbers come from plain geometry. A wall is half a metre thick on either side of its centre, so
// one at x = 3 shows its near face at 2.5. An empty filter argument stands for the default filter,
// which the tests expect to find solid bodies on layer 0 and to leave triggers out.
BodyId wall(World& w, Vec3 position, int layer, bool trigger = false) {
    BodyDesc d;
    d.shape = Shape::box({0.5f, 2, 2});
    d.position = position;
    d.layer = layer;
    d.trigger = trigger;
    return w.createBody(d);
}

TEST(PhysicsQueries, RayReturnsClosestHitWithPointNormalDistance) {
    World w;
    BodyId near = wall(w, {3, 0, 0}, 0);
    // A second wall on the same line, with its face at 5.5, makes the test fail if the query
    // returns just any hit instead of the closest.
    wall(w, {6, 0, 0}, 0);
    auto hit = w.raycast({0, 0, 0}, {1, 0, 0}, 10, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, near);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    // The near face is at 2.5, so this ray ends 0.1 short of it.
    EXPECT_FALSE(w.raycast({0, 0, 0}, {1, 0, 0}, 2.4f, {}));  // too short
    EXPECT_FALSE(w.raycast({0, 0, 0}, {-1, 0, 0}, 10, {}));   // wrong way
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 0}, 10, {}));    // no direction
}

// The mask and the trigger switch are separate gates, and a body must pass both. That is why the
// table has a case naming the trigger's own layer with the switch off.
struct MaskCase {
    const char* name;
    std::uint32_t mask;
    bool hitTriggers;
    int expectedWall;  // index into {trigger on 1, solid on 8, solid on 0}, -1 for none
};

class PhysicsRayMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(PhysicsRayMasks, PicksTheFirstBodyTheMaskAndTriggerSwitchAllow) {
    World w;
    // Bullet filters both ways; a ray must still see every layer its mask names, whatever the
    // bodies' own collision masks say.
    w.setLayersCollide(8, 0, false);
    // Layer 8 now collides with neither layer 0 nor itself, yet the OnlyLayer8 case must still
    // find the wall at x = 4.
    w.setLayersCollide(8, 8, false);
    // The order here is what expectedWall indexes, and it is also the order along the ray, with
    // faces at 1.5, 3.5 and 5.5. The lowest index that passes the filter is therefore the right
    // answer.
    BodyId walls[] = {wall(w, {2, 0, 0}, 1, true), wall(w, {4, 0, 0}, 8), wall(w, {6, 0, 0}, 0)};
    auto hit = w.raycast({0, 0, 0}, {1, 0, 0}, 20, {GetParam().mask, GetParam().hitTriggers});
    // Cases that expect a miss must branch off here, since -1 would index before the start of
    // walls.
    if (GetParam().expectedWall < 0) {
        EXPECT_FALSE(hit);
    } else {
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, walls[GetParam().expectedWall]);
    }
}

// In EverythingButLayer8 the switch drops wall 0 and the mask drops wall 1, which leaves index 2.
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsRayMasks,
                         ::testing::Values(MaskCase{"AllLayersSkipsTriggers", kAllLayers, false, 1},
                                           MaskCase{"AllLayersWithTriggers", kAllLayers, true, 0},
                                           MaskCase{"OnlyLayer8", layerBit(8), true, 1},
                                           MaskCase{"OnlyLayer0", layerBit(0), true, 2},
                                           MaskCase{"TriggerLayerButTriggersOff", layerBit(1), false, -1},
                                           MaskCase{"NoLayers", 0u, true, -1},
                                           MaskCase{"EverythingButLayer8", ~layerBit(8), false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsQueries, RaysMeetEachShapeWhereItsSurfaceIs) {
    struct Case {
        const char* name;
        Shape shape;
        Quat rotation;
        Vec3 origin, direction;
        float distance;  // < 0: a miss
        Vec3 normal;
    };
    const Quat turned = Quat::axisAngle({0, 1, 0}, 45);
    // Turned 45 degrees, the unit box fills |x| + |z| <= diag. A ray at z = 0.3 enters at x =
    // -(1.414 - 0.3) = -1.114, so from x = -5 it travels 3.886.
    const float diag = std::sqrt(2.0f);
    // Capsule height includes both caps: height 3 puts the tip 1.5 from the centre, so a ray from
    // 6 travels 4.5. The last capsule argument is the axis, 0 for x, 1 for y and 2 for z.
    const Case cases[] = {
        {"box face", Shape::box({1, 2, 3}), {}, {-5, 0, 0}, {1, 0, 0}, 4, {-1, 0, 0}},
        {"box top", Shape::box({1, 2, 3}), {}, {0.5f, 9, 2}, {0, -1, 0}, 7, {0, 1, 0}},
        {"box turned",
         Shape::box({1, 1, 1}),
         turned,
         {-5, 0, 0.3f},
         {1, 0, 0},
         5 - diag + 0.3f,
         Vec3{-1, 0, 1}.normalized()},
        {"box missed", Shape::box({1, 1, 1}), {}, {-5, 1.2f, 0}, {1, 0, 0}, -1, {}},
        {"sphere", Shape::sphere(0.5f), {}, {0, 0, -3}, {0, 0, 1}, 2.5f, {0, 0, -1}},
        {"sphere grazed", Shape::sphere(0.5f), {}, {-3, 0.6f, 0}, {1, 0, 0}, -1, {}},
        {"upright capsule side", Shape::capsule(0.5f, 3, 1), {}, {-4, 1, 0}, {1, 0, 0}, 3.5f, {-1, 0, 0}},
        {"upright capsule cap", Shape::capsule(0.5f, 3, 1), {}, {0, 6, 0}, {0, -1, 0}, 4.5f, {0, 1, 0}},
        {"lying capsule cap", Shape::capsule(0.5f, 3, 0), {}, {-6, 0, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
        {"capsule along z, side",
         Shape::capsule(0.25f, 2, 2),
         {},
         {0, 3, 0.5f},
         {0, -1, 0},
         2.75f,
         {0, 1, 0}},
        {"capsule missed past its cap", Shape::capsule(0.5f, 3, 1), {}, {-4, 2.2f, 0}, {1, 0, 0}, -1, {}},
    };
    for (const Case& c : cases) {
        // Each shape sits at the origin, so sharing one world would pile them on top of each
        // other.
        World w;
        BodyDesc d;
        d.shape = c.shape;
        d.rotation = c.rotation;
        BodyId id = w.createBody(d);
        auto hit = w.raycast(c.origin, c.direction, 20, {});
        if (c.distance < 0) {
            EXPECT_FALSE(hit) << c.name;
            continue;
        }
        // ASSERT leaves the whole test, skipping the remaining cases, but the lines below cannot
        // read an empty hit.
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->body, id) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-3f) << c.name;
        EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-3f) << c.name;
        EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-3f) << c.name;
        const Vec3 expectedPoint = c.origin + c.direction.normalized() * c.distance;
        EXPECT_NEAR(distance(hit->point, expectedPoint), 0.0f, 1e-3f) << c.name;
    }
}

TEST(PhysicsQueries, RayFromInsideABodyIgnoresIt) {
    World w;
    BodyDesc capsule;
    capsule.motion = Motion::Kinematic;
    capsule.shape = Shape::capsule(0.5f, 2.0f);
    BodyId player = w.createBody(capsule);
    BodyId ahead = wall(w, {3, 0, 0}, 0);
    // The origin lies in the capsule, which must not be reported at distance 0 and hide the wall
    // ahead.
    auto hit = w.raycast({0, 0.6f, 0}, {1, 0, 0}, 10, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, ahead);
    // From outside the capsule is hit as usual.
    auto back = w.raycast({2, 0, 0}, {-1, 0, 0}, 10, {});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->body, player);
    // The capsule's side is its radius, 0.5, from the centre, so a ray from x = 2 travels 1.5.
    EXPECT_NEAR(back->distance, 1.5f, 1e-3f);
}

TEST(PhysicsQueries, SphereCastHitsWhatARayWouldMiss) {
    World w;
    BodyDesc post;
    post.shape = Shape::box({0.1f, 0.1f, 0.1f});
    post.position = {3, 0.4f, 0};
    BodyId target = w.createBody(post);
    // The post's underside is at y = 0.3, above a ray along y = 0 but within reach of a sphere of
    // radius 0.5.
    EXPECT_FALSE(w.raycast({0, 0, 0}, {1, 0, 0}, 10, {}));
    auto hit = w.sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 10, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, target);
    // Distance is how far the sphere's centre travels, not how far away the contact point is. The
    // edge at (2.9, 0.3) is touched when the centre is sqrt(0.25 - 0.09) = 0.4 short of it, at
    // about 2.5.
    EXPECT_GT(hit->distance, 2.3f);
    EXPECT_LT(hit->distance, 2.9f);
    EXPECT_NEAR(hit->point.x, 2.9f, 0.02f);
    EXPECT_FALSE(w.sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 10, {layerBit(3)}));
}

TEST(PhysicsQueries, GroundProbeFromInsideTheCapsuleFindsTheFloor) {
    World w;
    BodyId ground = addFloor(w, 10);
    BodyId player = w.createMover({{0, 1.01f, 0}, 0.5f, 2.0f});
    // Like the first-person controller: a sphere of the mover's radius from its centre, half its height down.
    auto hit = w.sphereCast({0, 1.01f, 0}, 0.5f, {0, -1, 0}, 1.0f, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, ground);
    EXPECT_NE(hit->body, player);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    // The centre starts at 1.01 and stops one radius above the floor, so it travels 0.51.
    EXPECT_NEAR(hit->distance, 0.51f, 0.02f);
}

TEST(PhysicsQueries, OverlapSphereFindsBodiesTouchingIt) {
    World w;
    BodyId a = wall(w, {1, 0, 0}, 0);
    BodyId b = wall(w, {-1.2f, 0, 0}, 2, true);
    wall(w, {5, 0, 0}, 0);
    auto all = w.overlapSphere({0, 0, 0}, 0.8f, {kAllLayers, true});
    // Comparing vectors checks order as well: a, created first, must come before b.
    EXPECT_EQ(all, (std::vector<BodyId>{a, b}));
    EXPECT_EQ(w.overlapSphere({0, 0, 0}, 0.8f, {}), std::vector<BodyId>{a});
    // The near faces are at 0.5 for a and -0.7 for b, so a radius of 0.6 reaches only a, though
    // the filter allows both.
    EXPECT_EQ(w.overlapSphere({0, 0, 0}, 0.6f, {kAllLayers, true}), std::vector<BodyId>{a});
    EXPECT_TRUE(w.overlapSphere({0, 0, 0}, 0.8f, {layerBit(5), true}).empty());
}

TEST(PhysicsQueries, DisabledBodiesAreInvisible) {
    World w;
    BodyId target = wall(w, {3, 0, 0}, 0);
    w.setEnabled(target, false);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {1, 0, 0}, 10, {}));
    EXPECT_TRUE(w.overlapSphere({3, 0, 0}, 0.1f, {}).empty());
    // Switching back on must restore the body to queries at once, with no step in between.
    w.setEnabled(target, true);
    EXPECT_TRUE(w.raycast({0, 0, 0}, {1, 0, 0}, 10, {}));
}

}  // namespace
}  // namespace hp::physics
