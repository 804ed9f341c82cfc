// A touch route written by hand, as docs/runner.md tells a route writer: START tapped with a finger, the
// thumb slid forward on the movement pad (its middle at [131, 131], full speed 70 up), a second finger
// sweeping right on the look area. It plays the same at 30, 60 and 144 frames a second: the pad walks by
// where the thumb is, the look area turns by how far the finger slid, not by frames. The HUD shows its
// touch controls once a finger is down. Touches on named elements land where their places are.
#include <gtest/gtest.h>

#include <cmath>

#include "app/runner_script.h"
#include "app/script_player.h"
#include "level/game_manager.h"
#include "platform/ui/canvas_group.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

constexpr const char* kRoute = R"([
    {"at": 6.0, "touch": [512, 168], "phase": "down"},
    {"at": 6.1, "touch": [512, 168], "phase": "up"},
    {"at": 7.0, "touch": [131, 131], "phase": "down"},
    {"at": 7.05, "touch": [131, 201]},
    {"at": 7.2, "touch": [700, 300], "finger": 1, "phase": "down"},
    {"at": 7.3, "touch": [760, 300], "finger": 1},
    {"at": 7.4, "touch": [820, 300], "finger": 1},
    {"at": 7.5, "touch": [820, 300], "finger": 1, "phase": "up"},
    {"at": 8.5, "touch": [131, 201], "phase": "up"}
])";

// The same, with the places given as the UI elements they are on (their middles, the thumb's slide as an
// offset from the pad's middle): it must end the same way.
constexpr const char* kNamedRoute = R"([
    {"at": 6.0, "touch": "MyUI/IntroPanel/Window/StartButton", "phase": "down"},
    {"at": 6.1, "touch": "MyUI/IntroPanel/Window/StartButton", "phase": "up"},
    {"at": 7.0, "touch": "MyUI/Controls/MovementPad", "phase": "down"},
    {"at": 7.05, "touch": "MyUI/Controls/MovementPad", "offset": [0, 70]},
    {"at": 7.2, "touch": [700, 300], "finger": 1, "phase": "down"},
    {"at": 7.3, "touch": [760, 300], "finger": 1},
    {"at": 7.4, "touch": [820, 300], "finger": 1},
    {"at": 7.5, "touch": [820, 300], "finger": 1, "phase": "up"},
    {"at": 8.5, "touch": "MyUI/Controls/MovementPad", "offset": [0, 70], "phase": "up"}
])";

struct Pose {
    Vec3 start;
    Vec3 end;
    float turned = 0;  // degrees of yaw from START to the end
    bool started = false;
    float controlsAlpha = 0;
};

float yawOf(const GameObject& o) {
    const Vec3 f = o.transform().forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

Pose play(float fps, const char* route = kRoute) {
    GameFixture f(1);
    f.loadScene("Level1");
    auto parsed = parseRunnerScript(route);
    EXPECT_TRUE(std::holds_alternative<std::vector<ScriptAction>>(parsed)) << std::get<std::string>(parsed);
    ScriptPlayer script(f.game(), std::get<std::vector<ScriptAction>>(parsed));
    Engine& e = f.engine();
    const float dt = 1 / fps;
    Pose pose;
    float startYaw = 0;
    const long frames = std::lround(9.5 * fps);
    for (long i = 0; i < frames; ++i) {
        if (std::fabs(e.time().unscaledTime - 6.9) < dt / 2 + 1e-6) {
            pose.start = f.object("Player").transform().position();
            startYaw = yawOf(f.object("Player"));
        }
        script.beforeFrame(e.time().unscaledTime);
        e.runFrame(dt);
        if (std::fabs(e.time().unscaledTime - 7.1) < dt / 2 + 1e-6)
            if (auto* group = f.object("MyUI/Controls").getComponent<CanvasGroup>())
                pose.controlsAlpha = group->alpha();
    }
    for (auto& p : script.problems()) ADD_FAILURE() << p;
    pose.end = f.object("Player").transform().position();
    pose.turned = deltaAngle(startYaw, yawOf(f.object("Player")));
    pose.started = e.findComponent<GameManager>(true)->gameStarted;
    return pose;
}

TEST(TouchRoute, AHandWrittenRoutePlaysTheSameAtEveryFrameRate) {
    const Pose at60 = play(60);
    ASSERT_TRUE(at60.started) << "the finger pressed START";
    EXPECT_EQ(at60.controlsAlpha, 1) << "the touch controls show for a finger";
    const float walked = Vec2(at60.end.x - at60.start.x, at60.end.z - at60.start.z).length();
    EXPECT_GT(walked, 2) << "the thumb on the pad walked the player";
    EXPECT_GT(at60.turned, 5) << "the finger on the look area turned the view right";
    for (const float fps : {30.0f, 144.0f}) {
        const Pose other = play(fps);
        EXPECT_TRUE(other.started) << fps << " fps";
        EXPECT_LT(distance(other.end, at60.end), 0.25f)
            << fps << " fps: ended at " << other.end.x << ", " << other.end.z << " instead of " << at60.end.x
            << ", " << at60.end.z;
        EXPECT_NEAR(other.turned, at60.turned, 1.0f) << fps << " fps";
    }
    const Pose named = play(60, kNamedRoute);
    EXPECT_TRUE(named.started);
    EXPECT_LT(distance(named.end, at60.end), 0.01f) << "ended at " << named.end.x << ", " << named.end.z;
    EXPECT_NEAR(named.turned, at60.turned, 0.1f);
}

}  // namespace
}  // namespace hp::test
