// Looking through a security monitor: the interact button enters and leaves the camera's view, and the
// pause screen's Escape leaves it too; a monitor that lends a hiding zone hides the player meanwhile.
#include <gtest/gtest.h>

#include "action_scene.h"
#include "platform/core/engine.h"
#include "player/grim_raycast_manager.h"
#include "player/grim_simple_inventory.h"
#include "threats/grim_hiding.h"

namespace hp::test {
namespace {

json monitor(bool lendsHiding) {
    json extra = {{{"type", "Grim_SecurityMonitor"}, {"CameraObj", "HallCam"}}};
    if (lendsHiding)
        extra.push_back({{"type", "Grim_HidingZone"}, {"ShowGUI", true}, {"HaveTrigger", false}});
    return json::array({itemObject("Monitor", "SecurityCamera", kInView, json::object(), extra),
                        {{"name", "HallCam"}, {"active", false}, {"components", {{{"type", "Camera"}}}}}});
}

TEST(SecurityMonitor, FireOneEntersAndLeavesTheCameraView) {
    ActionFixture f;
    f.load(actionScene(monitor(false)));
    f.frames(1);
    f.press("Fire1");
    EXPECT_TRUE(Grim_RaycastManager::UsingSecurityCam);
    EXPECT_TRUE(f.object("HallCam").activeSelf());
    EXPECT_FALSE(f.object("Player/CamHolder").getComponent<Script>()->enabled());  // the head bob rests
    f.press("Fire1");
    EXPECT_FALSE(Grim_RaycastManager::UsingSecurityCam);
    EXPECT_FALSE(f.object("HallCam").activeSelf());
}

// The shipped prefab is something the interaction raycast takes: looking at its screen and pressing
// Fire1 shows its camera and hides the player; Fire1 again leaves.
TEST(SecurityMonitor, TheShippedMonitorIsUsedWithFireOne) {
    ActionFixture f;
    // Its screen (1.3 m up) straight in front of the player's view.
    f.load(actionScene(json::array({{{"prefab", "SecurityMonitor"},
                                     {"name", "Monitor"},
                                     {"position", v3({kInView.x, kInView.y - 1.3f, kInView.z + 0.2f})},
                                     {"rotation", v3({0, 180, 0})}}})));
    f.frames(1);
    f.press("Fire1");
    EXPECT_TRUE(Grim_RaycastManager::UsingSecurityCam);
    EXPECT_TRUE(f.object("Monitor/FeedCamera").activeSelf());
    EXPECT_TRUE(f.component<Grim_Hiding>("Player").Hiding);
    f.press("Fire1");
    EXPECT_FALSE(Grim_RaycastManager::UsingSecurityCam);
    EXPECT_FALSE(f.object("Monitor/FeedCamera").activeSelf());
}

TEST(SecurityMonitor, EscapeOnThePauseScreenLeavesTheView) {
    ActionFixture f;
    f.load(actionScene(monitor(false)));
    f.frames(1);
    f.press("Fire1");
    ASSERT_TRUE(Grim_RaycastManager::UsingSecurityCam);
    f.press("Escape");
    EXPECT_FALSE(Grim_RaycastManager::UsingSecurityCam);
    EXPECT_FALSE(f.object("HallCam").activeSelf());
    EXPECT_EQ(f.engine().time().timeScale, 1.0f);  // leaving the view is not a pause
}

TEST(SecurityMonitor, AMonitorWithAHidingZoneHidesThePlayerWhileWatching) {
    ActionFixture f;
    f.load(actionScene(monitor(true)));
    f.frames(1);
    f.press("Fire1");
    EXPECT_TRUE(f.component<Grim_Hiding>("Player").Hiding);
    f.press("Fire1");
    EXPECT_FALSE(f.component<Grim_Hiding>("Player").Hiding);
}

TEST(SecurityMonitor, EnteringTheViewClosesTheInventory) {
    ActionFixture f;
    f.load(actionScene(monitor(false)));
    auto& inv = f.component<Grim_SimpleInventory>("Player");
    f.pressThenRelease("I");
    ASSERT_TRUE(inv.open);
    f.press("Fire1");
    EXPECT_FALSE(inv.open);
}

}  // namespace
}  // namespace hp::test
