// The inventory panel: the I key, its suspension while examining or reading, auto-close and close(),
// and the counters it mirrors from the flashlight and the key manager.
#include <gtest/gtest.h>

#include "action_scene.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_text.h"
#include "player/grim_key_manager.h"
#include "player/grim_raycast_manager.h"
#include "player/grim_simple_inventory.h"
#include "player/grim_ui_fade.h"
#include "props/grim_digital_camera.h"
#include "props/grim_flashlight.h"
#include "props/grim_pause_manager.h"

namespace hp::test {
namespace {

// Runs the inventory panel in a scene without items, feeding it key presses and changes to the
// player's components, then reading back the panel's state and the canvas texts and fades. The
// constructor loads the scene, so a test can act at once. Values set on the flashlight, key
// manager or camera reach the panel only when a frame runs, so the counter tests step one frame
// before checking.
struct Inventory : ActionFixture {
    Inventory() { load(actionScene(json::array())); }
    Grim_SimpleInventory& inv() { return component<Grim_SimpleInventory>("Player"); }
    void pressI() { pressThenRelease("I"); }
    std::string text(const std::string& name) {
        return object("Canvas/" + name).getComponent<UiText>()->text;
    }
    // Reads the fade's direction flag, not its alpha, so an icon can be checked one frame after a
    // change instead of after the whole fade.
    bool fadingIn(const std::string& name) {
        return object("Canvas/" + name).getComponent<Grim_UIFade>()->TextIn;
    }
};

TEST(Inventory, TheIKeyOpensAndClosesThePanelWhichFadesInHalfASecond) {
    Inventory f;
    f.pressI();
    EXPECT_TRUE(f.inv().open);
    // Slightly longer than the half-second fade, so the alpha must have landed on exactly 1 and
    // not merely be close.
    f.seconds(0.55f);
    EXPECT_FLOAT_EQ(f.alpha("Canvas/Inventory"), 1.0f);
    f.pressI();
    EXPECT_FALSE(f.inv().open);
    EXPECT_TRUE(f.inv().fadeOut);
    f.seconds(0.55f);
    EXPECT_FLOAT_EQ(f.alpha("Canvas/Inventory"), 0.0f);
}

TEST(Inventory, TheIKeyDoesNothingWhileExaminingReadingOrPaused) {
    Inventory f;
    // One blocking flag is set at a time and cleared before the next, so each refusal has a single
    // cause. The last press, with all of them clear, shows that the key itself still works.
    Grim_RaycastManager::ExaminingObject = true;
    f.pressI();
    EXPECT_FALSE(f.inv().open);
    Grim_RaycastManager::ExaminingObject = false;
    Grim_RaycastManager::ReadingPaper = true;
    f.pressI();
    EXPECT_FALSE(f.inv().open);
    Grim_RaycastManager::ReadingPaper = false;
    f.component<Grim_PauseManager>("Canvas").GamePaused = true;
    f.pressI();
    EXPECT_FALSE(f.inv().open);
    f.component<Grim_PauseManager>("Canvas").GamePaused = false;
    f.pressI();
    EXPECT_TRUE(f.inv().open);
}

TEST(Inventory, AutoCloseShutsThePanelAfterCloseWaitAndIgnoresASecondPress) {
    Inventory f;
    f.inv().AutoClose = true;
    f.inv().CloseWait = 2;
    f.pressI();
    EXPECT_TRUE(f.inv().open);
    f.seconds(1.0f);
    f.pressI();  // open already: nothing, and no second timer
    EXPECT_EQ(f.inv().runningSequenceCount(), 1);
    // 1.0 + 1.1 = 2.1 s since the first press. Had the second press restarted the wait, the panel
    // would stay open until about 3 s.
    f.seconds(1.1f);  // 2 s after the first press
    EXPECT_FALSE(f.inv().open);
    EXPECT_TRUE(f.inv().fadeOut);
}

TEST(Inventory, CloseDuringTheAutoCloseWaitCancelsThePendingClose) {
    Inventory f;
    f.inv().AutoClose = true;
    f.inv().CloseWait = 2;
    f.pressI();
    f.seconds(0.5f);
    f.inv().close();
    EXPECT_FALSE(f.inv().open);
    EXPECT_EQ(f.inv().runningSequenceCount(), 0);
    f.pressI();  // a new opening gets its own full wait
    // About 2.3 s after the first press, past its 2 s deadline, but only 1.8 s into the second
    // wait. A leftover first timer would have shut the panel by now.
    f.seconds(1.8f);
    EXPECT_TRUE(f.inv().open);
    f.seconds(0.3f);
    EXPECT_FALSE(f.inv().open);
}

// The quantity is a float, so a half-used count keeps its fraction while whole counts print
// without one. Zero gives "N / A" and no icon.
struct BatteryCase {
    float batteries;
    std::string text;
    bool icon;
};

class BatteryTexts : public ::testing::TestWithParam<BatteryCase> {};

TEST_P(BatteryTexts, TheCountReadsOutOfFive) {
    Inventory f;
    f.component<Grim_Flashlight>("Player").battery_quantity = GetParam().batteries;
    f.frames(1);
    EXPECT_EQ(f.text("text_battery"), GetParam().text);
    EXPECT_EQ(f.inv().hasBattery, GetParam().icon);
    EXPECT_EQ(f.fadingIn("icon_battery"), GetParam().icon);
}

INSTANTIATE_TEST_SUITE_P(Counts, BatteryTexts,
                         ::testing::Values(BatteryCase{2.5f, "2.5 / 5", true}, BatteryCase{3, "3 / 5", true},
                                           BatteryCase{5, "5 / 5", true}, BatteryCase{0, "N / A", false}));

TEST(Inventory, TheKeyIconFollowsTheCountButTheTextKeepsItsLastValue) {
    Inventory f;
    auto& keys = f.component<Grim_KeyManager>("Player");
    keys.AddKey();
    f.frames(1);
    EXPECT_TRUE(f.fadingIn("icon_key"));
    EXPECT_EQ(f.text("text_key"), "1");
    keys.AddKey();
    f.frames(1);
    EXPECT_EQ(f.text("text_key"), "2");
    // Both keys go before a frame runs, so the panel sees the count drop from 2 straight to 0. The
    // text is not rewritten at zero and stays "2".
    keys.RemoveKey();
    keys.RemoveKey();
    f.frames(1);
    EXPECT_FALSE(f.inv().hasKey);
    EXPECT_FALSE(f.fadingIn("icon_key"));
    EXPECT_EQ(f.text("text_key"), "2");
}

TEST(Inventory, FlashlightAndCameraIconsMirrorThePlayer) {
    Inventory f;
    f.frames(1);
    EXPECT_FALSE(f.fadingIn("icon_flashlight"));
    f.object("Player").sendMessage("HasFlashlight");
    f.component<Grim_DigitalCamera>("Player").HasCamera = true;
    f.frames(1);
    EXPECT_TRUE(f.fadingIn("icon_flashlight"));
    EXPECT_TRUE(f.fadingIn("icon_digitalcamera"));
    EXPECT_TRUE(f.inv().hasDigitalCamera);
}

// Uses the plain fixture because this scene needs an examinable item in view, with a close-up
// model, without which the examine view is refused.
TEST(Inventory, OpeningTheExamineViewClosesThePanel) {
    ActionFixture f;
    f.load(
        actionScene(json::array({itemObject("Photo", "Examine", kInView, {{"ExaminableObject", "CloseUp"}}),
                                 {{"name", "CloseUp"}, {"active", false}}})));
    auto& inv = f.component<Grim_SimpleInventory>("Player");
    f.pressThenRelease("I");
    ASSERT_TRUE(inv.open);
    f.press("Fire2");
    EXPECT_TRUE(Grim_RaycastManager::ExaminingObject);
    EXPECT_FALSE(inv.open);
}

}  // namespace
}  // namespace hp::test
