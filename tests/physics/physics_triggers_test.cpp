// Trigger and collision callbacks through the engine's frame, with real Bullet underneath.
#include <gtest/gtest.h>

#include "physics_test_support.h"

namespace hp::testing {
namespace {

// A kinematic ball walked through a trigger zone by a script, one step per frame.
struct ZoneAndBall : PhysicsEngine {
    // The base class is built before these members, so the initialisers can already create
    // objects. The ball starts at x -3, well clear of the zone, which reaches from -1 to 1.
    GameObject& zone = object("Zone", {0, 0, 0});
    GameObject& ball = object("Ball", {-3, 0, 0});
    PhysicsJournal* zoneLog = nullptr;
    PhysicsJournal* ballLog = nullptr;
    // The journals outlive their objects so a test can read them after a removal.
    std::shared_ptr<Component> keepZoneLog, keepBallLog;
    ZoneAndBall() {
        box(zone, {2, 2, 2}, true);
        zoneLog = &zone.addComponent<PhysicsJournal>();
        ball.addComponent<SphereCollider>().radius = 0.25f;
        // The zone has no body, so this one is what makes the pair count as moving; two static
        // colliders would not be reported.
        ball.addComponent<Rigidbody>().isKinematic = true;
        ballLog = &ball.addComponent<PhysicsJournal>();
        // Shared ownership keeps the raw journal pointers valid even when a test removes the ball
        // and its components.
        keepZoneLog = zoneLog->selfShared();
        keepBallLog = ballLog->selfShared();
    }
    // One move and one step per frame, so physics sees the ball at every position along the way.
    void walk(int steps, float stepLength = 0.1f) {
        for (int i = 0; i < steps; ++i) {
            ball.transform().translate({stepLength, 0, 0});
            frames(1);
        }
    }
};

TEST(PhysicsTriggers, EnterOnceStayEachStepLeaveOnceOnBothSides) {
    ZoneAndBall s;
    // From x -3 to 3. With radius 0.25 the ball overlaps the zone between -1.25 and 1.25, about 25
    // steps: the first gives the enter and the others give the stays. The tolerance covers the
    // steps right at the edges.
    s.walk(60);
    for (auto* log : {s.zoneLog, s.ballLog}) {
        const std::string other = log == s.zoneLog ? "Ball" : "Zone";
        EXPECT_EQ(log->count("enter " + other), 1);
        EXPECT_EQ(log->count("leave " + other), 1);
        // Inside for about 2.5 units at 0.1 per step: a stay every step between enter and leave.
        EXPECT_NEAR(log->count("stay " + other), 24, 2);
        ASSERT_FALSE(log->lines.empty());
        EXPECT_EQ(log->lines.front(), "enter " + other);
        EXPECT_EQ(log->lines.back(), "leave " + other);
        // The bound is written as i + 1 so that a journal with a single line does not wrap the
        // unsigned size; the first and last lines are checked above.
        for (std::size_t i = 1; i + 1 < log->lines.size(); ++i) EXPECT_EQ(log->lines[i], "stay " + other);
    }
}

// Frames go on but no step is made, so the ball's jump into the zone goes unnoticed. The first
// step after time resumes reports it as a single enter, with no stays made up for the frames
// between.
TEST(PhysicsTriggers, NothingHappensAtTimeScaleZero) {
    ZoneAndBall s;
    s.engine.time().timeScale = 0;
    s.ball.transform().setPosition({0, 0, 0});
    s.frames(20);
    EXPECT_TRUE(s.zoneLog->lines.empty());
    EXPECT_TRUE(s.ballLog->lines.empty());
    s.engine.time().timeScale = 1;
    s.frames(1);
    EXPECT_EQ(s.zoneLog->lines, std::vector<std::string>{"enter Ball"});
    EXPECT_EQ(s.ballLog->lines, std::vector<std::string>{"enter Zone"});
}

// The wall is wholly inside the zone, but neither object has a rigid body.
TEST(PhysicsTriggers, StaticCollidersInsideAZoneAreNotReported) {
    PhysicsEngine p;
    GameObject& zone = p.object("Zone", {0, 0, 0});
    p.box(zone, {4, 4, 4}, true);
    auto& log = zone.addComponent<PhysicsJournal>();
    GameObject& wall = p.object("Wall", {0, 0, 0});
    p.box(wall, {1, 1, 1});
    p.frames(5);
    EXPECT_TRUE(log.lines.empty());
}

struct Removal {
    const char* name;
    // A plain function pointer, so the cases below must be lambdas without captures.
    void (*apply)(ZoneAndBall&);
};

class PhysicsTriggerRemoval : public ::testing::TestWithParam<Removal> {};

TEST_P(PhysicsTriggerRemoval, GivesNoLeave) {
    ZoneAndBall s;
    s.ball.transform().setPosition({0, 0, 0});
    // The first step gives the enter and the second a stay, so the last line is known before the
    // overlap is broken.
    s.frames(2);
    ASSERT_EQ(s.zoneLog->count("enter Ball"), 1);
    GetParam().apply(s);
    s.frames(5);
    EXPECT_EQ(s.zoneLog->count("leave Ball"), 0);
    // When the ball itself was removed this journal is alive only through the fixture's shared
    // pointer.
    EXPECT_EQ(s.ballLog->count("leave Zone"), 0);
    // Nothing at all was added after the removal, neither a leave nor a further stay.
    EXPECT_EQ(s.zoneLog->lines.back(), "stay Ball");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsTriggerRemoval,
    ::testing::Values(Removal{"DisableBallCollider",
                              [](ZoneAndBall& s) { s.ball.getComponent<Collider>()->setEnabled(false); }},
                      Removal{"DisableZoneCollider",
                              [](ZoneAndBall& s) { s.zone.getComponent<Collider>()->setEnabled(false); }},
                      Removal{"DeactivateBall", [](ZoneAndBall& s) { s.ball.setActive(false); }},
                      Removal{"RemoveBall", [](ZoneAndBall& s) { s.engine.removeObject(s.ball); }},
                      Removal{"RemoveZoneCollider",
                              [](ZoneAndBall& s) {
                                  // Looked up by the base class, which finds the zone's box.
                                  s.engine.removeComponent(*s.zone.getComponent<Collider>());
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// Deactivating drops the pair without a leave. The pair is then unknown, so the same overlap
// counts as new when the ball returns: two enters and no leave.
TEST(PhysicsTriggers, SwitchingBackOnInsideIsAFreshEnter) {
    ZoneAndBall s;
    s.ball.transform().setPosition({0, 0, 0});
    s.frames(2);
    s.ball.setActive(false);
    s.frames(2);
    s.ball.setActive(true);
    s.frames(1);
    EXPECT_EQ(s.zoneLog->count("enter Ball"), 2);
    EXPECT_EQ(s.zoneLog->count("leave Ball"), 0);
}

// Picks up whatever enters: removes its collider at once, from inside the callback.
class Collector : public Script {
  public:
    // The removal is asked for while the event is still being handed round, so the collider has to
    // stay usable for the scripts told after this one.
    void onTriggerEnter(Collider& other) override { engine().removeComponent(other); }
};

TEST(PhysicsTriggers, ACallbackMayRemoveTheOtherCollider) {
    ZoneAndBall s;
    // Scripts are told in the order they were added: the fixture's journal before the collector,
    // the late one after it. Both must hear the enter and be able to read the ball's name.
    s.zone.addComponent<Collector>();
    auto& late = s.zone.addComponent<PhysicsJournal>();  // told after the collector
    s.ball.transform().setPosition({0, 0, 0});
    s.frames(3);
    EXPECT_EQ(s.zoneLog->count("enter Ball"), 1);
    EXPECT_EQ(late.count("enter Ball"), 1);
    // By now the removal has been carried out, and it ended the overlap without a stay or a leave.
    EXPECT_EQ(s.ball.getComponent<Collider>(), nullptr);
    EXPECT_EQ(s.zoneLog->count("leave Ball"), 0);
    EXPECT_EQ(s.zoneLog->count("stay Ball"), 0);
}

TEST(PhysicsTriggers, DisabledScriptsAreNotTold) {
    ZoneAndBall s;
    // Only the zone's side is silenced; the pair is still tested and the ball's journal hears it.
    s.zoneLog->setEnabled(false);
    s.ball.transform().setPosition({0, 0, 0});
    s.frames(3);
    EXPECT_TRUE(s.zoneLog->lines.empty());
    EXPECT_EQ(s.ballLog->count("enter Zone"), 1);
}

TEST(PhysicsTriggers, ChildColliderOfARigidBodyTellsTheBodysObjectToo) {
    PhysicsEngine p;
    GameObject& zone = p.object("Zone", {0, 0, 0});
    p.box(zone, {2, 2, 2}, true);
    GameObject& cart = p.object("Cart", {0, 5, 0});
    // The body is on the cart and the collider on its child. An event for the wheel's collider
    // must reach both objects, once each.
    cart.addComponent<Rigidbody>().isKinematic = true;
    auto& cartLog = cart.addComponent<PhysicsJournal>();
    GameObject& wheel = p.object("Wheel", {0, 5, 0}, &cart);
    wheel.addComponent<SphereCollider>().radius = 0.3f;
    auto& wheelLog = wheel.addComponent<PhysicsJournal>();
    // A step with the cart still outside, at height 5; moving the parent then carries the wheel
    // into the zone.
    p.frames(1);
    cart.transform().setPosition({0, 0, 0});
    p.frames(3);
    EXPECT_EQ(cartLog.count("enter Zone"), 1);
    EXPECT_EQ(wheelLog.count("enter Zone"), 1);
}

TEST(PhysicsTriggers, AgentCollidersCountAsMoving) {
    // A collider on an object carrying the navigation agent component is moved by the game.
    struct NavMeshAgent : Component {};
    PhysicsEngine p;
    // The type is local to this test, so physics can know it only by its registered name. The
    // teacher has no rigid body, and without the agent would be as static as the wall in the test
    // above.
    p.engine.registry().add<NavMeshAgent>("NavMeshAgent");
    GameObject& waypoint = p.object("Waypoint", {0, 0, 0});
    p.box(waypoint, {1, 2, 1}, true);
    auto& log = waypoint.addComponent<PhysicsJournal>();
    GameObject& teacher = p.object("Teacher", {5, 0, 0});
    teacher.attach(p.engine.registry().create("NavMeshAgent"));
    auto& body = teacher.addComponent<CapsuleCollider>();
    body.radius = 0.4f;
    p.frames(1);
    teacher.transform().setPosition({0.2f, 0, 0});
    p.frames(1);
    EXPECT_EQ(log.count("enter Teacher"), 1);
}

TEST(PhysicsTriggers, ScriptsAddedOrRemovedLaterAreToldFromTheNextStep) {
    PhysicsEngine p;
    GameObject& zone = p.object("Zone", {0, 0, 0});
    p.box(zone, {2, 2, 2}, true);
    auto& zoneLog = zone.addComponent<PhysicsJournal>();
    GameObject& ball = p.object("Ball", {0, 0, 0});
    ball.addComponent<SphereCollider>().radius = 0.25f;
    ball.addComponent<Rigidbody>().isKinematic = true;
    p.frames(2);
    EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"enter Ball", "stay Ball"}));
    // The ball had nobody to tell; a journal added now hears the overlap that is going on.
    auto& ballLog = ball.addComponent<PhysicsJournal>();
    // The pair is already being followed for the zone's journal, so the newcomer hears a stay and
    // not an enter.
    p.frames(1);
    EXPECT_EQ(ballLog.lines, std::vector<std::string>{"stay Zone"});
    // The zone's journal goes at the end of the next frame: the ball still hears, the removed one does not.
    const std::shared_ptr<Component> keep = zoneLog.selfShared();
    zone.removeComponent(zoneLog);
    p.frames(2);
    // Enter and stay from the first two frames, a stay from the third, and one more from the frame
    // in which it was removed. The second frame after the removal adds nothing.
    EXPECT_EQ(zoneLog.lines.size(), 4u);
    EXPECT_EQ(ballLog.lines, (std::vector<std::string>{"stay Zone", "stay Zone", "stay Zone"}));
}

TEST(PhysicsTriggers, ZonesNobodyListensToAreNotTestedUntilSomeoneListens) {
    PhysicsEngine p;
    GameObject& a = p.object("A", {0, 0, 0});
    GameObject& b = p.object("B", {0.5f, 0, 0});
    // Both boxes are triggers on kinematic bodies and overlap from the start (centres 0.5 apart,
    // half width 1), but neither has a script to tell.
    for (GameObject* o : {&a, &b}) {
        p.box(*o, {2, 2, 2}, true);
        o->addComponent<Rigidbody>().isKinematic = true;
    }
    p.frames(3);
    // Someone starts listening while the two overlap: the pair was never tested, so for them it is an
    // enter.
    auto& log = b.addComponent<PhysicsJournal>();
    // Unlike a journal that joins a pair somebody already hears, this one gets the enter first.
    p.frames(2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"enter A", "stay A"}));
}

TEST(PhysicsTriggers, TheManifoldPathTellsTheSameAsTheOverlapTest) {
    std::vector<std::string> told[2];
    for (int way = 0; way < 2; ++way) {
        // A new world for each way, so no overlaps carry over from the first run.
        ZoneAndBall s;
        s.system->setManifoldTriggers(way == 1);
        // A turned box no longer fills its axis-aligned bounds, so a test of the bounds alone
        // would give other enter and leave steps than the true shape.
        s.zone.transform().setRotation(Quat::euler(0, 30, 10));
        s.walk(60, 0.1f);
        told[way] = s.zoneLog->lines;
        // The ball's lines follow the zone's, so each side's order is compared but not which side
        // was told first.
        told[way].insert(told[way].end(), s.ballLog->lines.begin(), s.ballLog->lines.end());
    }
    // Two empty journals would be equal too; this makes sure the walk really produced events.
    EXPECT_GT(told[0].size(), 40u);
    EXPECT_EQ(told[0], told[1]);
}

// --- collisions ---------------------------------------------------------------------------------------

TEST(PhysicsCollisions, ThrownStoneReportsEveryBounceToBothSides) {
    PhysicsEngine p;
    GameObject& floor = p.object("Floor", {0, -0.5f, 0});
    p.box(floor, {10, 1, 10});
    auto& floorLog = floor.addComponent<PhysicsJournal>();
    GameObject& stone = p.object("Stone", {0, 2, 0});
    auto& stoneShape = stone.addComponent<SphereCollider>();
    stoneShape.radius = 0.1f;
    stoneShape.bounciness = 0.8f;  // with the floor's 0: bounces with 0.4
    auto& rb = stone.addComponent<Rigidbody>();
    rb.mass = 0.2f;
    auto& stoneLog = stone.addComponent<PhysicsJournal>();
    // Thrown upward so it flies, lands and skips.
    rb.setVelocity({1, 3, 0});
    float lastVy = 3;
    int bounces = 0;
    for (int i = 0; i < 150; ++i) {
        p.frames(1);
        const float vy = rb.velocity().y;
        // Bounces are counted from the velocity alone, independent of the callbacks: falling in
        // one step and rising in the next. The band of 0.05 either way keeps the jitter of a
        // resting stone from counting.
        if (lastVy < -0.05f && vy > 0.05f) ++bounces;
        lastVy = vy;
    }
    // Also makes sure, once the counts match, that there is a first collision to read below.
    ASSERT_GE(bounces, 2);
    EXPECT_EQ(stoneLog.count("collide Floor"), bounces);
    EXPECT_EQ(floorLog.count("collide Stone"), bounces);
    // The stone is told the floor came at it from below: relative velocity up, normal up.
    const Collision& first = stoneLog.collisions.front();
    EXPECT_EQ(first.collider, floor.getComponent<Collider>());
    EXPECT_GT(first.relativeVelocity.y, 2.0f);
    ASSERT_FALSE(first.contacts.empty());
    EXPECT_GT(first.contacts.front().normal.y, 0.9f);
    // The same contact seen from the floor: the normal is turned round, and the body named is the
    // other side's, the stone's.
    EXPECT_LT(floorLog.collisions.front().contacts.front().normal.y, -0.9f);
    EXPECT_EQ(floorLog.collisions.front().rigidbody, &rb);
    // The stone's object followed its body.
    EXPECT_GT(stone.transform().position().x, 2.0f);
    // After 3 s the bounces have died down and the centre rests one radius above the floor.
    EXPECT_NEAR(stone.transform().position().y, 0.1f, 0.05f);
}

TEST(PhysicsCollisions, CrateRestingOnTheFloorReportsOnce) {
    PhysicsEngine p;
    GameObject& floor = p.object("Floor", {0, -0.5f, 0});
    p.box(floor, {10, 1, 10});
    GameObject& crate = p.object("Crate", {0, 0.55f, 0});
    p.box(crate, {1, 1, 1});
    crate.addComponent<Rigidbody>().mass = 10;
    auto& log = crate.addComponent<PhysicsJournal>();
    // The crate starts with its underside 0.05 above the floor, drops that far and then stays for
    // the rest of the 4 s. A contact that lasts is not reported again, so the whole journal is one
    // line.
    p.frames(200);
    EXPECT_EQ(log.lines, std::vector<std::string>{"collide Floor"});
}

}  // namespace
}  // namespace hp::testing
