// Shared pieces of the animation tests: clips and controllers written as JSON, a script that records
// the operations animation events call, and a world with the animation system in it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/clip_json.h"
#include "platform/animation/controller_json.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace hp::animation_test {

// A parse fault is recorded as a non-fatal failure and the clip is returned anyway, so the calling
// test goes on. Text that is not JSON at all makes json::parse throw.
inline AnimationClip clipFromJson(const std::string& text) {
    JsonFaults faults;
    AnimationClip clip;
    bool ok = parseAnimationClip(nlohmann::json::parse(text), clip, faults);
    EXPECT_TRUE(ok) << describeFaults(faults);
    return clip;
}

// Filled while still mutable, then handed out as pointer to const, so holders can share it but not
// change it.
inline std::shared_ptr<const AnimatorController> controllerFromJson(const std::string& text) {
    JsonFaults faults;
    auto c = std::make_shared<AnimatorController>();
    bool ok = parseAnimatorController(nlohmann::json::parse(text), *c, faults);
    EXPECT_TRUE(ok) << describeFaults(faults);
    return c;
}

// Records every call an animation event makes.
struct EventRecorder : Script {
    std::vector<std::string> calls;  // "Release", "Say:hello", "Count:3"...
    // Negative until Release has run; the other operations do not touch it.
    double lastCallTime = -1;
    // Lies far outside any angle, so it shows that Release has not run or found no child "Arm".
    float armPitchAtRelease = -1000;  // the pitch of the child "Arm" as Release saw it
    bool stopAnimationOnRelease = false;

    void Release() {
        calls.push_back("Release");
        lastCallTime = engine().time().time;
        if (const GameObject* arm = gameObject().findChild("Arm"))
            armPitchAtRelease = arm->transform().localRotation().eulerAngles().x;
        // Stops the animation from inside its own event, which lets a test check that playback
        // copes with that.
        if (stopAnimationOnRelease) {
            if (auto* a = gameObject().getComponent<Animation>()) a->stop();
        }
    }
    void Mark() { calls.push_back("Mark"); }
    void Say(std::string s) { calls.push_back("Say:" + s); }
    void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
    void Flag(bool b) { calls.push_back(std::string("Flag:") + (b ? "true" : "false")); }

    // Matches the whole string with its argument, so count("Say") does not find "Say:hello".
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }

    static void reflect(ClassBuilder<EventRecorder>& c) {
        c.op("Release", &EventRecorder::Release)
            .op("Mark", &EventRecorder::Mark)
            .op("Say", &EventRecorder::Say)
            .op("Count", &EventRecorder::Count)
            .op("Flag", &EventRecorder::Flag);
    }
};

// A new engine for every test, with the animation system as the one system added here. Fixtures
// that override SetUp must call this one first.
struct AnimationWorld : ::testing::Test {
    Engine engine;
    AnimationSystem* system = nullptr;

    void SetUp() override {
        registerAnimationTypes(engine.registry());
        engine.registry().add<EventRecorder>("EventRecorder");
        // The engine owns the system; the pointer is valid as long as the engine member lives.
        system = &engine.addSystem(std::make_unique<AnimationSystem>());
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }

    static float yaw(const GameObject& o) { return o.transform().localRotation().eulerAngles().y; }
    static float pitch(const GameObject& o) { return o.transform().localRotation().eulerAngles().x; }
};

}  // namespace hp::animation_test
