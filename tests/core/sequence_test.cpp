/*
 * Drives coroutine sequences through engine frames and checks when they resume, on scaled and on
 * real time, and what ends them. A sequence runs up to its first wait inside the call that starts
 * it, and the rest runs from runFrame(). The scripts record their progress in a list, a counter or
 * a row of times, and the frames have a set length, so the expected results follow from counting
 * frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace {
using namespace hp;

// The list is shared by the sequences of one script, so it shows the order between them as well as
// within one.
class Steps : public Script {
  public:
    std::vector<std::string> steps;
    Sequence scaled(float seconds) {
        steps.push_back("begin");
        co_await waitSeconds(seconds);
        steps.push_back("after scaled");
    }
    Sequence real(float seconds) {
        steps.push_back("begin");
        co_await waitRealSeconds(seconds);
        steps.push_back("after real");
    }
    // Never ends by itself. The tag is taken by value because the coroutine outlives the call and
    // needs a copy of its own.
    Sequence counter(std::string tag) {
        for (int i = 0;; ++i) {
            steps.push_back(tag + std::to_string(i));
            co_await nextFrame();
        }
    }
    // Counts `n` waits of `seconds` on the chosen clock, then one zero wait, recording the count.
    int ticks = 0;
    Sequence ticking(int n, float seconds, bool realClock) {
        for (int i = 0; i < n; ++i) {
            if (realClock)
                co_await waitRealSeconds(seconds);
            else
                co_await waitSeconds(seconds);
            ++ticks;
        }
    }
    Sequence zeroWaits() {
        for (;;) {
            co_await waitSeconds(0);
            ++ticks;
        }
    }
    Sequence stopsItself() {
        steps.push_back("one");
        // Called from inside a running step: the step still goes on to its next wait, but is not
        // resumed from there.
        stopAllSequences();
        co_await nextFrame();
        steps.push_back("never");
    }
};

struct SequenceTest : ::testing::Test {
    Engine engine;
    // Must stay declared after the engine: members are initialised in the order of declaration,
    // and this one creates its object in that engine.
    Steps& steps = engine.createObject("S").addComponent<Steps>();
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
};

TEST_F(SequenceTest, FirstStepRunsInsideTheCaller) {
    steps.scaled(1.0f);
    EXPECT_EQ(steps.steps, (std::vector<std::string>{"begin"}));
}

TEST_F(SequenceTest, ScaledWaitEndsOnTheFrameItsTimeHasPassed) {
    steps.scaled(0.5f);
    // 29 frames make 0.483 s, short of the 0.5 s wait; the thirtieth reaches it.
    frames(29);
    EXPECT_EQ(steps.steps.size(), 1u);
    frames(1);
    EXPECT_EQ(steps.steps.back(), "after scaled");
}

TEST_F(SequenceTest, ScaledWaitsHoldAtTimeScaleZeroButRealWaitsDoNot) {
    engine.time().timeScale = 0;
    steps.scaled(0.1f);
    steps.real(0.1f);
    // One second of real time passes while scaled time stands still, so only the real wait of 0.1
    // s can end.
    frames(60);
    EXPECT_EQ(steps.steps, (std::vector<std::string>{"begin", "begin", "after real"}));
    engine.time().timeScale = 1;
    // Six frames make 0.1 s; the seventh leaves room for rounding.
    frames(7);
    EXPECT_EQ(steps.steps.back(), "after scaled");
}

TEST_F(SequenceTest, StopByNameEndsOnlyThatSequence) {
    steps.startSequence("A", steps.counter("a"));
    steps.startSequence("B", steps.counter("b"));
    frames(1);
    steps.stopSequence("A");
    EXPECT_FALSE(steps.isSequenceRunning("A"));
    EXPECT_TRUE(steps.isSequenceRunning("B"));
    steps.steps.clear();
    frames(2);
    // b0 was recorded at the start and b1 in the first frame, both cleared since; nothing from "a"
    // may follow.
    EXPECT_EQ(steps.steps, (std::vector<std::string>{"b2", "b3"}));
}

TEST_F(SequenceTest, TwoRunsOfTheSameSequenceRunSideBySide) {
    steps.counter("x");
    steps.counter("y");
    frames(1);
    // The first two entries come from the calls themselves, the other two from the frame, in the
    // order the sequences were started.
    EXPECT_EQ(steps.steps, (std::vector<std::string>{"x0", "y0", "x1", "y1"}));
    EXPECT_EQ(steps.runningSequenceCount(), 2);
}

TEST_F(SequenceTest, SequencesEndWhenTheirObjectIsRemoved) {
    Ref<Steps> ref(&steps);
    steps.counter("z");
    engine.removeObject(steps.gameObject());
    // From here on steps refers to a destroyed script, so the checks use only the handle and the
    // scheduler.
    frames(1);
    EXPECT_FALSE(ref);
    frames(3);  // nothing resumes into freed memory (run under the sanitizers)
    EXPECT_EQ(engine.scheduler().waitingCount(), 0u);
}

TEST_F(SequenceTest, ASequenceMayStopItselfMidStep) {
    steps.stopsItself();
    frames(3);
    EXPECT_EQ(steps.steps, (std::vector<std::string>{"one"}));
}

TEST_F(SequenceTest, DelayedNamedCallsUseScaledTime) {
    struct Target : Script {
        int calls = 0;
        void Ping() { ++calls; }
        static void reflect(ClassBuilder<Target>& c) { c.op("Ping", &Target::Ping); }
    };
    engine.registry().add<Target>("Target");
    auto& t = engine.createObject("T").addComponent<Target>();
    t.invokeLater("Ping", 0.25f);
    EXPECT_TRUE(t.isInvoking("Ping"));
    // 14 frames make 0.233 s, just short of 0.25 s, which the fifteenth reaches.
    frames(14);
    EXPECT_EQ(t.calls, 0);
    frames(1);
    EXPECT_EQ(t.calls, 1);
    t.invokeLater("Ping", 0.1f);
    t.cancelInvoke("Ping");
    // A third of a second, well past the cancelled call's 0.1 s.
    frames(20);
    EXPECT_EQ(t.calls, 1);
}

// Chained waits count from when the previous one was due, so a sequence of short waits (typed text,
// one character every 0.03 s) keeps time at any frame rate instead of losing part of a frame per wait.
TEST_F(SequenceTest, ChainedWaitsKeepTimeAtEveryFrameRate) {
    struct Case {
        float dt;
        bool realClock;
    };
    for (const Case c : {Case{1.0f / 30, false}, Case{1.0f / 60, false}, Case{1.0f / 144, false},
                         Case{1.0f / 30, true}, Case{1.0f / 144, true}}) {
        Engine e;
        auto& s = e.createObject("S").addComponent<Steps>();
        // 1000 waits would take 30 s, so the count is limited by the time run and not by n.
        s.ticking(1000, 0.03f, c.realClock);
        const int frames = static_cast<int>(std::lround(1.5 / c.dt));
        for (int i = 0; i < frames; ++i) e.runFrame(c.dt);
        // 1.5 s hold 50 waits of 0.03 s; the last may fall a float's width either side of the frame.
        EXPECT_NEAR(s.ticks, 50, 1) << "dt " << c.dt << (c.realClock ? " real" : " scaled");
    }
}

TEST_F(SequenceTest, AWaitOfNoTimeStillWaitsForTheNextFrame) {
    steps.zeroWaits();
    frames(3);
    // Were a zero wait to end at once, zeroWaits() would loop without ever returning to its
    // caller.
    EXPECT_EQ(steps.ticks, 3);
}

TEST_F(SequenceTest, AWaitAfterAFrameStepCountsFromThatFrame) {
    // Only waits that follow straight on from a timed wait carry its due time over.
    struct Mixed : Script {
        std::vector<double> at;
        Sequence run() {
            co_await waitSeconds(0.025f);  // due at 0.025, resumed at 0.0333 (30 fps)
            at.push_back(engine().time().time);
            co_await nextFrame();          // 0.0667
            co_await waitSeconds(0.025f);  // due at 0.0917, resumed at 0.1
            at.push_back(engine().time().time);
        }
    };
    auto& m = engine.createObject("M").addComponent<Mixed>();
    m.run();
    frames(4, 1.0f / 30);
    ASSERT_EQ(m.at.size(), 2u);
    EXPECT_NEAR(m.at[0], 1.0 / 30, 1e-6);
    // Had the first due time been carried through the frame step, the second wait would have been
    // due at 0.05, before it had even begun.
    EXPECT_NEAR(m.at[1], 3.0 / 30, 1e-6);
}

}  // namespace
