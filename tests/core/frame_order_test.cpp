// The order of one frame is part of the engine's contract: the enemy patrol relies on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace {
using namespace hp;

// Shared by the recorders below, and set only while a FrameOrder test runs. Recorder checks it for
// null; the sequence and system recorders write through it directly, so they must run only while
// it is set.
std::vector<std::string>* journal = nullptr;

class Recorder : public Script {
  public:
    explicit Recorder(std::string l) : label(std::move(l)) {}
    std::string label;
    void note(const char* hook) {
        if (journal) journal->push_back(label + hook);
    }
    void onCreate() override { note(".create"); }
    void onEnable() override { note(".enable"); }
    void onStart() override { note(".start"); }
    void onPhysicsStep() override { note(".physics"); }
    void onUpdate() override { note(".update"); }
    void onLateUpdate() override { note(".late"); }
    void onDraw() override { note(".draw"); }
    void onDisable() override { note(".disable"); }
    void onRemove() override { note(".remove"); }
};

class SequenceRecorder : public Script {
  public:
    // Runs as a coroutine that suspends at each await, so the endless loop writes one line per
    // resume. The await comes first, so starting the sequence writes nothing.
    Sequence frames() {
        for (;;) {
            co_await nextFrame();
            journal->push_back("seq.frame");
        }
    }
    Sequence endOfFrames() {
        for (;;) {
            co_await endOfFrame();
            journal->push_back("seq.endOfFrame");
        }
    }
};

class SystemRecorder : public System {
  public:
    void physicsStep(float) override { journal->push_back("system.physics"); }
    void advance(float) override { journal->push_back("system.advance"); }
    void render() override { journal->push_back("system.render"); }
};

class FrameOrder : public ::testing::Test {
  protected:
    void SetUp() override { journal = &lines; }
    // Runs before the fixture's members are destroyed, so hooks that a Recorder gets while the
    // engine shuts down are dropped by the null check in note.
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> lines;
    Engine engine;
};

TEST_F(FrameOrder, HooksRunInTheEngineOrder) {
    engine.addSystem(std::make_unique<SystemRecorder>());
    auto& obj = engine.createObject("A");
    obj.addComponent<Recorder>("a");
    // Create and enable run inside addComponent. Start is held back until the next frame, where it
    // comes first.
    EXPECT_EQ(lines, (std::vector<std::string>{"a.create", "a.enable"}));
    auto& seq = obj.addComponent<SequenceRecorder>();
    seq.frames();
    seq.endOfFrames();
    lines.clear();
    // One frame of exactly one physics step.
    engine.runFrame(0.02f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.start", "a.physics", "system.physics", "a.update",
                                               "seq.frame", "system.advance", "a.late", "system.render",
                                               "a.draw", "seq.endOfFrame"}));
}

TEST_F(FrameOrder, PhysicsStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    auto& obj = engine.createObject("A");
    obj.addComponent<Recorder>("a");
    auto physicsSteps = [&] { return std::count(lines.begin(), lines.end(), "a.physics"); };
    lines.clear();
    // A frame of 1/60 s is shorter than a 0.02 s step, so unused time has to carry over between
    // frames. Sixty frames make one second, and 1 / 0.02 = 50 steps; dropping the remainder would
    // give fewer.
    for (int i = 0; i < 60; ++i) engine.runFrame(1.0f / 60);
    EXPECT_EQ(physicsSteps(), 50);  // one second of 0.02 s steps
    lines.clear();
    engine.time().timeScale = 0;
    for (int i = 0; i < 60; ++i) engine.runFrame(1.0f / 60);
    EXPECT_EQ(physicsSteps(), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.update"), 60);  // per-frame hooks still run
}

TEST_F(FrameOrder, ComponentsAddedDuringPlayStartBeforeTheirFirstUpdate) {
    auto& obj = engine.createObject("A");
    // Puts the object through a frame first, so the component joins one already in play.
    engine.runFrame(1.0f / 60);
    obj.addComponent<Recorder>("late");
    lines.clear();
    engine.runFrame(1.0f / 60);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "late.start");
}

TEST_F(FrameOrder, InactiveObjectsAndDisabledComponentsGetNoHooks) {
    auto& obj = engine.createObject("A");
    auto& r = obj.addComponent<Recorder>("a");
    obj.setActive(false);
    // Drops the lines written by adding the component and switching its object off, leaving only
    // what the frame itself would add.
    lines.clear();
    engine.runFrame(1.0f / 60);
    EXPECT_TRUE(lines.empty());
    obj.setActive(true);
    r.setEnabled(false);
    // Both switches call their hooks at once, without waiting for a frame. Activating the object
    // enables its component, then disabling the component alone silences it while the object stays
    // active.
    EXPECT_EQ(lines, (std::vector<std::string>{"a.enable", "a.disable"}));
    lines.clear();
    engine.runFrame(1.0f / 60);
    EXPECT_TRUE(lines.empty());
}

TEST_F(FrameOrder, RemovalHappensAtTheEndOfTheFrameAndAfterItsDelay) {
    auto& obj = engine.createObject("A");
    obj.addComponent<Recorder>("a");
    // Tests false once the object is removed, so the test can ask about it without touching a dead
    // object.
    Ref<GameObject> ref(obj);
    engine.runFrame(1.0f / 60);
    engine.removeObject(obj, 0.5f);
    // The delay of 0.5 s is 30 frames of 1/60 s. After 29 frames, about 0.483 s, the object must
    // still exist; the next frame reaches the delay and removes it.
    for (int i = 0; i < 29; ++i) engine.runFrame(1.0f / 60);
    EXPECT_TRUE(ref);
    lines.clear();
    engine.runFrame(1.0f / 60);
    EXPECT_FALSE(ref);
    // Disable and remove are the last two lines, so the object still gets its other hooks in its
    // final frame.
    EXPECT_EQ(lines.back(), "a.remove");
    EXPECT_EQ(lines[lines.size() - 2], "a.disable");
}

}  // namespace
