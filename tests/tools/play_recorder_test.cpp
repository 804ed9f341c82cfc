// Recorded play replays to the same outcome: Level 1's winning route, played with the runner's steering
// (walkto, lookat) and clicks, is recorded as the player's own input, written, read back by the runner's
// reader and replayed without any steering in a fresh game at the same frame rate and seed: the player
// ends within 0.1 units of where they ended, with the same objectives done and the level won. A click
// of the pointer on a button is recorded as a click. Touch play (fingers on the screen's buttons, the
// movement pad and the look area) is recorded as fingers and replays to the same place.
#include "app/play_recorder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/device_input.h"
#include "app/runner.h"
#include "app/script_player.h"
#include "common/player_settings.h"
#include "level/game_manager.h"
#include "platform/ui/ui_system.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

struct Outcome {
    Vec3 position;
    int objectivesDone = -1;
    bool completed = false;
};

Outcome outcomeOf(GameFixture& f) {
    Outcome o;
    o.position = f.object("Player").transform().position();
    if (auto* gm = f.engine().findComponent<GameManager>(true)) {
        o.objectivesDone = gm->noOfObjectivesDone;
        o.completed = gm->levelCompleted;
    }
    return o;
}

std::vector<ScriptAction> readScript(const std::filesystem::path& file) {
    std::vector<ScriptAction> actions;
    std::string problem;
    EXPECT_TRUE(readRunnerScript(file.string(), actions, problem)) << problem;
    return actions;
}

// Plays `actions` from the start of Level 1 for `seconds` at `fps`; records the input when asked.
Outcome play(std::vector<ScriptAction> actions, float fps, std::uint64_t seed, double seconds,
             const std::filesystem::path* recordTo = nullptr) {
    GameFixture f(seed);
    f.loadScene("Level1");
    ScriptPlayer script(f.game(), std::move(actions));
    std::unique_ptr<PlayRecorder> recorder;
    if (recordTo) recorder = std::make_unique<PlayRecorder>(f.game(), "Level1", 1.0 / fps, seed);
    Engine& e = f.engine();
    const float dt = 1.0f / fps;
    const long frames = std::lround(seconds * fps);
    for (long i = 0; i < frames; ++i) {
        script.beforeFrame(e.time().unscaledTime);
        f.game().steerBeforeFrame();
        if (recorder) recorder->beforeFrame(e.time().unscaledTime);
        e.runFrame(dt);
        if (recorder) recorder->afterFrame();
    }
    for (auto& p : script.problems()) ADD_FAILURE() << p;
    if (recorder) {
        std::string problem;
        EXPECT_TRUE(recorder->write(recordTo->string(), problem)) << problem;
    }
    return outcomeOf(f);
}

struct Rate {
    float fps;
    std::uint64_t seed;
};

class RecordedRoute : public ::testing::TestWithParam<Rate> {};

TEST_P(RecordedRoute, ReplaysToTheSameOutcomeAtTheSameFrameRate) {
    const Rate rate = GetParam();
    TempFolder dir;
    const auto recording = dir / "Level1-recorded.json";
    const Outcome original =
        play(readScript(shippedAssets() / "routes" / "Level1-win.json"), rate.fps, rate.seed, 34, &recording);
    ASSERT_TRUE(original.completed) << "the route itself wins";

    // Only what a player's hands make: no steering, teleports or calls.
    json script = json::parse(readBytes(recording));
    ASSERT_TRUE(script["actions"].is_array());
    for (auto& a : script["actions"]) {
        EXPECT_TRUE(a.contains("press") || a.contains("hold") || a.contains("look") || a.contains("click"))
            << a.dump();
        EXPECT_TRUE(a.contains("at")) << a.dump();
    }

    const Outcome replay = play(readScript(recording), rate.fps, rate.seed, 34);
    EXPECT_LT((replay.position - original.position).length(), 0.1f)
        << "ended at " << replay.position.x << ", " << replay.position.z << " instead of "
        << original.position.x << ", " << original.position.z;
    EXPECT_EQ(replay.objectivesDone, original.objectivesDone);
    EXPECT_TRUE(replay.completed);
}

INSTANTIATE_TEST_SUITE_P(Rates, RecordedRoute,
                         ::testing::Values(Rate{30, 1}, Rate{60, 1}, Rate{60, 7}, Rate{144, 3}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.fps)) + "fpsSeed" +
                                    std::to_string(info.param.seed);
                         });

TEST(PlayRecorder, TheRunnersRecordFlagWritesAScriptThatPlaysBackTheSame) {
    TempFolder dir;
    const std::string recording = (dir / "recorded.json").string();
    const std::string route = (shippedAssets() / "routes" / "Level1-win.json").string();
    const std::vector<std::string> common = {"--headless", "--scene", "Level1",     "--seconds", "34",
                                             "--dt",       "0.025",   "--seed",     "5",         "--watch",
                                             "Player",     "--watch", "GameManager"};
    auto args = common;
    args.insert(args.end(), {"--script", route, "--record", recording});
    int code = -1;
    std::string output;
    json original = runHallpass(args, &code, &output);
    ASSERT_EQ(code, 0) << output;
    args = common;
    args.insert(args.end(), {"--script", recording});
    json replay = runHallpass(args, &code, &output);
    ASSERT_EQ(code, 0) << output;
    auto at = [](const json& r) {
        auto p = r["watch"]["Player"]["position"];
        return Vec3{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    };
    EXPECT_LT((at(replay) - at(original)).length(), 0.1f);
    const auto& gm = original["watch"]["GameManager"]["components"]["GameManager"];
    EXPECT_TRUE(gm["levelCompleted"].get<bool>());
    EXPECT_EQ(replay["watch"]["GameManager"]["components"]["GameManager"]["noOfObjectivesDone"],
              gm["noOfObjectivesDone"]);
    EXPECT_TRUE(replay["watch"]["GameManager"]["components"]["GameManager"]["levelCompleted"].get<bool>());
}

TEST(PlayRecorder, APointerClickOnAButtonIsRecordedAsAClick) {
    constexpr const char* kStart = "MyUI/IntroPanel/Window/StartButton";
    TempFolder dir;
    GameFixture f(1);
    f.loadScene("Level1");
    PlayRecorder recorder(f.game(), "Level1", 1.0 / 60, 1);
    Engine& e = f.engine();
    auto frame = [&] {
        recorder.beforeFrame(e.time().unscaledTime);
        e.runFrame(1.0f / 60);
        recorder.afterFrame();
    };
    for (int i = 0; i < 6 * 60; ++i) frame();  // the title card, then the intro panel
    UiSystem* ui = f.game().ui();
    ASSERT_NE(ui, nullptr);
    ASSERT_FALSE(e.findComponent<GameManager>(true)->gameStarted) << "waiting at the intro panel";
    auto rect = ui->screenRectOf(f.object(kStart));
    ASSERT_TRUE(rect.has_value());
    const Vec2 centre =
        UiSystem::screenToInput({rect->x + rect->width / 2, rect->y + rect->height / 2}, {1024, 576});
    e.input().setPointer(centre);
    e.input().pointerButton(true);
    frame();
    e.input().pointerButton(false);
    for (int i = 0; i < 30; ++i) frame();
    auto* gm = e.findComponent<GameManager>(true);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->gameStarted) << "the pointer pressed START";

    const json script = recorder.script();
    json clicks = json::array();
    for (auto& a : script["actions"])
        if (a.contains("click")) clicks.push_back(a);
    ASSERT_EQ(clicks.size(), 1u) << script.dump();
    EXPECT_EQ(clicks[0]["click"], kStart);

    const auto file = dir / "start.json";
    std::string problem;
    ASSERT_TRUE(recorder.write(file.string(), problem)) << problem;
    GameFixture again(1);
    again.loadScene("Level1");
    ScriptPlayer replay(again.game(), readScript(file));
    for (int i = 0; i < 6 * 60 + 31; ++i) {
        replay.beforeFrame(again.engine().time().unscaledTime);
        again.engine().runFrame(1.0f / 60);
    }
    EXPECT_TRUE(replay.problems().empty());
    auto* replayed = again.engine().findComponent<GameManager>(true);
    ASSERT_NE(replayed, nullptr);
    EXPECT_TRUE(replayed->gameStarted);
}

// A phone player's Level 1 opening, fed as the window feeds fingers: a tap on START, the runner's walk to
// the key cabinet and look at the key, a tap on the USE button, then one finger sliding forward on the
// movement pad while another turns the view on the look area. Recorded, written and replayed in a fresh
// game, it takes the key and ends on the same spot looking the same way. What the game makes of the
// fingers is not written again: no click for the taps, no "Fire1" for the USE button, no look for the
// look area, or the replay would click twice and turn twice as far.
TEST(PlayRecorder, TouchPlayReplaysToTheSamePlace) {
    constexpr float kDt = 1.0f / 60;
    TempFolder dir;
    struct Pose {
        Vec3 position;
        float yaw = 0;
        int objectivesDone = -1;
    };
    auto poseOf = [](GameFixture& f) {
        Pose p;
        GameObject& player = f.object("Player");
        p.position = player.transform().position();
        const Vec3 forward = player.transform().forward();
        p.yaw = std::atan2(forward.x, forward.z) * kRadToDeg;
        p.objectivesDone = f.engine().findComponent<GameManager>(true)->noOfObjectivesDone;
        return p;
    };
    const auto file = dir / "touch.json";
    Pose original;
    int framesRun = 0;
    {
        GameFixture f(1);
        f.loadScene("Level1");
        Engine& e = f.engine();
        DeviceInput devices(e.input(), PlayerSettings{});
        devices.setWindowSize(1024, 576);
        ScriptPlayer steering(f.game(), std::get<std::vector<ScriptAction>>(parseRunnerScript(R"([
            {"at": 6.4, "walkto": [-10, 0.92, 0.9]}, {"at": 7.8, "lookat": "LockerKey"}])")));
        PlayRecorder recorder(f.game(), "Level1", kDt, 1);
        // Window pixels: the same as the UI's units on a 1024 x 576 window, but from the top left.
        auto finger = [&](int id, Vec2 at, InputEvent::Type type) {
            InputEvent ev;
            ev.type = type;
            ev.finger = id;
            ev.position = {at.x, 576 - at.y};
            devices.handle(ev);
        };
        auto centreOf = [&](const std::string& path) {
            auto rect = f.game().ui()->screenRectOf(f.object(path));
            EXPECT_TRUE(rect.has_value()) << path;
            return rect ? UiSystem::screenToInput({rect->x + rect->width / 2, rect->y + rect->height / 2},
                                                  {1024, 576})
                        : Vec2{};
        };
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                devices.update(kDt);
                steering.beforeFrame(e.time().unscaledTime);
                f.game().steerBeforeFrame();
                recorder.beforeFrame(e.time().unscaledTime);
                e.runFrame(kDt);
                recorder.afterFrame();
                ++framesRun;
            }
        };
        auto tap = [&](const std::string& path) {
            const Vec2 at = centreOf(path);
            finger(3, at, InputEvent::Type::TouchDown);
            frames(4);
            finger(3, at, InputEvent::Type::TouchUp);
        };
        frames(6 * 60);  // the title card, then the intro panel
        tap("MyUI/IntroPanel/Window/StartButton");
        frames(150);  // walk up to the cabinet and look at the key
        ASSERT_TRUE(e.findComponent<GameManager>(true)->gameStarted) << "the finger pressed START";
        ASSERT_TRUE(f.object("MyUI/InteractButton").activeInHierarchy()) << "USE is offered for the key";
        tap("MyUI/InteractButton");
        frames(30);
        ASSERT_EQ(poseOf(f).objectivesDone, 1) << "the finger on USE took the key";
        // Back off the cabinet and turn: the thumb slides forward on the pad in a few frames and stays
        // there, the other finger sweeps right across the look area (and touches down as the thumb moves).
        const Vec2 pad = centreOf("MyUI/Controls/MovementPad");
        finger(11, pad, InputEvent::Type::TouchDown);
        for (int i = 1; i <= 6; ++i) {
            finger(11, pad + Vec2{0, -10.0f * i}, InputEvent::Type::TouchMove);
            if (i == 3) finger(12, {760, 300}, InputEvent::Type::TouchDown);
            if (i > 3) finger(12, {760.0f + 25 * (i - 3), 300}, InputEvent::Type::TouchMove);
            frames(1);
        }
        for (int i = 1; i <= 40; ++i) {
            finger(12, {835.0f + 3 * i, 300.0f + i}, InputEvent::Type::TouchMove);
            frames(1);
        }
        finger(12, {955, 340}, InputEvent::Type::TouchUp);
        frames(40);
        finger(11, pad + Vec2{0, -60}, InputEvent::Type::TouchUp);
        frames(30);
        original = poseOf(f);
        std::string problem;
        ASSERT_TRUE(recorder.write(file.string(), problem)) << problem;
    }
    const json script = json::parse(readBytes(file));
    int downs = 0, ups = 0;
    for (auto& a : script["actions"]) {
        EXPECT_FALSE(a.contains("click")) << "a finger's tap clicks again when replayed: " << a.dump();
        if (a.contains("press") || a.contains("hold")) {
            EXPECT_NE(a.value("press", a.value("hold", "")), "Fire1")
                << "the USE button holds Fire1 again when replayed: " << a.dump();
        }
        if (a.contains("touch")) {
            downs += a["phase"] == "down";
            ups += a["phase"] == "up";
            EXPECT_LE(a["finger"].get<int>(), 1) << "fingers are numbered from 0: " << a.dump();
        }
    }
    EXPECT_EQ(downs, 4) << "START, USE, the pad and the look area";
    EXPECT_EQ(ups, 4);

    GameFixture again(1);
    again.loadScene("Level1");
    Engine& e = again.engine();
    ScriptPlayer replay(again.game(), readScript(file));
    for (int i = 0; i < framesRun; ++i) {
        replay.beforeFrame(e.time().unscaledTime);
        e.runFrame(kDt);
    }
    EXPECT_TRUE(replay.problems().empty());
    const Pose replayed = poseOf(again);
    EXPECT_EQ(replayed.objectivesDone, 1);
    EXPECT_LT((replayed.position - original.position).length(), 0.01f)
        << "ended at " << replayed.position.x << ", " << replayed.position.z << " instead of "
        << original.position.x << ", " << original.position.z;
    EXPECT_NEAR(deltaAngle(replayed.yaw, original.yaw), 0, 0.1f);
    EXPECT_GT(distance(original.position, Vec3{-10, 0.92f, 0.9f}), 1) << "the pad walked the player";
}

}  // namespace
}  // namespace hp::test
