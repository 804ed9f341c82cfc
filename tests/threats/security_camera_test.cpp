// Security cameras: the real-time sweep and its dependence on the frame rate, the broken-camera
// tally, and the monitor's switches.
#include "threats/security_camera.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(SecurityCamera, TheSweepWidthGrowsWithTheFrameRate) {
    EXPECT_NEAR(swing(1.0f / 60), 60, 1.5f);
    EXPECT_NEAR(swing(1.0f / 30), 30, 1.5f);
}

TEST(SecurityCamera, TheSweepGoesOnWhileTheGameIsPaused) {
    ThreatFixture f;
    f.load(threatScene(json::array({sweepingCamera(0.5f)})));
    f.frames(10);
    f.engine().time().timeScale = 0;
    const float before = f.object("SecCam").transform().eulerAngles().y;
    f.frames(30);
    EXPECT_GT(std::fabs(deltaAngle(before, f.object("SecCam").transform().eulerAngles().y)), 1);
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
