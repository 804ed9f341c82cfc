// Throwing: the throw areas that unlock the button, aiming while it is held, the "Fire" clip whose
// release event launches a copy of the throwable, the push toward the aim point, and the copy's
// collider that stays off for its first 0.1 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "action_scene.h"
#include "level/ui_controller.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_button.h"
#include "player/throw_button_script.h"
#include "player/throwing_script.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

const char* kArmPath = "Player/CamHolder/Camera/ThrowAnimation";

json fireClip() {
    return {
        {"name", "Fire"},
        {"length", 0.7},
        {"tracks",
         {{{"path", ""},
           {"property", "rotation"},
           {"keys",
            {{0, v3({0, 0, 0})}, {0.25, v3({-45, 0, 10})}, {0.4, v3({35, 0, -5})}, {0.7, v3({0, 0, 0})}}}}}},
        {"events", {{{"time", 0.38}, {"op", "Throw"}}}}};
}

json arm(float force) {
    std::string base = kArmPath;
    return {{"components",
             {{{"type", "Animation"}, {"playAutomatically", false}, {"clips", {fireClip()}}},
              {{"type", "ThrowingScript"},
               {"aimImage", "ThrowHud/Aim"},
               {"objectInHand", base + "/Hand"},
               {"throwObjectPrefab", "StoneTemplate"},
               {"objectStartPosition", base + "/Start"},
               {"objectTargetPosition", base + "/Target"},
               {"throwForce", force}}}},
            {"children",
             {{{"name", "Hand"}},
              {{"name", "Start"}, {"position", v3({0, 0, 0.5f})}},
              {{"name", "Target"}, {"position", v3({0, 0, 1.5f})}}}}};
}

json throwHud() {
    auto pad = [](const std::string& name, int kind, bool active) {
        return json{
            {"name", name},
            {"active", active},
            {"components",
             {{{"type", "RectTransform"}}, {{"type", "UiImage"}}, {{"type", "TouchPad"}, {"kind", kind}}}}};
    };
    return {{"name", "ThrowHud"},
            {"components", {{{"type", "Canvas"}}}},
            {"children",
             {pad("LookPad", 1, true),
              pad("AimPad", 2, false),
              {{"name", "Aim"},
               {"active", false},
               {"components", {{{"type", "RectTransform"}}, {{"type", "UiImage"}}}}},
              {{"name", "ThrowButton"},
               {"components",
                {{{"type", "RectTransform"}},
                 {{"type", "UiImage"}},
                 {{"type", "UiButton"},
                  {"interactable", false},
                  {"onPointerDown", {{{"target", "ThrowHud/ThrowButton"}, {"op", "OnThrowButtonDown"}}}},
                  {"onPointerUp", {{{"target", "ThrowHud/ThrowButton"}, {"op", "OnThrowButtonUp"}}}}},
                 {{"type", "ThrowButtonScript"},
                  {"normalAxis", "ThrowHud/LookPad"},
                  {"MouseAxis", "ThrowHud/AimPad"}}}}}}}};
}

json stoneTemplate() {
    return {{"name", "StoneTemplate"},
            {"active", false},
            {"layer", "Throwable"},
            {"components",
             {{{"type", "SphereCollider"}, {"radius", 0.08}, {"enabled", false}},
              {{"type", "Rigidbody"}, {"useGravity", false}},
              {{"type", "ThrowableObjectScript"}},
              {{"type", "AudioSource"}, {"playOnAwake", false}}}}};
}

json throwArea() {
    return {{"name", "ThrowArea"},
            {"position", v3({0, 1, 10})},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", v3({4, 3, 4})}},
              {{"type", "MakeThrowInteractable"}, {"throwButton", "ThrowHud/ThrowButton"}}}}};
}

struct Throwing : ActionFixture {
    explicit Throwing(float force = 10, const json& extra = json::array()) {
        json objects = json::array({throwHud(), stoneTemplate(), throwArea()});
        for (auto& o : extra) objects.push_back(o);
        load(actionScene(objects, json::object(), json::array(), arm(force)));
    }
    UiButton& button() { return *object("ThrowHud/ThrowButton").getComponent<UiButton>(); }
    ThrowButtonScript& script() { return *object("ThrowHud/ThrowButton").getComponent<ThrowButtonScript>(); }
    ThrowingScript& thrower() { return *object(kArmPath).getComponent<ThrowingScript>(); }
    TouchPad& lookPad() { return *object("ThrowHud/LookPad").getComponent<TouchPad>(); }
    void enterArea() {
        putPlayer({0, 1, 10});
        seconds(0.1f);
    }
    void leaveArea() {
        putPlayer({0, 1, 0});
        seconds(0.1f);
    }
    // The copies in flight (clones of the template, active).
    std::vector<GameObject*> stones() {
        std::vector<GameObject*> out;
        for (auto* r : engine().rootObjects())
            if (r->name().find("StoneTemplate") != std::string::npos && r->activeSelf()) out.push_back(r);
        return out;
    }
};

TEST(Throwing, OutsideEveryAreaTheButtonDoesNothing) {
    Throwing f;
    EXPECT_FALSE(f.button().interactable);
    f.script().OnThrowButtonDown();
    EXPECT_FALSE(ThrowButtonScript::isAiming);
    EXPECT_FALSE(f.object("ThrowHud/AimPad").activeSelf());
    EXPECT_FALSE(f.object("ThrowHud/Aim").activeSelf());
    f.script().OnThrowButtonUp();
    f.seconds(1.0f);
    EXPECT_FALSE(f.thrower().isThrowing);
    EXPECT_TRUE(f.stones().empty());
}

TEST(Throwing, TheAreaUnlocksTheButtonAndLeavingLocksItAgain) {
    Throwing f;
    f.enterArea();
    EXPECT_TRUE(f.button().interactable);
    EXPECT_EQ(f.logCount("Entered throw area"), 1);
    f.leaveArea();
    EXPECT_FALSE(f.button().interactable);
    EXPECT_EQ(f.logCount("Exitted throw area"), 1);
}

TEST(Throwing, HoldingAimsAndReleasingThrowsThroughTheFireClip) {
    Throwing f;
    f.enterArea();
    f.script().OnThrowButtonDown();
    EXPECT_TRUE(ThrowButtonScript::isAiming);
    EXPECT_TRUE(f.object("ThrowHud/Aim").activeSelf());
    EXPECT_TRUE(f.object("ThrowHud/AimPad").activeSelf());
    EXPECT_FALSE(f.object("ThrowHud/LookPad").activeSelf());
    EXPECT_FALSE(f.lookPad().disableAll);  // cleared again through the same controller
    f.script().OnThrowButtonUp();
    EXPECT_FALSE(ThrowButtonScript::isAiming);
    EXPECT_TRUE(f.thrower().isThrowing);
    EXPECT_TRUE(f.object("ThrowHud/LookPad").activeSelf());
    EXPECT_FALSE(f.object("ThrowHud/AimPad").activeSelf());
    f.frames(1);
    EXPECT_FALSE(f.thrower().isThrowing);
    EXPECT_TRUE(f.stones().empty());  // the release comes 0.38 s into the clip
    f.seconds(0.45f);
    ASSERT_EQ(f.stones().size(), 1u);
    EXPECT_FALSE(f.object("ThrowHud/Aim").activeSelf());
    EXPECT_FALSE(f.object(std::string(kArmPath) + "/Hand").activeSelf());
    f.seconds(1.2f);
    EXPECT_TRUE(f.object(std::string(kArmPath) + "/Hand").activeSelf());
}

TEST(Throwing, ReleasingAfterLeavingTheAreaLeavesAimingOn) {
    Throwing f;
    f.enterArea();
    f.script().OnThrowButtonDown();
    f.leaveArea();
    f.script().OnThrowButtonUp();
    EXPECT_TRUE(ThrowButtonScript::isAiming);
    EXPECT_TRUE(f.object("ThrowHud/AimPad").activeSelf());
    f.seconds(1.0f);
    EXPECT_TRUE(f.stones().empty());
}

TEST(Throwing, TheForceIsThrowForceTimesTheAimOffset) {
    Throwing f(10);
    f.thrower().Throw();
    auto stones = f.stones();
    ASSERT_EQ(stones.size(), 1u);
    f.seconds(0.1f);
    // 10 units of force on a 1 kg stone for one 0.02 s step: 0.2 units per second along the aim.
    const Vec3 v = stones[0]->getComponent<Rigidbody>()->velocity();
    const Vec3 aim = f.object(kArmPath).transform().forward();
    EXPECT_NEAR(dot(v, aim), 0.2f, 1e-3f);
    EXPECT_NEAR((v - aim * dot(v, aim)).length(), 0.0f, 1e-3f);
}

TEST(Throwing, TheCopyPassesThroughEverythingForItsFirstTenthOfASecond) {
    // A thin wall half a unit past the launch point; the stone crosses it in about 0.05 s.
    json wall = {{"name", "Wall"}, {"components", {{{"type", "BoxCollider"}, {"size", v3({3, 3, 0.1f})}}}}};
    Throwing f(500, json::array({wall}));
    GameObject& arm = f.object(kArmPath);
    const Vec3 start = arm.findChild("Start")->transform().position();
    f.object("Wall").transform().setPosition(start + arm.transform().forward() * 0.5f);
    f.thrower().Throw();
    GameObject* stone = f.stones().at(0);
    auto* collider = stone->getComponent<Collider>();
    EXPECT_FALSE(collider->enabled());
    f.seconds(0.085f);
    EXPECT_FALSE(collider->enabled());
    f.seconds(0.03f);
    EXPECT_TRUE(collider->enabled());
    const float travelled = dot(stone->transform().position() - start, arm.transform().forward());
    EXPECT_GT(travelled, 0.6f);  // beyond the wall
    EXPECT_EQ(f.soundCount("Audio/StoneHit"), 0);
}

// Hold T (or the middle button, or a gamepad trigger: the virtual button "Throw") works as the HUD's
// throw button: nothing outside a throw area; inside, holding aims and letting go throws.
TEST(Throwing, TheThrowKeyAimsWhileHeldAndThrowsOnRelease) {
    Throwing f;
    Input& in = f.engine().input();
    in.pressButton("Throw");
    f.frames(1);
    EXPECT_FALSE(ThrowButtonScript::isAiming);
    in.releaseButton("Throw");
    f.frames(1);

    f.enterArea();
    in.pressButton("Throw");
    f.frames(1);
    EXPECT_TRUE(ThrowButtonScript::isAiming);
    EXPECT_TRUE(f.object("ThrowHud/Aim").activeSelf());
    EXPECT_TRUE(f.object("ThrowHud/AimPad").activeSelf());
    f.frames(10);
    EXPECT_TRUE(ThrowButtonScript::isAiming);  // held: still aiming
    in.releaseButton("Throw");
    f.frames(1);
    EXPECT_FALSE(ThrowButtonScript::isAiming);
    f.seconds(0.5f);
    EXPECT_EQ(f.stones().size(), 1u);
}

// Nothing done under the pause panel acts after it: a throw held into the pause and let go there, by
// the key or the HUD's button, ends the aim and throws nothing, then or on resuming.
TEST(Throwing, LettingGoUnderThePausePanelThrowsNothing) {
    struct Case {
        const char* how;
        bool key;
    };
    for (const Case c : {Case{"key", true}, Case{"button", false}}) {
        Throwing f;
        Input& in = f.engine().input();
        auto& ui = f.component<UIController>("UIController");
        f.enterArea();
        if (c.key)
            in.pressButton("Throw");
        else
            f.script().OnThrowButtonDown();
        f.frames(1);
        ASSERT_TRUE(ThrowButtonScript::isAiming) << c.how;
        ui.PauseGame();
        f.frames(1);
        if (c.key)
            in.releaseButton("Throw");
        else
            f.script().OnThrowButtonUp();
        f.frames(3);
        EXPECT_FALSE(ThrowButtonScript::isAiming) << c.how;
        EXPECT_FALSE(f.thrower().isThrowing) << c.how;
        EXPECT_FALSE(f.object("ThrowHud/Aim").activeSelf()) << c.how;
        EXPECT_TRUE(f.object("ThrowHud/LookPad").activeSelf()) << c.how;
        ui.ResumeGame();
        f.seconds(1.5f);
        EXPECT_TRUE(f.stones().empty()) << c.how << ": thrown on resuming";
        // The next throw after the pause is a throw as before.
        in.pressButton("Throw");
        f.frames(1);
        in.releaseButton("Throw");
        f.seconds(0.5f);
        EXPECT_EQ(f.stones().size(), 1u) << c.how;
    }
}

// Where a point lies from a flight's polyline.
float distanceToPath(const std::vector<Vec3>& path, Vec3 p) {
    float best = 1e9f;
    for (size_t i = 1; i < path.size(); ++i) {
        const Vec3 a = path[i - 1];
        const Vec3 ab = path[i] - a;
        const float len2 = dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, (a + ab * t - p).length());
    }
    return best;
}

// A stone flies the same arc at 30, 60 and 144 frames per second: the hand lets go where the Fire clip
// has it at the release event (not where the frame ended), and the copy is carried along the exact arc
// until the physics takes it. Each flight is traced frame by frame; every point of the 30 and 144 fps
// flights lies on the 60 fps one.
TEST(Throwing, AStoneFliesTheSameArcAtEveryFrameRate) {
    std::vector<std::vector<Vec3>> flights;
    for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 144}) {
        Throwing f(400);  // 8 m/s for the template's 1 kg
        f.object("StoneTemplate").getComponent<Rigidbody>()->useGravity = true;
        f.enterArea();
        f.thrower().SetThrowButton(true);
        std::vector<Vec3> flight;
        // Short of the floor, and the others within the first's arc.
        const float flown = flights.empty() ? 0.25f : 0.2f;
        for (int n = 0; n < 2000 && static_cast<float>(flight.size()) * dt < flown; ++n) {
            f.frames(1, dt);
            if (auto stones = f.stones(); !stones.empty())
                flight.push_back(stones[0]->transform().position());
        }
        ASSERT_GT(flight.size(), 5u) << dt;
        flights.push_back(flight);
    }
    EXPECT_GT((flights[0].back() - flights[0].front()).length(), 1.2f);  // it did fly
    for (size_t i = 1; i < flights.size(); ++i)
        for (const Vec3& p : flights[i]) EXPECT_LT(distanceToPath(flights[0], p), 0.01f) << "flight " << i;
}

// The shipped player rig's arm throws: its Fire clip calls Throw, and the stone leaves along the view
// fast enough to reach a camera across a room.
TEST(Throwing, TheShippedRigsArmThrowsAStone) {
    GameFixture f;
    f.loadScene("Level1");
    f.frames(1);
    GameObject& arm = f.object("PlayerStart/Player/CamHolder/Camera/ThrowAnimation");
    auto* thrower = arm.getComponent<ThrowingScript>();
    ASSERT_NE(thrower, nullptr);
    ASSERT_NE(thrower->throwObjectPrefab.get(), nullptr);
    thrower->SetThrowButton(true);
    f.seconds(0.5f);
    GameObject* stone = nullptr;
    for (auto* r : f.engine().rootObjects())
        if (r->name().find("StoneTemplate") != std::string::npos && r->activeSelf()) stone = r;
    ASSERT_NE(stone, nullptr);
    const Vec3 v = stone->getComponent<Rigidbody>()->velocity();
    EXPECT_GT(dot(v, arm.transform().forward()), 5.0f);
}

// The swing passes level at the release, so the stone leaves where the player looks (a little up, from
// the arm's Start toward its Target), not toward the floor a few metres ahead.
TEST(Throwing, TheShippedRigsThrowLeavesAlongTheView) {
    GameFixture f;
    f.loadScene("Level1");
    f.frames(1);
    GameObject& arm = f.object("PlayerStart/Player/CamHolder/Camera/ThrowAnimation");
    GameObject& camera = f.object("PlayerStart/Player/CamHolder/Camera");
    auto* thrower = arm.getComponent<ThrowingScript>();
    ASSERT_NE(thrower, nullptr);
    thrower->SetThrowButton(true);
    GameObject* stone = nullptr;
    for (int i = 0; i < 120 && !stone; ++i) {
        f.frames(1);
        for (auto* r : f.engine().rootObjects())
            if (r->name().find("StoneTemplate") != std::string::npos && r->activeSelf()) stone = r;
    }
    ASSERT_NE(stone, nullptr);
    f.frames(1);
    const Vec3 v = stone->getComponent<Rigidbody>()->velocity().normalized();
    const Vec3 forward = camera.transform().forward();
    EXPECT_GT(dot(v, forward), std::cos(12.0f * 3.14159265f / 180.0f)) << "the throw leaves off the view";
    EXPECT_GT(v.y, forward.y) << "the throw leaves a little above the line of sight";
}

}  // namespace
}  // namespace hp::test
