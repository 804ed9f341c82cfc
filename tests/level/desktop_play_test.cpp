// Level 1 as a desktop player meets it, with the window's events fed through the device layer: the
// pointer locks in play and every panel frees it, mouse motion turns the view, the touch controls show
// only for touch, the key hint names the bound key, losing focus pauses, the statistics bar keeps clear of
// the pause button, captions follow the sounds, K leaves a note.
#include <gtest/gtest.h>

#include "app/device_input.h"
#include "common/player_settings.h"
#include "level/captions.h"
#include "level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/transform.h"
#include "platform/render/debug_overlay.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "player/grim_raycast_manager.h"

namespace hp::test {
namespace {

class DesktopPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        f.loadScene("Level1");
        devices = std::make_unique<DeviceInput>(f.engine().input(), settings());
        f.seconds(5.2f);  // the title card, then the intro panel
    }
    PlayerSettings settings() { return PlayerSettings::read(f.game().services().prefs()); }
    void send(InputEvent e) { devices->handle(e); }
    void key(const std::string& name) {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.name = name;
        send(e);
        frame();
        e.type = InputEvent::Type::KeyUp;
        send(e);
        frame();
    }
    void frame() {
        devices->setSettings(settings());
        devices->update(1.0f / 60);
        f.frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void startPlaying() {
        ASSERT_TRUE(f.game().ui()->clickButton(f.object("MyUI/IntroPanel/Window/StartButton")));
        frames(40);
    }
    bool locked() { return f.engine().input().pointerLocked(); }
    bool shown(const std::string& text) {
        for (auto& t : f.game().ui()->visibleTexts())
            if (t == text) return true;
        return false;
    }
    float yaw() { return f.object("Player").transform().rotation().eulerAngles().y; }
    GameFixture f;
    std::unique_ptr<DeviceInput> devices;
};

TEST_F(DesktopPlay, ThePointerLocksInPlayAndEveryPanelFreesIt) {
    EXPECT_TRUE(f.object("MyUI/IntroPanel").activeInHierarchy());
    EXPECT_FALSE(locked());  // the intro panel wants its button pressed
    startPlaying();
    EXPECT_TRUE(locked());
    EXPECT_FALSE(f.engine().input().pointerVisible());
    key("Escape");
    EXPECT_TRUE(f.object("MyUI/PausePanel").activeSelf());
    EXPECT_FALSE(locked());
    EXPECT_TRUE(f.engine().input().pointerVisible());
    key("Escape");
    frames(30);
    EXPECT_FALSE(f.object("MyUI/PausePanel").activeSelf());
    EXPECT_TRUE(locked());  // resuming locks it again
    // Examining an object frees it while the view is open.
    Grim_RaycastManager::ExaminingObject = true;
    frames(1);
    EXPECT_FALSE(locked());
    Grim_RaycastManager::ExaminingObject = false;
    frames(1);
    EXPECT_TRUE(locked());
}

TEST_F(DesktopPlay, MouseMotionTurnsTheViewOnlyWithThePointerLocked) {
    InputEvent move;
    move.type = InputEvent::Type::MouseMove;
    move.position = {400, 300};
    move.delta = {50, 0};
    const float before = yaw();
    send(move);
    frames(2);
    EXPECT_NEAR(yaw(), before, 1e-3);  // under the intro panel the mouse only points
    startPlaying();
    const float start = yaw();
    send(move);
    frames(2);
    const float turned = yaw() - start;
    EXPECT_GT(std::fabs(turned), 1.0f);
    // Twice the sensitivity turns twice as far.
    f.game().services().prefs().setInt(settings_keys::kMouseSensitivity, 10);
    frames(1);
    const float again = yaw();
    send(move);
    frames(2);
    EXPECT_NEAR(yaw() - again, 2 * turned, 0.05f);
}

TEST_F(DesktopPlay, TouchControlsShowForTouchAndHideForKeysMouseAndPad) {
    startPlaying();
    auto& controls = f.component<CanvasGroup>("MyUI/Controls");
    auto& interact = f.component<CanvasGroup>("MyUI/InteractButton");
    auto& run = f.component<CanvasGroup>("MyUI/RunButton");
    EXPECT_EQ(controls.alpha(), 0);
    EXPECT_EQ(run.alpha(), 0);
    EXPECT_FALSE(controls.blocksRaycasts);
    InputEvent touch;
    touch.type = InputEvent::Type::TouchDown;
    touch.finger = 3;
    touch.position = {900, 300};
    send(touch);
    frames(1);
    touch.type = InputEvent::Type::TouchUp;
    send(touch);
    frames(1);
    EXPECT_EQ(controls.alpha(), 1);
    EXPECT_EQ(interact.alpha(), 1);
    EXPECT_EQ(run.alpha(), 1);
    EXPECT_TRUE(controls.blocksRaycasts);
    EXPECT_FALSE(locked());  // the touch look pad turns the view, not the mouse
    InputEvent button;
    button.type = InputEvent::Type::ControllerButtonDown;
    button.name = "x";
    send(button);
    frames(1);
    EXPECT_EQ(controls.alpha(), 0);
    EXPECT_EQ(run.alpha(), 0);
    EXPECT_TRUE(locked());
}

TEST_F(DesktopPlay, TheKeyHintNamesTheBoundKeyWhileSomethingCanBeUsed) {
    startPlaying();
    EXPECT_FALSE(shown("E  Use"));
    f.component<GameManager>("GameManager").RayOnInteractableObject();
    frames(1);
    EXPECT_TRUE(shown("E  Use"));
    f.game().services().prefs().setInt("Bind.Fire1.Key", *bindableKeyCode("G"));
    // The raycast keeps the button to what the player looks at; show it again as it would.
    f.component<GameManager>("GameManager").RayOnInteractableObject();
    frames(1);
    EXPECT_TRUE(shown("G  Use"));
    InputEvent button;
    button.type = InputEvent::Type::ControllerButtonDown;
    button.name = "y";
    send(button);
    f.component<GameManager>("GameManager").RayOnInteractableObject();
    frames(1);
    EXPECT_TRUE(shown("Pad X  Use"));  // on a pad the pad's button
    f.component<GameManager>("GameManager").RayNotOnInteractableObject();
    frames(1);
    EXPECT_FALSE(shown("Pad X  Use"));
    // Nothing on a touch screen: the USE button is there instead.
    InputEvent touch;
    touch.type = InputEvent::Type::TouchDown;
    touch.position = {900, 300};
    send(touch);
    f.component<GameManager>("GameManager").RayOnInteractableObject();
    frames(1);
    EXPECT_FALSE(shown("E  Use"));
    EXPECT_EQ(f.component<CanvasGroup>("MyUI/InteractButton").alpha(), 1);
}

TEST_F(DesktopPlay, LosingFocusPausesAndComingBackLeavesItPaused) {
    startPlaying();
    f.engine().setAppPaused(true);
    frames(20);
    EXPECT_TRUE(f.object("MyUI/PausePanel").activeSelf());
    EXPECT_EQ(f.engine().time().timeScale, 0);
    EXPECT_TRUE(shown("PAUSED"));
    f.engine().setAppPaused(false);
    frames(20);
    EXPECT_TRUE(shown("PAUSED"));
    EXPECT_EQ(f.engine().time().timeScale, 0);
    // A second loss while paused does not toggle the panel away.
    f.engine().setAppPaused(true);
    f.engine().setAppPaused(false);
    frames(20);
    EXPECT_TRUE(shown("PAUSED"));
    key("Escape");
    frames(20);
    EXPECT_EQ(f.engine().time().timeScale, 1);
}

TEST_F(DesktopPlay, TheStatisticsBarKeepsClearOfThePauseButtonOnEveryScreen) {
    for (Vec2 screen :
         {Vec2{1024, 576}, Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2340, 1080}, Vec2{800, 600}}) {
        f.game().ui()->setScreenSize(screen);
        auto pause = f.game().ui()->screenRectOf(f.object("MyUI/PauseButton"));
        ASSERT_TRUE(pause.has_value());
        const UiRect bar = debugOverlayRect(screen.y);
        const bool overlap = bar.x < pause->x + pause->width && pause->x < bar.x + bar.width &&
                             bar.y < pause->y + pause->height && pause->y < bar.y + bar.height;
        EXPECT_FALSE(overlap) << screen.x << " x " << screen.y;
    }
}

TEST_F(DesktopPlay, TheScreenshotKeyLeavesANote) {
    startPlaying();
    key("K");
    EXPECT_TRUE(shown("Screenshot saved"));
    EXPECT_EQ(f.game().services().prefs().getInt("Screenshot", 0), 2);  // numbered on for the next one
}

TEST_F(DesktopPlay, CaptionsShowWhileTheSoundPlaysAndOnlyWhenSwitchedOn) {
    startPlaying();
    GameObject& snorer = f.engine().createObject("Snorer");
    snorer.transform().setPosition(f.object("Player").transform().position() + Vec3{3, 0, 0});
    auto& source = snorer.addComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = "Audio/Snoring";
    source.play();
    frames(2);
    EXPECT_FALSE(shown("[Snoring]"));  // captions are off by default
    f.game().services().prefs().setInt(settings_keys::kCaptions, 1);
    source.play();
    frames(2);
    EXPECT_TRUE(shown("[Snoring]"));
    source.stop();
    frames(2);
    EXPECT_TRUE(shown("[Snoring]"));  // held a moment, so short sounds in a row read steadily
    frames(30);
    EXPECT_FALSE(shown("[Snoring]"));
    EXPECT_FALSE(f.object("MyUI/CaptionLine").activeSelf());
}

TEST(CaptionText, TheSoundsThatMatterAndWhereFootstepsComeFrom) {
    CaptionEars ears;  // at the origin, facing +z, right is +x
    struct Case {
        PlayingSound sound;
        const char* caption;  // "" for none
    };
    const Case cases[] = {
        {{"Audio/Snoring", "DetentionTeacher", {0, 0, 5}, true}, "[Snoring]"},
        {{"Audio/Gong", "GameManager", {}, false}, "[Gong]"},
        {{"Audio/DoorOpen", "Door", {2, 0, 2}, true}, "[Door opens]"},
        {{"Audio/Alarm", "FireAlarm", {}, false}, "[Alarm]"},
        {{"Audio/Spotted", "SecurityCamera (2)", {}, true}, "[Camera alert]"},
        {{"Audio/Spotted", "T_Teacher", {}, true}, "[Spotted!]"},
        {{"Audio/EnemyFootstep1", "T_Teacher", {-6, 0, 1}, true}, "[Footsteps, left]"},
        {{"Audio/EnemyFootstep2", "T_Teacher", {6, 0, -1}, true}, "[Footsteps, right]"},
        {{"Audio/EnemyFootstep2", "T_Teacher", {0, 0, 8}, true}, "[Footsteps, ahead]"},
        {{"Audio/EnemyFootstep2", "T_Teacher", {1, 0, -8}, true}, "[Footsteps, behind]"},
        {{"Audio/EnemyFootstep1", "T_Teacher", {40, 0, 0}, true}, ""},  // too far off to matter
        {{"Audio/FootstepConcrete1", "Player", {}, false}, ""},         // the player's own steps
        {{"Audio/ButtonClick", "UIController", {}, false}, ""},
    };
    for (const Case& c : cases) {
        auto got = captionFor(c.sound, ears, 15);
        EXPECT_EQ(got.value_or(""), c.caption) << c.sound.clip << " from " << c.sound.source;
    }
    // Each caption once, in the order first heard.
    std::vector<PlayingSound> now = {cases[6].sound, cases[0].sound, cases[6].sound};
    EXPECT_EQ(captionLine(now, ears, 15), "[Footsteps, left]   [Snoring]");
}

}  // namespace
}  // namespace hp::test
