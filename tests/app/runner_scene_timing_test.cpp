// Script actions timed from a scene's latest load: played in-process against two tiny scenes that the
// test swaps between, so every load and every frame is under the test's control.
#include <gtest/gtest.h>

#include "app/runner_script.h"
#include "app/script_player.h"
#include "platform/core/script.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

const char* kScene = R"({"objects": [{"name": "Marker", "position": [0, 0, 0]},
                                     {"name": "Restarter", "components": [{"type": "Restarter"}]}]})";

// What a RESTART button does: asks for the running scene again, loaded at the end of the frame.
class Restarter : public Script {
  public:
    void Restart() { engine().loadScene(std::string_view(engine().activeSceneName())); }
    static void reflect(ClassBuilder<Restarter>& c) { c.op("Restart", &Restarter::Restart); }
};

std::vector<ScriptAction> parse(const std::string& text) {
    auto r = parseRunnerScript(text);
    if (auto* err = std::get_if<std::string>(&r)) throw std::runtime_error(*err);
    return std::get<std::vector<ScriptAction>>(std::move(r));
}

// Two scenes, "Alpha" and "Beta", built from the same text; the marker's x shows which teleports ran.
class SceneTiming : public ::testing::Test {
  protected:
    void SetUp() override {
        engine().registry().add<Restarter>("Restarter");
        engine().setSceneSource([this](Engine& e, const std::string& name, std::vector<std::string>& f) {
            auto s = fixture_.game().loader().loadFromText(e, name + ".json", kScene, f);
            if (s) s->name = name;
            return s;
        });
        ASSERT_TRUE(engine().loadSceneNow("Alpha"));
    }
    Engine& engine() { return fixture_.engine(); }
    GameHost& game() { return fixture_.game(); }
    float markerX() { return fixture_.object("Marker").transform().position().x; }
    // Runs frames of `dt` until unscaled time `until`, feeding the script first; `load` (if set) is
    // requested before the frame that starts at `loadAt`.
    void run(ScriptPlayer& player, double until, const char* load = nullptr, double loadAt = -1) {
        while (engine().time().unscaledTime + 1e-9 < until) {
            double now = engine().time().unscaledTime;
            player.beforeFrame(now);
            if (load && std::abs(now - loadAt) < 1e-6) engine().loadScene(std::string_view(load));
            engine().runFrame(dt);
        }
    }
    GameFixture fixture_;
    const float dt = 0.25f;
};

TEST_F(SceneTiming, AnActionWaitsForItsSceneAndCountsFromTheLoad) {
    ScriptPlayer player(game(), parse(R"([
      {"scene": "Beta", "after": 0.5, "teleport": "Marker", "position": [7, 0, 0]}])"));
    run(player, 2.0);
    EXPECT_EQ(player.pending(), 1u);  // Beta has not loaded: nothing happens
    run(player, 3.0, "Beta", 2.0);    // loaded at the end of the frame that starts at 2.0
    // Beta's first frame starts at 2.25; the action is due at 2.75.
    EXPECT_EQ(player.pending(), 0u);
    EXPECT_FLOAT_EQ(markerX(), 7);
}

TEST_F(SceneTiming, AReloadRestartsTheClock) {
    ScriptPlayer player(game(), parse(R"([
      {"scene": "Alpha", "after": 1.0, "teleport": "Marker", "position": [3, 0, 0]},
      {"at": 0.25, "teleport": "Marker", "position": [1, 0, 0]}])"));
    // Alpha counts as loaded at 0; it loads again at the end of the frame starting at 0.5, so its
    // first frame starts at 0.75 and the scene-timed action is due at 1.75, not 1.0.
    run(player, 1.5, "Alpha", 0.5);
    EXPECT_EQ(player.pending(), 1u);
    EXPECT_FLOAT_EQ(markerX(), 0);  // the fresh scene's marker; the "at" teleport went with the old one
    run(player, 2.0);
    EXPECT_EQ(player.pending(), 0u);
    EXPECT_FLOAT_EQ(markerX(), 3);
}

TEST_F(SceneTiming, AnActionAfterARestartCountsFromTheNewLoad) {
    // The restart is asked for before the frame at 1.0 and happens at its end: the fresh Alpha's first
    // frame starts at 1.25, so the teleport after it is due at 1.75, though the old load is 1.75 s old.
    // Two restarts in one script: each action after one waits for it.
    ScriptPlayer player(game(), parse(R"([
      {"scene": "Alpha", "after": 1.0, "call": "Restarter.Restart"},
      {"scene": "Alpha", "after": 0.5, "teleport": "Marker", "position": [4, 0, 0]},
      {"scene": "Alpha", "after": 0.75, "call": "Restarter", "op": "Restart"},
      {"scene": "Alpha", "after": 0.25, "teleport": "Marker", "position": [6, 0, 0]}])"));
    run(player, 1.01);
    EXPECT_EQ(player.pending(), 3u);
    EXPECT_FLOAT_EQ(markerX(), 0);  // the fresh scene's marker, not yet moved
    run(player, 1.51);
    EXPECT_EQ(player.pending(), 3u);
    run(player, 1.76);
    EXPECT_EQ(player.pending(), 2u);
    EXPECT_FLOAT_EQ(markerX(), 4);
    // The second restart is due at 2.0 and loads for the frame at 2.25; the last teleport is due at 2.5.
    run(player, 2.26);
    EXPECT_EQ(player.pending(), 1u);
    EXPECT_FLOAT_EQ(markerX(), 0);
    run(player, 2.51);
    EXPECT_EQ(player.pending(), 0u);
    EXPECT_FLOAT_EQ(markerX(), 6);
    EXPECT_TRUE(player.problems().empty());
}

TEST_F(SceneTiming, ActionsDueTogetherRunEarliestFirst) {
    // Both are due before the frame at 1.0: the one due at 0.75 runs first, the later one wins.
    ScriptPlayer player(game(), parse(R"([
      {"scene": "Alpha", "after": 0.9, "teleport": "Marker", "position": [9, 0, 0]},
      {"at": 0.75, "teleport": "Marker", "position": [5, 0, 0]}])"));
    run(player, 0.76);
    EXPECT_FLOAT_EQ(markerX(), 5);
    run(player, 1.01);
    EXPECT_FLOAT_EQ(markerX(), 9);
}

TEST_F(SceneTiming, AScriptVisitsTheSameSceneTwice) {
    // Alpha, then Beta, then Alpha again: the last action belongs to the second visit. It waits for the
    // Beta action before it, so the first visit's clock (long past 0.5 s) does not set it off.
    ScriptPlayer player(game(), parse(R"([
      {"scene": "Alpha", "after": 0.5, "teleport": "Marker", "position": [1, 0, 0]},
      {"scene": "Beta", "after": 0.5, "teleport": "Marker", "position": [2, 0, 0]},
      {"scene": "Alpha", "after": 0.5, "teleport": "Marker", "position": [3, 0, 0]}])"));
    run(player, 1.25, "Beta", 1.0);  // Beta's first frame starts at 1.25
    EXPECT_EQ(player.pending(), 2u);
    EXPECT_FLOAT_EQ(markerX(), 0);  // Beta's own marker
    run(player, 2.0);
    EXPECT_EQ(player.pending(), 1u);
    EXPECT_FLOAT_EQ(markerX(), 2);
    run(player, 2.75, "Alpha", 2.0);  // Alpha again from 2.25: the last action is due at 2.75
    EXPECT_EQ(player.pending(), 1u);
    EXPECT_FLOAT_EQ(markerX(), 0);
    run(player, 3.0);
    EXPECT_EQ(player.pending(), 0u);
    EXPECT_FLOAT_EQ(markerX(), 3);
}

}  // namespace
}  // namespace hp::test
