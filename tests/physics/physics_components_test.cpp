// Queries, rigid bodies, the character controller, 2D areas and scene fields through the engine.
#include <gtest/gtest.h>

#include <limits>

#include "physics_test_support.h"
#include "platform/core/layers.h"

namespace hp::testing {
namespace {

TEST(PhysicsQueriesApi, RaycastNamesTheOwningObject) {
    PhysicsEngine p;
    GameObject& cart = p.object("Cart", {5, 0, 0});
    cart.addComponent<Rigidbody>().isKinematic = true;
    GameObject& panel = p.object("Panel", {5, 0, 0}, &cart);
    auto& panelBox = p.box(panel, {0.2f, 2, 2});
    GameObject& sign = p.object("Sign", {0, 0, 5});
    auto& signBox = p.box(sign, {2, 2, 0.2f});

    auto hit = physicsOf(p.engine).raycast({0, 0, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &panelBox);
    EXPECT_EQ(hit->gameObject, &cart);  // the rigid body's object, not the collider's
    EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);

    hit = p.physics().raycast({0, 0, 0}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &signBox);
    EXPECT_EQ(hit->gameObject, &sign);
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_FALSE(p.physics().raycast({0, 0, 0}, {0, 0, 1}, 4.5f));
}

TEST(PhysicsQueriesApi, LayerMasksAndTriggers) {
    PhysicsEngine p;
    GameObject& glass = p.object("Glass", {2, 0, 0});
    p.box(glass, {0.2f, 2, 2});
    glass.setLayer(layers::kIgnoreRaycast);
    GameObject& zone = p.object("Zone", {4, 0, 0});
    p.box(zone, {0.2f, 2, 2}, true);
    GameObject& wall = p.object("Wall", {6, 0, 0});
    p.box(wall, {0.2f, 2, 2});
    wall.setLayer(9);
    // Every physics layer touches nothing of layer 9, yet a ray asking for it sees it.
    for (int l = 0; l < 32; ++l) p.physics().ignoreLayerCollision(l, 9);

    struct Case {
        const char* name;
        std::uint32_t mask;
        bool triggers;
        const char* expected;
    };
    const Case cases[] = {
        {"default mask skips Ignore Raycast and triggers", kDefaultRaycastLayers, false, "Wall"},
        {"with triggers", kDefaultRaycastLayers, true, "Zone"},
        {"everything", kAllLayers, false, "Glass"},
        {"only layer 9", 1u << 9, true, "Wall"},
        {"only default layer, no triggers", 1u, false, nullptr},
    };
    for (const Case& c : cases) {
        auto hit = p.physics().raycast({0, 0, 0}, {1, 0, 0}, 20, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit) << c.name;
            continue;
        }
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->gameObject->name(), c.expected) << c.name;
    }
}

TEST(PhysicsQueriesApi, SphereCastAndOverlapSphere) {
    PhysicsEngine p;
    GameObject& post = p.object("Post", {3, 0.4f, 0});
    p.box(post, {0.2f, 0.2f, 0.2f});
    GameObject& zone = p.object("Zone", {0, 0, 0});
    p.box(zone, {1, 1, 1}, true);
    EXPECT_FALSE(p.physics().raycast({0, 0, 0}, {1, 0, 0}, 10));
    auto hit = p.physics().sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &post);
    EXPECT_NEAR(hit->point.x, 2.9f, 0.02f);

    auto near = p.physics().overlapSphere({0, 0, 0}, 3.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->gameObject(), &post);
    EXPECT_EQ(p.physics().overlapSphere({0, 0, 0}, 3.0f, kAllLayers, true).size(), 2u);
}

TEST(PhysicsQueriesApi, ObjectsMovedByScriptsAreFoundWhereTheyAre) {
    PhysicsEngine p;
    GameObject& door = p.object("Door", {3, 0, 0});
    p.box(door, {0.2f, 2, 2});
    p.frames(1);
    ASSERT_TRUE(p.physics().raycast({0, 0, 0}, {1, 0, 0}, 10));
    door.transform().setPosition({3, 0, 5});
    p.frames(1);
    EXPECT_FALSE(p.physics().raycast({0, 0, 0}, {1, 0, 0}, 10));
    auto hit = p.physics().raycast({0, 0, 5}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &door);
    // A size edited by a script applies at the next step while the door is in use.
    door.getComponent<BoxCollider>()->size = {0.2f, 2, 20};
    p.frames(1);
    EXPECT_TRUE(p.physics().raycast({0, 0, -4}, {1, 0, 0}, 10));
}

// A cart pushed along z every step, its shape edited between steps as well: each edit reaches the world
// at the next step, and so does taking it back. The cart's near face is where a ray from x = 0 meets it.
TEST(PhysicsQueriesApi, ShapeEditsOfAMovingColliderApplyAtTheNextStep) {
    struct Edit {
        const char* what;
        Vec3 size, center, scale, parentScale;
        float face;
    };
    const Edit kEdits[] = {
        {"as made", {1, 2, 2}, {}, {1, 1, 1}, {1, 1, 1}, 2.5f},
        {"size", {2, 2, 2}, {}, {1, 1, 1}, {1, 1, 1}, 2.0f},
        {"size back", {1, 2, 2}, {}, {1, 1, 1}, {1, 1, 1}, 2.5f},
        {"centre", {1, 2, 2}, {0.5f, 0, 0}, {1, 1, 1}, {1, 1, 1}, 3.0f},
        {"scale, centre kept", {1, 2, 2}, {0.5f, 0, 0}, {2, 1, 1}, {1, 1, 1}, 3.0f},
        {"centre back under scale", {1, 2, 2}, {}, {2, 1, 1}, {1, 1, 1}, 2.0f},
        {"scale back", {1, 2, 2}, {}, {1, 1, 1}, {1, 1, 1}, 2.5f},
        {"mirrored scale", {1, 2, 2}, {}, {-3, 1, 1}, {1, 1, 1}, 1.5f},
        {"parent scaled", {1, 2, 2}, {0.25f, 0, 0}, {1, 1, 1}, {2, 1, 1}, 2.5f},
        {"parent back", {1, 2, 2}, {0.25f, 0, 0}, {1, 1, 1}, {1, 1, 1}, 2.75f},
    };
    for (const bool kinematic : {false, true}) {
        PhysicsEngine p;
        GameObject& truck = p.object("Truck", {0, 0, 0});
        GameObject& cart = p.object("Cart", {3, 0, 0}, &truck);
        BoxCollider& box = p.box(cart, {1, 2, 2});
        if (kinematic) cart.addComponent<Rigidbody>().isKinematic = true;
        p.frames(1);
        float z = 0;
        for (const Edit& e : kEdits) {
            SCOPED_TRACE(std::string(e.what) + (kinematic ? ", kinematic body" : ", no body"));
            z += 1;
            truck.transform().setLocalScale(e.parentScale);
            // The cart's world x stays 3 under any parent scale along x.
            cart.transform().setLocalPosition({3 / e.parentScale.x, 0, z});
            cart.transform().setLocalScale(e.scale);
            box.size = e.size;
            box.center = e.center;
            p.frames(1);
            const auto hit = p.physics().raycast({0, 0, z}, {1, 0, 0}, 10);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->gameObject, &cart);
            EXPECT_NEAR(hit->distance, e.face, 1e-3f);
        }
    }
}

// A controller's shape set by a move between steps (scaled up, then back before the next step) is
// checked again by the step: the body ends up with the shape of the scale it has.
TEST(PhysicsCharacterController, ScaleTakenBackBetweenAMoveAndTheStepReachesTheBody) {
    PhysicsEngine p;
    GameObject& player = p.object("Player", {3, 0, 0});
    auto& cc = player.addComponent<CharacterController>();
    cc.radius = 0.5f;
    cc.height = 2;
    p.frames(1);
    player.transform().setLocalScale({2, 1, 2});
    cc.move({0, 0, 0.5f});  // radius 1 now
    player.transform().setLocalScale({1, 1, 1});
    player.transform().setPosition({3, 0, 1});
    p.frames(1);
    const auto hit = p.physics().raycast({0, 0, 1}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &player);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
}

TEST(PhysicsQueriesApi, EditsOfLongStillCollidersApplyWithinFourSteps) {
    PhysicsEngine p;
    std::vector<GameObject*> walls;
    for (int i = 0; i < 8; ++i) {
        GameObject& w = p.object("Wall", {3, 0, 4.0f * static_cast<float>(i)});
        p.box(w, {0.2f, 2, 2});
        walls.push_back(&w);
    }
    p.frames(60);  // long still: read in turn, a quarter per step
    for (GameObject* w : walls) w->getComponent<BoxCollider>()->isTrigger = true;
    p.frames(4);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(p.physics().raycast({0, 0, 4.0f * static_cast<float>(i)}, {1, 0, 0}, 10)) << i;
    // Moving one applies at the next step.
    walls[0]->getComponent<BoxCollider>()->isTrigger = false;
    p.frames(4);
    walls[0]->transform().setPosition({5, 0, 0});
    p.frames(1);
    auto hit = p.physics().raycast({0, 0, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
}

// A long-still wall moved by a script, each way a script can move one: after the next step a ray finds it
// where it now stands, whichever quarter of the still colliders that step reads in turn.
TEST(PhysicsQueriesApi, ALongStillWallMovedAnyWayIsFoundAfterTheNextStep) {
    enum class How { Itself, Parent, Grandparent, UnderANewParent, ParentUnderANewRoot };
    struct Case {
        const char* what;
        How how;
    };
    const Case kCases[] = {
        {"the wall itself", How::Itself},
        {"its parent", How::Parent},
        {"its parent's parent", How::Grandparent},
        {"the wall put under another object, which then moves", How::UnderANewParent},
        {"its parent put under another root, which then moves", How::ParentUnderANewRoot},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PhysicsEngine p;
        GameObject& root = p.object("Root", {0, 0, 0});
        GameObject& group = p.object("Group", {0, 0, 0}, &root);
        GameObject& shelf = p.object("Shelf", {1, 0, 0});
        GameObject& wall = p.object("Wall", {3, 0, 0}, &group);
        p.box(wall, {0.2f, 2, 2});
        for (int i = 1; i < 8; ++i)
            p.box(p.object("Post", {-3, 0, 4.0f * static_cast<float>(i)}), {0.2f, 2, 2});
        float x = 3;
        for (int k = 0; k < 5; ++k) {
            p.frames(60 + k);  // long still again, so each move falls in another quarter's step
            x += 1;
            switch (c.how) {
                case How::Itself:
                    wall.transform().setPosition({x, 0, 0});
                    break;
                case How::Parent:
                    group.transform().setLocalPosition({x - 3, 0, 0});
                    break;
                case How::Grandparent:
                    root.transform().setLocalPosition({x - 3, 0, 0});
                    break;
                case How::UnderANewParent:
                case How::ParentUnderANewRoot:
                    // The shelf stands at x = 1: under it the wall is at 1 + 3 = 4, which is x the first
                    // time.
                    if (k == 0)
                        (c.how == How::UnderANewParent ? wall : group).setParent(&shelf, false);
                    else
                        shelf.transform().setPosition({x - 3, 0, 0});
                    break;
            }
            p.frames(1);
            const auto hit = p.physics().raycast({0, 0, 0}, {1, 0, 0}, 20);
            ASSERT_TRUE(hit) << "move " << k;
            EXPECT_EQ(hit->gameObject, &wall) << "move " << k;
            EXPECT_NEAR(hit->distance, x - 0.1f, 1e-3f) << "move " << k;
        }
    }
}

// --- rigid bodies --------------------------------------------------------------------------------------

TEST(PhysicsRigidbody, ForceModes) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, mass 2, push of 10 along x
    };
    const Case cases[] = {{ForceMode::VelocityChange, 10},
                          {ForceMode::Impulse, 5},
                          {ForceMode::Acceleration, 10 * 0.02f},
                          {ForceMode::Force, 5 * 0.02f}};
    for (const Case& c : cases) {
        PhysicsEngine p;
        p.physics().setGravity({0, 0, 0});
        GameObject& ball = p.object("Ball", {0, 0, 0});
        ball.addComponent<SphereCollider>();
        auto& rb = ball.addComponent<Rigidbody>();
        rb.mass = 2;
        rb.addForce({10, 0, 0}, c.mode);
        p.frames(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
        EXPECT_NEAR(ball.transform().position().x, c.expectedSpeed * 0.02f, 1e-3f)
            << static_cast<int>(c.mode);
    }
}

TEST(PhysicsRigidbody, GravitySwitchKinematicSwitchAndDrag) {
    PhysicsEngine p;
    GameObject& ball = p.object("Ball", {0, 10, 0});
    ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<Rigidbody>();
    rb.useGravity = false;
    p.frames(25);
    EXPECT_NEAR(ball.transform().position().y, 10, 1e-4f);
    rb.useGravity = true;
    p.frames(50);  // one second of fall
    EXPECT_NEAR(ball.transform().position().y, 10 - 0.5f * 9.81f, 0.3f);
    rb.isKinematic = true;
    p.frames(1);
    const float held = ball.transform().position().y;
    p.frames(20);
    EXPECT_NEAR(ball.transform().position().y, held, 1e-4f);
    // A kinematic body follows its object.
    ball.transform().setPosition({4, 4, 4});
    p.frames(1);
    auto hit = p.physics().raycast({0, 4, 4}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);

    // Drag slows a sliding body in space.
    PhysicsEngine q;
    q.physics().setGravity({0, 0, 0});
    GameObject& puck = q.object("Puck", {0, 0, 0});
    puck.addComponent<SphereCollider>();
    auto& prb = puck.addComponent<Rigidbody>();
    prb.drag = 2;
    prb.setVelocity({5, 0, 0});
    q.frames(50);
    EXPECT_LT(prb.velocity().x, 5 * 0.2f);
    EXPECT_GT(prb.velocity().x, 0.1f);
}

TEST(PhysicsRigidbody, MovePositionOnKinematicBodyPushesDynamicOnes) {
    PhysicsEngine p;
    p.physics().setGravity({0, 0, 0});
    GameObject& paddle = p.object("Paddle", {0, 0, 0});
    p.box(paddle, {0.4f, 2, 2});
    auto& prb = paddle.addComponent<Rigidbody>();
    prb.isKinematic = true;
    GameObject& ball = p.object("Ball", {2, 0, 0});
    ball.addComponent<SphereCollider>();
    ball.addComponent<Rigidbody>();
    for (int i = 1; i <= 40; ++i) {
        prb.movePosition({0.06f * static_cast<float>(i), 0, 0});
        p.frames(1);
    }
    EXPECT_NEAR(paddle.transform().position().x, 2.4f, 1e-3f);
    EXPECT_GT(ball.transform().position().x, 2.6f);
}

// --- character controller -------------------------------------------------------------------------------

// The first-person pattern: a script moves the controller in its physics-step hook.
class Walker : public Script {
  public:
    Vec3 velocity;
    unsigned lastFlags = 0;
    void onPhysicsStep() override {
        auto* cc = gameObject().getComponent<CharacterController>();
        lastFlags = cc->move((velocity + Vec3{0, -5, 0}) * engine().time().fixedDeltaTime);
    }
};

struct Corridor : PhysicsEngine {
    GameObject& floor = object("Floor", {0, -0.5f, 0});
    GameObject& wall = object("Wall", {0, 1.5f, 2});
    GameObject& player = object("Player", {0, 0.01f, 0});
    CharacterController* cc = nullptr;
    Walker* walker = nullptr;
    PhysicsJournal* log = nullptr;
    Corridor() {
        box(floor, {40, 1, 40}).walkable = true;
        box(wall, {20, 3, 1});  // face at z = 1.5
        cc = &player.addComponent<CharacterController>();
        cc->center = {0, 1, 0};  // pivot at the feet
        player.addComponent<Rigidbody>().isKinematic = true;
        walker = &player.addComponent<Walker>();
        log = &player.addComponent<PhysicsJournal>();
    }
};

TEST(PhysicsCharacterController, SlidesAlongAWallAndReportsIt) {
    Corridor c;
    c.walker->velocity = {2, 0, 2};
    c.frames(60);
    const Vec3 p = c.player.transform().position();
    EXPECT_NEAR(p.z, 1.0f, 0.03f);
    EXPECT_GT(p.x, 1.5f);
    EXPECT_NEAR(p.y, 0.0f, 0.03f);
    EXPECT_TRUE(c.cc->isGrounded());
    EXPECT_EQ(c.walker->lastFlags, CollisionFlagsBelow | CollisionFlagsSides);
    // Velocity over the fixed step: the sideways part only.
    EXPECT_NEAR(c.cc->velocity().x, 2.0f, 0.05f);
    EXPECT_NEAR(c.cc->velocity().z, 0.0f, 0.05f);
    EXPECT_GT(c.log->count("hit Wall"), 0);
    EXPECT_GT(c.log->count("hit Floor"), 0);
    bool sawWall = false;
    for (const MoverHit& h : c.log->moverHits) {
        if (h.gameObject != &c.wall) continue;
        sawWall = true;
        EXPECT_EQ(h.controller, c.cc);
        EXPECT_EQ(h.collider, c.wall.getComponent<Collider>());
        EXPECT_NEAR(h.normal.z, -1, 0.02f);
        EXPECT_NEAR(h.point.z, 1.5f, 0.02f);
        EXPECT_GT(h.moveDirection.z, 0.3f);
    }
    EXPECT_TRUE(sawWall);
}

TEST(PhysicsCharacterController, TeleportByScriptAndTriggerSeesIt) {
    Corridor c;
    GameObject& zone = c.object("Ladder", {10, 1, -5});
    c.box(zone, {1, 2, 1}, true);
    auto& zoneLog = zone.addComponent<PhysicsJournal>();
    c.frames(2);
    c.player.transform().setPosition({10, 0.01f, -5});
    c.frames(2);
    EXPECT_EQ(c.log->count("enter Ladder"), 1);
    EXPECT_EQ(zoneLog.count("enter Player"), 1);
    EXPECT_NEAR(c.player.transform().position().x, 10, 1e-3f);
}

TEST(PhysicsCharacterController, MoveOutsideThePhysicsStepUsesFrameTime) {
    Corridor c;
    c.walker->setEnabled(false);
    c.frames(1);
    c.cc->move({0.1f, 0, 0});
    EXPECT_NEAR(c.cc->velocity().x, 0.1f / 0.02f, 1e-3f);  // the last frame was 0.02 s
    c.cc->setEnabled(false);
    EXPECT_EQ(c.cc->move({1, 0, 0}), CollisionFlagsNone);
}

TEST(PhysicsCharacterController, StepsAndSlopesFromFields) {
    Corridor c;
    c.cc->stepOffset = 0.5f;  // picked up at the next move
    GameObject& kerb = c.object("Kerb", {0, 0.2f, -3});
    c.box(kerb, {6, 0.4f, 2});  // 0.4 high, front face at z = -2
    c.walker->velocity = {0, 0, -2};
    c.frames(100);
    EXPECT_NEAR(c.player.transform().position().y, 0.4f, 0.04f);
    EXPECT_LT(c.player.transform().position().z, -2.5f);
}

TEST(PhysicsCharacterController, ASkinWidthEditAloneReachesTheMover) {
    // The same run at the wall, once with a thin skin and once with a thick one set after the mover was
    // made. A move stops a skin short of what it would hit, so at 0.4 m a step the thin skin ends almost
    // touching the wall (z 1 is touching) and the thick one a good way off.
    auto stopAt = [](float skinWidth) {
        Corridor c;
        c.frames(2);
        c.cc->skinWidth = skinWidth;
        c.walker->velocity = {0, 0, 20};
        c.frames(30);
        return c.player.transform().position().z;
    };
    EXPECT_GT(stopAt(0.02f), 0.95f);
    EXPECT_LT(stopAt(0.3f), 0.85f);  // 0.8: the step that would end 0.2 from the wall is not taken
}

// The first-person controller pushes loose bodies with an impulse from its mover's hits.
class Pusher : public Script {
  public:
    void onMoverHit(const MoverHit& hit) override {
        auto* cc = gameObject().getComponent<CharacterController>();
        if (!hit.rigidbody || hit.rigidbody->isKinematic || cc->collisionFlags() == CollisionFlagsBelow)
            return;
        hit.rigidbody->addForceAtPosition(cc->velocity() * 0.1f, hit.point, ForceMode::Impulse);
    }
};

TEST(PhysicsCharacterController, PushesACrateOnlyThroughItsHitCallback) {
    for (bool pushing : {false, true}) {
        Corridor c;
        c.wall.setActive(false);
        GameObject& crate = c.object("MoneyCrate", {0, 0.5f, 2});
        c.box(crate, {1, 1, 1}).friction = 0;  // a crate on skids
        c.floor.getComponent<Collider>()->friction = 0;
        auto& crateBody = crate.addComponent<Rigidbody>();
        crateBody.mass = 1;
        crateBody.drag = 0.5f;
        if (pushing) c.player.addComponent<Pusher>();
        c.walker->velocity = {0, 0, 2};
        c.frames(150);
        const float z = crate.transform().position().z;
        if (pushing) {
            EXPECT_GT(z, 3.0f);
            EXPECT_GT(c.player.transform().position().z, 1.5f);
        } else {
            // The mover itself carries no push: it stops at the crate.
            EXPECT_NEAR(z, 2.0f, 0.02f);
            EXPECT_NEAR(c.player.transform().position().z, 1.0f, 0.03f);
        }
    }
}

// --- 2D areas -------------------------------------------------------------------------------------------

TEST(PhysicsArea2D, EnterAndLeaveOnBothSidesNoLeaveOnRemoval) {
    PhysicsEngine p;
    GameObject& title = p.object("TitleArea", {0, 0, 0});
    auto& area = title.addComponent<Area2D>();
    area.size = {100, 50};
    area.isTrigger = true;
    auto& titleLog = title.addComponent<PhysicsJournal>();
    GameObject& card = p.object("Card", {200, 0, 0});
    card.addComponent<Area2D>().size = {20, 20};
    auto& cardLog = card.addComponent<PhysicsJournal>();
    p.frames(2);
    EXPECT_TRUE(titleLog.lines.empty());
    card.transform().setPosition({55, 10, 0});  // edges overlap by 5
    p.frames(3);
    EXPECT_EQ(titleLog.lines, std::vector<std::string>{"enter2d Card"});
    EXPECT_EQ(cardLog.lines, std::vector<std::string>{"enter2d TitleArea"});
    card.transform().setPosition({70, 10, 0});
    p.frames(1);
    EXPECT_EQ(titleLog.count("leave2d Card"), 1);
    card.transform().setPosition({0, 0, 0});
    p.frames(1);
    card.setActive(false);
    p.frames(2);
    EXPECT_EQ(titleLog.count("enter2d Card"), 2);
    EXPECT_EQ(titleLog.count("leave2d Card"), 1);
}

// --- bad values ----------------------------------------------------------------------------------------

bool logged(Engine& engine, const std::string& part) {
    for (const auto& line : engine.log().lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(PhysicsBadValues, AreLoggedAndLoseNothingElse) {
    Corridor c;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject& broken = c.object("Broken", {3, 0, 0});
    c.box(broken, {nan, 1, 1});
    GameObject& odd = c.object("Odd", {-3, 1, 0});
    odd.addComponent<CapsuleCollider>().direction = 5;
    c.frames(2);
    EXPECT_TRUE(logged(c.engine, "BoxCollider on \"Broken\""));
    EXPECT_TRUE(logged(c.engine, "CapsuleCollider on \"Odd\" has direction 5"));
    EXPECT_FALSE(c.physics().raycast({0, 0.5f, 0}, {1, 0, 0}, 5, kAllLayers, true));  // left out
    ASSERT_TRUE(c.physics().raycast({0, 1, 0}, {-1, 0, 0}, 5));                       // clamped to an axis

    EXPECT_FALSE(c.physics().raycast({nan, 0, 0}, {1, 0, 0}, 5));
    EXPECT_FALSE(c.physics().raycast({0, 1, 0}, {1, nan, 0}, 5));
    EXPECT_TRUE(c.physics().overlapSphere({nan, 0, 0}, 1).empty());

    c.walker->setEnabled(false);
    const Vec3 before = c.player.transform().position();
    EXPECT_EQ(c.cc->move({nan, 0, 0}), CollisionFlagsNone);
    EXPECT_EQ(c.player.transform().position(), before);
    EXPECT_TRUE(logged(c.engine, "not a number ignored"));

    // A wall sized to nonsense later keeps its old size.
    c.wall.getComponent<BoxCollider>()->size = {nan, 3, 1};
    c.wall.transform().setPosition({0, 1.5f, 2});  // touch it so it is read at once
    c.frames(1);
    EXPECT_TRUE(logged(c.engine, "BoxCollider on \"Wall\" got a size that is not a number"));
    EXPECT_TRUE(c.physics().raycast({0, 1, 0}, {0, 0, 1}, 5));
}

// --- static geometry and scene fields ---------------------------------------------------------------------

TEST(PhysicsStaticGeometry, ListsStaticSolidsOnly) {
    Corridor c;
    GameObject& zone = c.object("Zone", {5, 0, 5});
    c.box(zone, {1, 1, 1}, true);
    GameObject& crate = c.object("Crate", {5, 0.5f, 5});
    c.box(crate, {1, 1, 1});
    crate.addComponent<Rigidbody>();
    GameObject& pillar = c.object("Pillar", {-5, 1, 0});
    pillar.addComponent<CapsuleCollider>();
    const StaticGeometry g = c.system->staticGeometry();
    ASSERT_EQ(g.boxes.size(), 2u);  // floor and wall
    EXPECT_TRUE(g.boxes[0].walkable);
    EXPECT_FALSE(g.boxes[1].walkable);
    EXPECT_EQ(g.boxes[0].halfExtents, (Vec3{20, 0.5f, 20}));
    EXPECT_EQ(g.triangles.size(), 12u);  // the pillar's hull
}

TEST(PhysicsRegistration, EveryComponentsFieldsAreSettableByName) {
    Engine engine;
    registerPhysicsTypes(engine.registry());
    const std::pair<const char*, std::vector<const char*>> expected[] = {
        {"BoxCollider", {"isTrigger", "center", "walkable", "friction", "bounciness", "size"}},
        {"SphereCollider", {"isTrigger", "center", "walkable", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"CharacterController", {"center", "radius", "height", "stepOffset", "slopeLimit", "skinWidth"}},
        {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic"}},
        {"Area2D", {"size", "offset", "isTrigger"}},
    };
    for (const auto& [type, fields] : expected) {
        const ClassInfo* info = engine.registry().find(type);
        ASSERT_NE(info, nullptr) << type;
        for (const char* f : fields) EXPECT_NE(info->field(f), nullptr) << type << "." << f;
        EXPECT_NE(engine.registry().create(type), nullptr) << type;
    }
}

}  // namespace
}  // namespace hp::testing
