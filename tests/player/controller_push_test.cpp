// Pushing crates by walking into them: a crate moves when met head-on, light or heavy, the same
// distance at any frame rate, farther at a run than at a walk, and straight on where it is walked into.
#include <cmath>

#include "player_course.h"

namespace hp::test {
namespace {

using nlohmann::json;

// A crate of the school (0.8 m, a grippy bottom, damped spin) on the course's concrete, 8 m short of the
// inner wall; the player stands 2 m behind it, facing it. The school's cardboard boxes weigh 0.5 kg,
// its money crates 4.9 kg.
constexpr float kCrateStartZ = -14;
constexpr float kPlayerStartZ = -16;
constexpr float kLight = 0.5f;
constexpr float kHeavy = 4.9f;

class Pushing : public PlayerCourse {
  protected:
    void SetUp() override { loadCrate(kLight); }

    void loadCrate(float mass) {
        load([mass](json& scene) {
            for (auto& o : scene["objects"]) {
                if (o.value("name", "") != "Crate") continue;
                o["position"] = json::array({-10, 0.4, kCrateStartZ});
                o["scale"] = json::array({0.8, 0.8, 0.8});
                for (auto& c : o["components"]) {
                    if (c["type"] == "BoxCollider") c["friction"] = 0.4;
                    if (c["type"] == "Rigidbody") {
                        c["mass"] = mass;
                        c["angularDrag"] = 2;
                    }
                }
            }
        });
    }

    GameObject& crate() { return game.object("Crate"); }

    // Walks (or runs) north into the crate for `seconds` at frames of `dt`, from `back` farther than the
    // usual start and `side` metres east of the crate's middle; returns how far the crate went.
    float push(float seconds, float dt, bool run, float back = 0, float side = 0) {
        teleport({-10 + side, 0.92f, kPlayerStartZ - back}, 0);
        game.frames(5, dt);
        const float z0 = crate().transform().position().z;
        if (run) fpc->SetRunButton(true);
        hold("Vertical", 1);
        game.seconds(seconds, dt);
        release("Vertical");
        fpc->SetRunButton(false);
        // Let it come to rest: what counts is where the push leaves it.
        game.seconds(1, dt);
        return crate().transform().position().z - z0;
    }
};

struct PushCase {
    float mass;
    bool run;
    float seconds;  // of walking or running, the first 0.15 to 0.3 s of it up to the crate
    float atLeast;  // metres the crate goes
};

// A light crate shoots off; a heavy one crawls at a walk and goes at a run.
const PushCase kPushes[] = {
    {kLight, false, 0.6f, 2.0f},
    {kLight, true, 0.6f, 2.0f},
    {kHeavy, false, 1.5f, 0.1f},
    {kHeavy, true, 1.5f, 3.0f},
};

TEST_F(Pushing, WalkingOrRunningHeadOnIntoACrateMovesIt) {
    // Wherever the last free step happens to end short of the crate: a touch that comes at the end of a
    // long free step or of a short one pushes alike.
    for (const PushCase& c : kPushes) {
        for (const float back : {0.0f, 0.03f, 0.06f, 0.12f, 0.35f}) {
            loadCrate(c.mass);
            const float moved = push(c.seconds, 1.0f / 60, c.run, back);
            EXPECT_GT(moved, c.atLeast) << c.mass << " kg from " << back << " m farther, run " << c.run;
            // Straight ahead: the crate went north, not off to a side.
            EXPECT_NEAR(crate().transform().position().x, -10, 0.3f) << c.mass << " kg, run " << c.run;
        }
    }
}

TEST_F(Pushing, TheCrateTravelsAboutAsFarAtAnyFrameRate) {
    for (const PushCase& c : kPushes) {
        float reference = 0;
        for (const float fps : {60.0f, 30.0f, 144.0f}) {
            loadCrate(c.mass);
            const float moved = push(c.seconds, 1.0f / fps, c.run);
            if (reference == 0) reference = moved;
            EXPECT_NEAR(moved, reference, 0.1f * reference)
                << c.mass << " kg at " << fps << " fps, run " << c.run;
        }
    }
}

TEST_F(Pushing, RunningPushesAHeavyCrateFarHarderThanWalking) {
    loadCrate(kHeavy);
    const float walked = push(1.5f, 1.0f / 60, false);
    loadCrate(kHeavy);
    const float ran = push(1.5f, 1.0f / 60, true);
    EXPECT_GT(ran, walked * 3) << "walk " << walked << ", run " << ran;
}

TEST_F(Pushing, ACrateWalkedIntoOffItsMiddleGoesStraightOn) {
    // A third of its width off the middle: the crate neither turns nor lets the player slide off it.
    for (const float mass : {kLight, kHeavy}) {
        loadCrate(mass);
        const float moved = push(2, 1.0f / 60, false, 0, 0.25f);
        EXPECT_GT(moved, 0.25f) << mass;
        const Vec3 f = crate().transform().forward();
        EXPECT_LT(std::fabs(std::atan2(f.x, f.z)) * kRadToDeg, 3) << mass;
        EXPECT_NEAR(crate().transform().position().x, -10, 0.1f) << mass;
    }
}

TEST_F(Pushing, TheCrateStopsAtTheWall) {
    push(4, 1.0f / 60, true);
    // The inner wall's south face is at z -5.25: the crate rests against it, in one piece and upright.
    const Vec3 p = crate().transform().position();
    EXPECT_NEAR(p.z, -5.25f - 0.4f, 0.15f);
    EXPECT_NEAR(p.y, 0.4f, 0.05f);
}

}  // namespace
}  // namespace hp::test
