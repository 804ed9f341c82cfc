// Pushing crates by walking into them: a crate as heavy as the school's money crates moves when met
// head-on, the same distance at any frame rate, and farther at a run than at a walk.
#include <cmath>

#include "player_course.h"

namespace hp::test {
namespace {

using nlohmann::json;

// A money crate of the school (0.8 m, 0.5 kg, a grippy bottom, damped spin) on the course's concrete,
// 8 m short of the inner wall; the player stands 2 m behind it, facing it.
constexpr float kCrateStartZ = -14;
constexpr float kPlayerStartZ = -16;

class Pushing : public PlayerCourse {
  protected:
    void SetUp() override {
        load([](nlohmann::json& scene) {
            for (auto& o : scene["objects"]) {
                if (o.value("name", "") != "Crate") continue;
                o["position"] = json::array({-10, 0.4, kCrateStartZ});
                o["scale"] = json::array({0.8, 0.8, 0.8});
                for (auto& c : o["components"]) {
                    if (c["type"] == "BoxCollider") c["friction"] = 0.4;
                    if (c["type"] == "Rigidbody") {
                        c["mass"] = 0.5;
                        c["angularDrag"] = 2;
                    }
                }
            }
        });
    }

    GameObject& crate() { return game.object("Crate"); }

    // Walks (or runs) north into the crate for `seconds` at frames of `dt`, from `back` farther than the
    // usual start; returns how far the crate went.
    float push(float seconds, float dt, bool run, float back = 0) {
        teleport({-10, 0.92f, kPlayerStartZ - back}, 0);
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

TEST_F(Pushing, WalkingOrRunningHeadOnIntoAHeavyCrateMovesIt) {
    // Wherever the last free step happens to end short of the crate: a touch that comes at the end of a
    // long free step or of a short one pushes alike.
    for (const float back : {0.0f, 0.03f, 0.06f, 0.12f, 0.35f}) {
        for (const bool run : {false, true}) {
            SetUp();
            const float moved = push(0.6f, 1.0f / 60, run, back);
            EXPECT_GT(moved, 2.0f) << "from " << back << " m farther, run " << run;
            // Straight ahead: the crate went north, not off to a side.
            EXPECT_NEAR(crate().transform().position().x, -10, 0.3f) << "from " << back << ", run " << run;
        }
    }
}

TEST_F(Pushing, TheCrateTravelsAboutAsFarAtAnyFrameRate) {
    struct Case {
        float fps;
        bool run;
    };
    const Case cases[] = {{30, false}, {60, false}, {144, false}, {30, true}, {60, true}, {144, true}};
    float reference[2] = {0, 0};
    for (const Case& c : cases) {
        SetUp();
        const float moved = push(0.6f, 1.0f / c.fps, c.run);
        float& ref = reference[c.run ? 1 : 0];
        if (ref == 0) ref = moved;
        EXPECT_GT(moved, 1.0f) << c.fps << " fps, run " << c.run;
        EXPECT_NEAR(moved, ref, 0.15f * ref) << c.fps << " fps, run " << c.run;
    }
}

TEST_F(Pushing, RunningPushesHarderThanWalking) {
    const float walked = push(0.6f, 1.0f / 60, false);
    SetUp();
    const float ran = push(0.6f, 1.0f / 60, true);
    EXPECT_GT(ran, walked * 1.5f) << "walk " << walked << ", run " << ran;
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
