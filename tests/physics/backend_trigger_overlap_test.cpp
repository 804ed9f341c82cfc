// Trigger pairs answered by the yes/no overlap test: exact against the distance between the shapes, the
// enter and keep distances hold in the world, and pairs nobody hears never reach the test.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "backend_test_support.h"
#include "platform/physics/backend/shape_overlap.h"
#include "platform/physics/backend/world.h"

namespace hp::physics {
namespace {

bool overlapping(const World& w, BodyId a, BodyId b) {
    return std::any_of(w.triggerEvents().begin(), w.triggerEvents().end(), [&](const TriggerEvent& e) {
        return e.phase != TriggerPhase::Leave && samePair(e, a, b);
    });
}

Shape shapeOfKind(ShapeKind kind, std::mt19937& random) {
    std::uniform_real_distribution<float> size(0.2f, 1.2f);
    switch (kind) {
        case ShapeKind::Box:
            return Shape::box({size(random), size(random), size(random)});
        case ShapeKind::Sphere:
            return Shape::sphere(size(random));
        case ShapeKind::Capsule:
            return Shape::capsule(size(random) * 0.6f, 1.0f + 2.0f * size(random),
                                  static_cast<int>(random() % 3));
    }
    return Shape::sphere(0.5f);
}

const char* kindName(ShapeKind k) {
    return k == ShapeKind::Box ? "box" : (k == ShapeKind::Sphere ? "sphere" : "capsule");
}

// The distance between two placed shapes by Bullet's GJK and EPA on exact shapes (boxes as hulls of
// their corners with no rounding margin), as the oracle for the closed-form tests.
float gjkDistance(const Shape& a, const btTransform& ta, const Shape& b, const btTransform& tb) {
    auto make = [](const Shape& s) -> std::unique_ptr<btConvexShape> {
        if (s.kind == ShapeKind::Sphere) return std::make_unique<btSphereShape>(s.radius);
        if (s.kind == ShapeKind::Capsule) {
            const float cylinder = s.height - 2 * s.radius;
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
            return std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
        auto hull = std::make_unique<btConvexHullShape>();
        for (int i = 0; i < 8; ++i)
            hull->addPoint(btVector3((i & 1) ? s.halfExtents.x : -s.halfExtents.x,
                                     (i & 2) ? s.halfExtents.y : -s.halfExtents.y,
                                     (i & 4) ? s.halfExtents.z : -s.halfExtents.z));
        hull->setMargin(0);
        return hull;
    };
    auto sa = make(a), sb = make(b);
    btGjkEpaSolver2::sResults results;
    if (!btGjkEpaSolver2::SignedDistance(sa.get(), ta, sb.get(), tb, tb.getOrigin() - ta.getOrigin(),
                                         results))
        return std::nanf("");
    // Measured between the cores: spheres as points and capsules as segments; their radii come off.
    auto radius = [](const Shape& s) { return s.kind == ShapeKind::Box ? 0.0f : s.radius; };
    return results.distance - radius(a) - radius(b);
}

// Every pair of kinds, turned and placed at random (seeded) around the distances that matter: the test
// says "overlapping" exactly when the surfaces meet, and "within" exactly when they are at most 1 cm
// apart. Cases within a millimetre of either line are left to the tolerance of the oracle.
TEST(PhysicsTriggerOverlap, AgreesWithTheDistanceBetweenTheShapesForEveryPairOfKinds) {
    const ShapeKind kinds[] = {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Capsule};
    constexpr float kKeep = 0.01f, kTolerance = 0.001f;
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (ShapeKind kindA : kinds) {
        for (ShapeKind kindB : kinds) {
            int checked = 0, touching = 0;
            for (int trial = 0; trial < 3000; ++trial) {
                const Shape a = clampedShape(shapeOfKind(kindA, random));
                const Shape b = clampedShape(shapeOfKind(kindB, random));
                const btTransform ta(
                    btQuaternion(btVector3(unit(random), unit(random), unit(random)).normalized(),
                                 3 * unit(random)),
                    btVector3(0, 0, 0));
                const btTransform tb(
                    btQuaternion(btVector3(unit(random), unit(random), unit(random)).normalized(),
                                 3 * unit(random)),
                    btVector3(2 * unit(random), 2 * unit(random), 2 * unit(random)));
                const float d = gjkDistance(a, ta, b, tb);
                if (std::isnan(d)) continue;  // the oracle gave up
                const std::string which = std::string(kindName(kindA)) + " and " + kindName(kindB) +
                                          ", trial " + std::to_string(trial) + ", distance " +
                                          std::to_string(d);
                if (std::fabs(d) > kTolerance) {
                    EXPECT_EQ(shapesWithin(a, ta, b, tb, 0), d <= 0) << which;
                    ++checked;
                    touching += d <= 0;
                }
                // Two boxes are tested along their separating axes: near a corner "within 1 cm" may
                // reach up to 1.7 cm.
                const float keepSlack = kindA == ShapeKind::Box && kindB == ShapeKind::Box ? 0.0075f : 0.0f;
                if (d < kKeep - kTolerance || d > kKeep + keepSlack + kTolerance) {
                    EXPECT_EQ(shapesWithin(a, ta, b, tb, kKeep), d <= kKeep) << which;
                }
            }
            EXPECT_GT(checked, 2500) << kindName(kindA) << " and " << kindName(kindB);
            EXPECT_GT(touching, 300) << kindName(kindA) << " and " << kindName(kindB);
        }
    }
}

// Closed-form cases: where each pair of kinds starts to overlap, and that a pair a hair apart stays
// overlapping but does not start to.
struct Approach {
    const char* name;
    Shape moving;
    Quat movingTurn;
    Shape fixed;
    Quat fixedTurn;
    float touchAt;  // x of the moving shape's centre where the surfaces meet, coming from -x
};

class PhysicsTriggerApproach : public ::testing::TestWithParam<Approach> {};

TEST_P(PhysicsTriggerApproach, EntersAtContactAndKeepsWithinAHair) {
    const Approach& c = GetParam();
    World w;
    BodyDesc f;
    f.shape = c.fixed;
    f.rotation = c.fixedTurn;
    const BodyId target = w.createBody(f);
    BodyDesc m;
    m.motion = Motion::Kinematic;
    m.trigger = true;
    m.shape = c.moving;
    m.rotation = c.movingTurn;
    m.position = {c.touchAt - 0.005f, 0, 0};
    const BodyId probe = w.createBody(m);
    w.step(kStep);
    EXPECT_FALSE(overlapping(w, probe, target)) << "5 mm short of touching";
    w.moveKinematic(probe, {c.touchAt + 0.002f, 0, 0}, c.movingTurn);
    w.step(kStep);
    EXPECT_TRUE(overlapping(w, probe, target)) << "2 mm into it";
    w.moveKinematic(probe, {c.touchAt - 0.005f, 0, 0}, c.movingTurn);
    w.step(kStep);
    EXPECT_TRUE(overlapping(w, probe, target)) << "backed off 5 mm: within the keep distance";
    w.moveKinematic(probe, {c.touchAt - 0.02f, 0, 0}, c.movingTurn);
    w.step(kStep);
    EXPECT_FALSE(overlapping(w, probe, target)) << "backed off 2 cm";
}

const float kRoot2 = 1.41421356f;

INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsTriggerApproach,
    ::testing::Values(
        Approach{"BoxFaceOnBoxFace", Shape::box({0.5f, 0.5f, 0.5f}), {}, Shape::box({1, 1, 1}), {}, -1.5f},
        // A cube turned 45 degrees about y leads with its edge.
        Approach{"BoxEdgeOnBoxFace",
                 Shape::box({0.5f, 0.5f, 0.5f}),
                 Quat::euler(0, 45, 0),
                 Shape::box({1, 1, 1}),
                 {},
                 -1.0f - 0.5f * kRoot2},
        Approach{"SphereOnTurnedBoxEdge",
                 Shape::sphere(0.5f),
                 {},
                 Shape::box({1, 1, 1}),
                 Quat::euler(0, 45, 0),
                 -kRoot2 - 0.5f},
        Approach{"SphereOnSphere", Shape::sphere(0.5f), {}, Shape::sphere(0.75f), {}, -1.25f},
        Approach{
            "LyingCapsuleEndOnBox", Shape::capsule(0.25f, 2.0f, 0), {}, Shape::box({1, 1, 1}), {}, -2.0f},
        Approach{"StandingCapsuleSideOnCapsule",
                 Shape::capsule(0.3f, 1.8f, 1),
                 {},
                 Shape::capsule(0.4f, 3.0f, 2),
                 {},
                 -0.7f},
        Approach{"CapsuleOnSphere", Shape::capsule(0.3f, 2.0f, 0), {}, Shape::sphere(0.5f), {}, -1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

BodyId movingTrigger(World& w, Vec3 at) {
    BodyDesc d;
    d.motion = Motion::Kinematic;
    d.trigger = true;
    d.shape = Shape::box({1, 1, 1});
    d.position = at;
    return w.createBody(d);
}

TEST(PhysicsTriggerOverlap, TriggersNobodyHearsNeverPairUntilOneListens) {
    World w;
    const BodyId a = movingTrigger(w, {0, 0, 0});
    const BodyId b = movingTrigger(w, {0.5f, 0, 0});
    w.setListens(a, false);
    w.setListens(b, false);
    for (int i = 0; i < 3; ++i) {
        w.step(kStep);
        EXPECT_TRUE(w.triggerEvents().empty());
    }
    w.setListens(b, true);
    w.step(kStep);
    ASSERT_EQ(w.triggerEvents().size(), 1u);
    EXPECT_EQ(w.triggerEvents()[0].phase, TriggerPhase::Enter);
    // A listener going deaf while the other still listens: the overlap carries on.
    w.setListens(a, true);
    w.step(kStep);
    ASSERT_EQ(w.triggerEvents().size(), 1u);
    EXPECT_EQ(w.triggerEvents()[0].phase, TriggerPhase::Stay);
    w.setListens(b, false);
    w.step(kStep);
    ASSERT_EQ(w.triggerEvents().size(), 1u);
    EXPECT_EQ(w.triggerEvents()[0].phase, TriggerPhase::Stay);
}

// A pair the broadphase makes again between steps (here the wall re-filed, as an edit of its size does)
// has forgotten the last step's answer: a probe resting within the keep distance still stays.
TEST(PhysicsTriggerOverlap, APairMadeAgainBetweenStepsStillKeepsWithinAHair) {
    World w;
    BodyDesc f;
    f.shape = Shape::box({1, 1, 1});
    const BodyId target = w.createBody(f);
    const BodyId probe = movingTrigger(w, {-1.998f, 0, 0});
    w.step(kStep);
    ASSERT_TRUE(overlapping(w, probe, target)) << "2 mm into it";
    w.moveKinematic(probe, {-2.005f, 0, 0}, {});
    w.step(kStep);
    ASSERT_TRUE(overlapping(w, probe, target)) << "backed off 5 mm";
    for (int i = 0; i < 3; ++i) {
        w.setShape(target, Shape::box({1, 1, 1}));
        w.moveKinematic(probe, {i % 2 == 1 ? -2.005f : -2.004f, 0, 0}, {});
        w.step(kStep);
        ASSERT_EQ(w.triggerEvents().size(), 1u) << "step " << i;
        EXPECT_EQ(w.triggerEvents()[0].phase, TriggerPhase::Stay) << "step " << i;
    }
}

}  // namespace
}  // namespace hp::physics
