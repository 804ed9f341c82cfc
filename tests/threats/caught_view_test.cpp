// The caught view is the catcher's own camera: it must look at the caught player, not at the catcher.
// For every character and camera that can catch, in every pose its animator can show (each state, sampled
// through its clip), no part of its own model may reach into the first metre and a half of what the
// caught camera sees, nor cut its near plane. The floor marker of the sight volume is meant to be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/controller.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "threat_scene.h"
#include "threats/detention_teacher.h"
#include "threats/player_detected.h"

namespace hp::test {
namespace {

constexpr float kViewDepth = 1.5f;    // metres in front of the camera that must be clear
constexpr float kAspect = 16.0f / 9;  // the widest screen the game is played on

bool underMarker(const GameObject& part, const GameObject& root) {
    for (const GameObject* o = &part; o && o != &root; o = o->parent())
        if (o->name() == "SightColliderVisible") return true;
    return false;
}

bool inView(const Camera& camera, Vec3 local) {
    if (local.z < camera.nearClipPlane || local.z > kViewDepth) return false;
    const float halfH = local.z * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180);
    return std::abs(local.y) <= halfH && std::abs(local.x) <= halfH * kAspect;
}

// What of `part` the camera sees within `kViewDepth` or cuts with its near plane, as a text for the
// failure message ("" if nothing). The part is its unit box, sampled through its volume.
std::string intrusion(const Camera& camera, const GameObject& part) {
    const Transform& eye = camera.gameObject().transform();
    const Transform& box = part.transform();
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j)
            for (int k = 0; k <= kSteps; ++k) {
                const Vec3 p{static_cast<float>(i) / kSteps - 0.5f, static_cast<float>(j) / kSteps - 0.5f,
                             static_cast<float>(k) / kSteps - 0.5f};
                const Vec3 seen = eye.inverseTransformPoint(box.transformPoint(p));
                if (inView(camera, seen))
                    return part.name() + " in view " + std::to_string(seen.z) + " m ahead";
            }
    const float halfH = camera.nearClipPlane * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180);
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const Vec3 onNear{(2.0f * i / kSteps - 1) * halfH * kAspect, (2.0f * j / kSteps - 1) * halfH,
                              camera.nearClipPlane};
            const Vec3 p = box.inverseTransformPoint(eye.transformPoint(onNear));
            if (std::abs(p.x) <= 0.5f && std::abs(p.y) <= 0.5f && std::abs(p.z) <= 0.5f)
                return part.name() + " across the near plane";
        }
    return "";
}

struct Catcher {
    const char* prefab;
    const char* animated;  // the object with the animator, under the instance
};

void PrintTo(const Catcher& c, std::ostream* out) {
    *out << c.prefab;
}

class CaughtView : public ::testing::TestWithParam<Catcher> {};

TEST_P(CaughtView, NoPoseOfTheCatcherFillsItsOwnCaughtCamera) {
    const Catcher& c = GetParam();
    ThreatFixture f;
    f.load(threatScene(
        json::array({json{{"prefab", c.prefab}, {"name", "Catcher"}, {"position", vec({0, 0, 5})}}})));
    f.frames(2);
    GameObject& root = f.object("Catcher");
    Camera* camera = root.getComponentInChildren<Camera>(true);
    ASSERT_NE(camera, nullptr) << c.prefab;
    Animator& animator = f.animator(std::string("Catcher") + (*c.animated ? "/" : "") + c.animated);
    ASSERT_NE(animator.runtimeController(), nullptr) << c.prefab;
    // The same controller without its transitions, so that each state holds while it is looked at.
    auto held = std::make_shared<AnimatorController>(*animator.runtimeController());
    for (AnimatorLayer& layer : held->layers) {
        layer.anyState.clear();
        for (AnimatorState& state : layer.states) state.transitions.clear();
    }
    animator.setController(held);
    for (const AnimatorState& state : held->layers.at(0).states) {
        for (float t : {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}) {
            ASSERT_TRUE(animator.play(state.name, 0, t));
            animator.advance(0);
            for (Renderer* r : root.getComponentsInChildren<Renderer>()) {
                if (!r->enabled() || underMarker(r->gameObject(), root)) continue;
                const std::string seen = intrusion(*camera, r->gameObject());
                EXPECT_EQ(seen, "") << c.prefab << " in " << state.name << " at " << t;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCatcher, CaughtView,
                         ::testing::Values(Catcher{"Teacher", ""}, Catcher{"Guard", ""},
                                           Catcher{"DetentionTeacher", ""}, Catcher{"RustyBrother", ""},
                                           Catcher{"ShowerPerson", ""},
                                           Catcher{"SecurityCamera", "Pivot/Body"}),
                         [](const auto& info) { return std::string(info.param.prefab); });

// The levels also build catchers of their own around the prefabs (a camera on a sweeping mount with its
// own sight volume and caught camera): each sight volume's caught camera, as the caught switch finds it,
// sees nothing of its own threat as the level starts.
class CaughtViewInLevel : public ::testing::TestWithParam<int> {};

TEST_P(CaughtViewInLevel, EverySightVolumesCameraIsClearOfItsThreat) {
    GameFixture f;
    f.loadScene("Level" + std::to_string(GetParam()));
    f.frames(2);
    std::vector<GameObject*> threats;
    for (auto* d : f.engine().findComponents<PlayerDetected>(true))
        threats.push_back(d->gameObject().parent());
    for (auto* d : f.engine().findComponents<PlayerDetectedDetention>(true))
        threats.push_back(d->gameObject().parent());
    EXPECT_FALSE(threats.empty());
    for (GameObject* root : threats) {
        ASSERT_NE(root, nullptr);
        if (!root->activeInHierarchy()) continue;  // a camera whose sight the level leaves off
        Camera* camera = root->getComponentInChildren<Camera>();
        ASSERT_NE(camera, nullptr) << root->name() << " has no caught camera";
        for (Renderer* r : root->getComponentsInChildren<Renderer>()) {
            if (!r->enabled() || underMarker(r->gameObject(), *root)) continue;
            EXPECT_EQ(intrusion(*camera, r->gameObject()), "")
                << "Level" << GetParam() << " " << root->name();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CaughtViewInLevel, ::testing::Range(1, 11));

}  // namespace
}  // namespace hp::test
