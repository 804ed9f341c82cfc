// Security cameras: the sweep on the level's clock, as wide at every frame rate, the broken-camera
// tally, and the monitor's switches.
#include "threats/security_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/ui/ui_text.h"
#include "player/grim_peak.h"
#include "player/grim_stamina.h"
#include "player/head_bob.h"
#include "threat_scene.h"

namespace hp::test {
namespace {

json sweepingCamera(float amount) {
    return {{"name", "SecCam"},
            {"tag", "Telecamera"},
            {"rotation", vec({20, 0, 0})},
            {"components", {{{"type", "Grim_SecurityCamera"}, {"rotationAmount", amount}}}}};
}

// The widest swing of yaw over one full period of the sweep (2 pi seconds).
float swing(float dt) {
    ThreatFixture f;
    f.load(threatScene(json::array({sweepingCamera(0.5f)})));
    auto& cam = f.object("SecCam").transform();
    float yaw = 0, lo = 0, hi = 0, last = cam.eulerAngles().y;
    const int frames = static_cast<int>(std::lround(2 * kPi / dt));
    for (int i = 0; i < frames; ++i) {
        f.frames(1, dt);
        const float now = cam.eulerAngles().y;
        yaw += deltaAngle(last, now);
        last = now;
        lo = std::min(lo, yaw);
        hi = std::max(hi, yaw);
    }
    EXPECT_NEAR(cam.eulerAngles().x, 20, 0.05f);  // the pitch is kept
    return hi - lo;
}

// rotationAmount 0.5 swings through 60 degrees at 60 fps, and as far at 30 and 144 fps.
TEST(SecurityCamera, TheSweepWidthIsTheSameAtEveryFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) EXPECT_NEAR(swing(dt), 60, 1.5f) << "at " << 1 / dt;
}

// At 60 fps each frame still turns the camera by sin(t) x rotationAmount, bit for bit: a plain object
// turned by that step alongside it stays in line.
TEST(SecurityCamera, AtSixtyFramesASecondEachStepIsSinTimesTheAmount) {
    ThreatFixture f;
    f.load(threatScene({sweepingCamera(0.5f), {{"name", "Replica"}, {"rotation", vec({20, 0, 0})}}}));
    auto& cam = f.object("SecCam").transform();
    auto& replica = f.object("Replica").transform();
    for (int i = 0; i < 200; ++i) {
        f.frames(1, 1.0f / 60);
        const float t = static_cast<float>(f.engine().time().sceneTime);
        const Vec3 e = replica.eulerAngles();
        replica.setEulerAngles({e.x, e.y + std::sin(t) * 0.5f, e.z});
        ASSERT_EQ(cam.rotation(), replica.rotation()) << "frame " << i;
    }
}

// The yaw of a fresh camera after each of `frames` frames of `dt`, in a fixture that first spent
// `before` seconds in another scene (the menus).
std::vector<float> sweepAfter(float before, int frames, float dt = 1.0f / 60) {
    ThreatFixture f;
    if (before > 0) {
        f.load(threatScene(json::array()), "Menu");
        f.seconds(before);
    }
    f.load(threatScene(json::array({sweepingCamera(0.5f)})));
    std::vector<float> yaws;
    for (int i = 0; i < frames; ++i) {
        f.frames(1, dt);
        yaws.push_back(f.object("SecCam").transform().eulerAngles().y);
    }
    return yaws;
}

// However long the player spent in the menus (here 0, 1.7 and 4.25 s, none a whole sweep), the camera
// swings the same way from the level's first frame.
TEST(SecurityCamera, TheSweepStartsWithTheLevelNotWithTheGame) {
    const std::vector<float> fresh = sweepAfter(0, 240);
    for (float before : {1.7f, 4.25f}) {
        const std::vector<float> later = sweepAfter(before, 240);
        for (size_t i = 0; i < fresh.size(); ++i)
            ASSERT_NEAR(deltaAngle(fresh[i], later[i]), 0, 1e-3f)
                << "frame " << i << " after " << before << " s";
    }
}

// Paused, the camera holds still; resumed, it goes on from where it stood, as if the pause had not
// been: its swing is the unpaused one, one pause later.
TEST(SecurityCamera, TheSweepHoldsStillWhileTheGameIsPaused) {
    ThreatFixture f;
    f.load(threatScene(json::array({sweepingCamera(0.5f)})));
    auto& cam = f.object("SecCam").transform();
    f.frames(50);
    f.engine().time().timeScale = 0;
    const float before = cam.eulerAngles().y;
    f.frames(90);
    EXPECT_NEAR(deltaAngle(before, cam.eulerAngles().y), 0, 1e-4f);
    f.engine().time().timeScale = 1;
    f.frames(100);
    const std::vector<float> unpaused = sweepAfter(0, 150);
    EXPECT_NEAR(deltaAngle(unpaused.back(), cam.eulerAngles().y), 0, 1e-3f);
}

// At half speed, 60 frames a second sweep as 120 frames a second do at full speed.
TEST(SecurityCamera, TheSweepFollowsTheTimeScale) {
    ThreatFixture f;
    f.load(threatScene(json::array({sweepingCamera(0.5f)})));
    f.engine().time().timeScale = 0.5f;
    f.frames(300);
    const std::vector<float> fullSpeed = sweepAfter(0, 300, 1.0f / 120);
    EXPECT_NEAR(deltaAngle(fullSpeed.back(), f.object("SecCam").transform().eulerAngles().y), 0, 1e-3f);
}

json counterScene() {
    return {
        {"name", "UIController"},
        {"components", {{{"type", "CustomCameraCounter"}, {"CounterUI", "CamCounter"}}}},
        {"children",
         {{{"name", "CamCounter"},
           {"children", {{{"name", "Label"}, {"components", {{{"type", "UiText"}, {"text", "0 / 6"}}}}}}}}}}};
}

TEST(SecurityCamera, TheCounterShowsTheTallyOverTheTotal) {
    ThreatFixture f;
    f.load(threatScene(json::array({counterScene()})));
    auto& counter = f.component<CustomCameraCounter>("UIController");
    auto& label = *f.object("UIController/CamCounter/Label").getComponent<UiText>();
    EXPECT_EQ(counter.totalCams, 6);
    f.frames(30);
    EXPECT_EQ(label.text, "0 / 6");  // nothing writes before the first call
    for (int i = 0; i < 3; ++i) counter.UpdateCounter();
    EXPECT_EQ(label.text, "3 / 6");
    counter.totalCams = 3;
    counter.UpdateCounter();
    EXPECT_EQ(label.text, "4 / 3");
}

json monitorScene() {
    return {
        {"name", "Monitor"},
        {"components", {{{"type", "Grim_SecurityMonitor"}, {"CameraObj", "FeedCamera"}}}},
        {"children", {{{"name", "FeedCamera"}, {"active", false}, {"components", {{{"type", "Camera"}}}}}}}};
}

TEST(SecurityCamera, TheMonitorSwitchesThePlayersViewPropsOffAndBack) {
    ThreatFixture f;
    json scene = json::parse(threatScene(json::array({monitorScene()})));
    for (auto& o : scene["objects"])
        if (o["name"] == "Player") {
            o["components"].push_back({{"type", "Grim_Stamina"}});
            o["children"][2]["components"].push_back({{"type", "Grim_Peak"}});
        }
    f.load(scene.dump());
    f.frames(2);
    auto& monitor = f.component<Grim_SecurityMonitor>("Monitor");
    auto& ears = *f.object("Player/CamHolder/Camera").getComponent<AudioListener>();
    auto& bob = *f.object("Player/CamHolder").getComponent<Grim_HeadBob>();
    auto& peak = *f.object("Player/CamHolder").getComponent<Grim_Peak>();

    monitor.EndCam();  // without StartCam nothing is switched back on
    EXPECT_FALSE(monitor.hasAudioList || monitor.hasHBob || monitor.hasPeak);

    monitor.StartCam();
    EXPECT_TRUE(f.object("Monitor/FeedCamera").activeSelf());
    EXPECT_TRUE(monitor.hasAudioList && monitor.hasHBob && monitor.hasPeak);
    EXPECT_FALSE(ears.enabled());
    EXPECT_FALSE(bob.enabled());
    EXPECT_FALSE(peak.enabled());
    EXPECT_TRUE(f.component<Grim_Stamina>("Player").busy);

    monitor.EndCam();
    EXPECT_FALSE(f.object("Monitor/FeedCamera").activeSelf());
    EXPECT_TRUE(ears.enabled());
    EXPECT_TRUE(bob.enabled());
    EXPECT_TRUE(peak.enabled());
    EXPECT_FALSE(f.component<Grim_Stamina>("Player").busy);
}

}  // namespace
}  // namespace hp::test
