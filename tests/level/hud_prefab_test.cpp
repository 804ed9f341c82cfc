// The shipped HUD as Level 1 carries it: what the panels need to work at time scale 0, and that its
// buttons reach the controller.
#include <gtest/gtest.h>

#include "level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "player/first_person_controller.h"

namespace hp::test {
namespace {

// Loads the real Level1 scene for each test and runs one frame, so every test begins while the
// title card is still up and no panel takes a press yet. Some tests only inspect the loaded
// objects. The others press buttons by path, let simulated time pass, and read the result from the
// game manager, the input or the active scene. The waits follow the HUD's own delays, so a changed
// delay in the controller means changed waits here.
class ShippedHud : public ::testing::Test {
  protected:
    void SetUp() override {
        f.loadScene("Level1");
        f.frames(1);
    }
    bool click(const std::string& path) { return f.game().ui()->clickButton(f.object(path)); }
    // Looks the manager up again on every call, so after a restart it gives the reloaded scene's
    // manager and not a reference into the old scene.
    GameManager& gm() { return f.component<GameManager>("GameManager"); }
    float timeScale() { return f.engine().time().timeScale; }
    GameFixture f;
};

TEST_F(ShippedHud, PanelsThatShowAtTimeScaleZeroAnimateInRealTime) {
    for (const char* path : {"MyUI/PausePanel", "MyUI/LevelCompletePanel", "MyUI/LevelFailedPanel"}) {
        auto* tween = f.object(path).getComponent<UiToggleTween>();
        ASSERT_NE(tween, nullptr) << path;
        // Scaled time does not advance at time scale 0, so without this flag the panel would stay
        // stuck at the start of its animation.
        EXPECT_TRUE(tween->unscaledTime) << path;
        EXPECT_EQ(f.object(path).parent(), &f.object("MyUI")) << path;
    }
    EXPECT_TRUE(f.object("UIController").getComponent<AudioSource>()->ignoreTimeScale);
    GameObject& stars = f.object("MyUI/LevelCompletePanel/FilledStars");
    ASSERT_EQ(stars.childCount(), 3);
    // All three stars start hidden, because a completion reveals just the ones earned.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(stars.child(i)->activeSelf());
    EXPECT_NE(f.object("MyUI/LevelFailedPanel").getComponentInChildren<UiText>(true), nullptr);
}

TEST_F(ShippedHud, EveryLevelObjectIsThere) {
    // Several of these objects may start inactive, so the search has to include inactive ones.
    for (const char* name :
         {"GameManager", "UIController", "MyUI", "Canvas", "Player", "Main Camera", "icon_hiding",
          "icon_examining", "Inventory", "key_picked", "text_key", "text_battery", "icon_key", "icon_battery",
          "icon_flashlight", "icon_digitalcamera", "t_door", "_Stamina"})
        EXPECT_NE(f.engine().findIncludingInactive(name), nullptr) << name;
    EXPECT_EQ(f.engine().findWithTag("Player"), &f.object("Player"));
    auto& pads = f.component<TouchControls>("MyUI/Controls");
    ASSERT_NE(pads.movementPad(), nullptr);
    ASSERT_NE(pads.lookPad(), nullptr);
    ASSERT_NE(pads.aimPad(), nullptr);
    EXPECT_EQ(pads.movementPad()->kind, TouchPadKind::Movement);
    EXPECT_EQ(pads.lookPad()->kind, TouchPadKind::Look);
    EXPECT_EQ(pads.aimPad()->kind, TouchPadKind::Aim);
    // The name has to match the button that gameplay polls, here "Fire1", or a press would reach
    // nothing.
    EXPECT_EQ(f.component<UiButton>("MyUI/InteractButton").virtualButton, "Fire1");
}

TEST_F(ShippedHud, InteractButtonHoldsFireOne) {
    gm().RayOnInteractableObject();
    auto& button = f.component<UiButton>("MyUI/InteractButton");
    button.pointerDown();
    // The held state is read after a frame has run, both for the press and for the release.
    f.frames(1);
    EXPECT_TRUE(f.engine().input().getButton("Fire1"));
    button.pointerUp();
    f.frames(1);
    EXPECT_FALSE(f.engine().input().getButton("Fire1"));
}

// The HUD's run button holds the run button of the controller on "Player".
TEST_F(ShippedHud, RunButtonRunsWhileHeld) {
    auto& button = f.component<UiButton>("MyUI/RunButton");
    auto& fpc = f.component<FirstPersonController>("Player");
    button.pointerDown();
    f.frames(1);
    EXPECT_TRUE(fpc.runButtonPressed);
    EXPECT_FALSE(fpc.m_IsWalking);
    button.pointerUp();
    f.frames(1);
    EXPECT_FALSE(fpc.runButtonPressed);
    EXPECT_TRUE(fpc.m_IsWalking);
}

TEST_F(ShippedHud, StartPauseResumeThroughTheButtons) {
    EXPECT_FALSE(click("MyUI/IntroPanel/Window/StartButton"));  // not open yet
    // The intro panel opens 5 s into the level, so 5.5 s leaves half a second to spare.
    f.seconds(5.5f);
    ASSERT_TRUE(click("MyUI/IntroPanel/Window/StartButton"));
    EXPECT_TRUE(gm().gameStarted);
    EXPECT_TRUE(f.object("MyUI/Controls").activeInHierarchy());
    // The closing panel stays active until its animation ends, hence the wait before checking.
    f.seconds(1);
    EXPECT_FALSE(f.object("MyUI/IntroPanel").activeInHierarchy());

    ASSERT_TRUE(click("MyUI/PauseButton"));
    EXPECT_EQ(timeScale(), 0);
    // This half second passes at time scale 0, and the pause panel still opens because its tween
    // uses real time.
    f.seconds(0.5f);
    ASSERT_TRUE(click("MyUI/PausePanel/Window/Resume"));
    EXPECT_EQ(timeScale(), 1);
    f.seconds(0.5f);
    EXPECT_FALSE(f.object("MyUI/PausePanel").activeInHierarchy());
}

TEST_F(ShippedHud, EndPanelButtonsLeaveTheLevel) {
    f.seconds(5.5f);
    click("MyUI/IntroPanel/Window/StartButton");
    for (int i = 0; i < 3; ++i) gm().AnotherObjectiveDone();
    f.seconds(2.5f);
    ASSERT_TRUE(f.object("MyUI/LevelCompletePanel").activeInHierarchy());
    ASSERT_TRUE(click("MyUI/LevelCompletePanel/Window/Next"));
    // Leaving takes 8 s in all, a 1 s fade and then 7 s of loading, so 8.1 s lands just after the
    // menu scene, index 0, has loaded.
    f.seconds(8.1f);
    EXPECT_EQ(f.engine().activeSceneIndex(), 0);
}

TEST_F(ShippedHud, FailurePanelRestartButtonReloadsTheLevel) {
    gm().GotCaught();
    // The failure panel comes 5 s after the catch.
    f.seconds(5.5f);
    ASSERT_TRUE(click("MyUI/LevelFailedPanel/Window/Restart"));
    f.frames(2);
    EXPECT_EQ(f.engine().activeSceneName(), "Level1");
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(gm().gameEnded);
}

}  // namespace
}  // namespace hp::test
