// Level 10, looking at the class photo in the examine view: the on-screen controls that do nothing there
// (the movement pad, the run, interact and throw buttons, the aim pad) are put away, while the look pad
// still turns the close-up and the pause button stays. A tap or a click where the throw button was, or
// the throw key, throws nothing. Closing the view brings every control back as it was, on a touch screen
// and with keys and mouse alike.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/runner_script.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "player/grim_examine_rotation.h"
#include "player/grim_raycast_manager.h"
#include "player/throw_button_script.h"
#include "player/throwing_script.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

const char* const kThrowButton = "Throwing/ThrowButtonCanvas/ThrowButton";
const char* const kArm = "PlayerStart/Player/CamHolder/Camera/ThrowAnimation";
const char* const kControls[] = {"MyUI/Controls/MovementPad",
                                 "MyUI/Controls/LookPad",
                                 "MyUI/Controls/AimPad",
                                 "MyUI/InteractButton",
                                 "MyUI/RunButton",
                                 "MyUI/PauseButton",
                                 kThrowButton};

void steer(GameFixture& f, const std::string& line, float seconds) {
    auto parsed = parseRunnerScript("[" + line + "]");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptAction>>(parsed));
    f.game().steer(std::get<std::vector<ScriptAction>>(parsed).at(0));
    f.seconds(seconds);
}

// Level 10 started as a player starts it (past the opening cutscenes, START, the hint page's OK), then
// by the door of the principal's office, where the level's route stands, looking at the class photo;
// the throw button works there, as if the player stood in a throw area.
void standAtTheClassPhoto(GameFixture& f) {
    f.loadScene("Level10");
    f.seconds(24);
    ASSERT_TRUE(f.game().ui()->clickButton(f.object("MyUI/IntroPanel/Window/StartButton")));
    f.seconds(5);
    ASSERT_TRUE(f.game().ui()->clickButton(f.object("Hints/HintCanvas/HintPanel/OK")));
    f.frames(2);
    f.object("Player").transform().setPosition({-7.8f, 0.92f, 3.3f});
    f.frames(2);
    steer(f, R"({"at": 0, "lookat": "ClassPhoto"})", 1.5f);
    f.component<UiButton>(kThrowButton).interactable = true;
}

class CloseUpControlsTest : public ::testing::TestWithParam<InputDevice> {
  protected:
    void SetUp() override {
        ThrowButtonScript::isAiming = false;
        standAtTheClassPhoto(f);
        f.engine().input().setLastDevice(GetParam());
        f.frames(2);
    }
    void TearDown() override {
        Grim_RaycastManager::ExaminingObject = false;
        ThrowButtonScript::isAiming = false;
    }
    UiSystem& screen() { return *f.game().ui(); }
    // Seen and there to be pressed: drawn, taking touches and not locked.
    bool usable(const std::string& path) {
        const auto node = screen().nodeOf(f.object(path));
        return node && node->alpha > 0 && node->blocksRaycasts && node->interactable;
    }
    std::map<std::string, bool> controls() {
        std::map<std::string, bool> shown;
        for (const char* path : kControls) shown[path] = usable(path);
        return shown;
    }
    void press(const std::string& button) {
        f.engine().input().tapButton(button);
        f.frames(1);
    }
    void touch(int finger, Vec2 at, Touch::Phase phase, Vec2 delta = {}) {
        f.engine().input().setTouches({Touch{finger, at, delta, phase}});
        f.frames(1);
    }
    void tap(Vec2 at) {
        touch(4, at, Touch::Phase::Began);
        touch(4, at, Touch::Phase::Ended);
        f.engine().input().setTouches({});
        f.frames(1);
    }
    bool throwing() { return ThrowButtonScript::isAiming || f.component<ThrowingScript>(kArm).isThrowing; }
    GameFixture f;
};

TEST_P(CloseUpControlsTest, OnlyWhatWorksInTheCloseUpShowsAndAllComesBackAsItWas) {
    const bool onTouch = GetParam() == InputDevice::Touch;
    const auto before = controls();
    if (onTouch) {
        EXPECT_TRUE(before.at("MyUI/Controls/MovementPad"));
        EXPECT_TRUE(before.at("MyUI/RunButton"));
    }
    EXPECT_TRUE(before.at(kThrowButton));
    const auto throwRect = screen().screenRectOf(f.object(kThrowButton));
    ASSERT_TRUE(throwRect.has_value());
    const Vec2 throwSpot = UiSystem::screenToInput(
        {throwRect->x + throwRect->width / 2, throwRect->y + throwRect->height / 2}, screen().screenSize());

    press("Fire2");
    ASSERT_TRUE(Grim_RaycastManager::ExaminingObject) << "the class photo is not in view";
    f.frames(1);
    for (const char* path : kControls) {
        const std::string p = path;
        const bool stays = p == "MyUI/PauseButton" || (p == "MyUI/Controls/LookPad" && onTouch);
        EXPECT_EQ(usable(p), stays) << p << " in the close-up";
    }
    for (const std::string& text : screen().visibleTexts()) EXPECT_NE(text, "THROW");

    // Where the throw button was, a tap, a click and the throw key throw nothing.
    tap(throwSpot);
    EXPECT_FALSE(throwing()) << "a tap where the throw button was";
    EXPECT_FALSE(screen().clickButton(f.object(kThrowButton)));
    EXPECT_FALSE(throwing()) << "a click on the hidden button";
    f.engine().input().pressButton("Throw");
    f.frames(2);
    EXPECT_FALSE(throwing()) << "the throw key held";
    f.engine().input().releaseButton("Throw");
    f.frames(2);
    EXPECT_FALSE(throwing()) << "the throw key let go";

    if (onTouch) {
        // The look pad still turns the close-up.
        auto& turn = f.component<Grim_ExamineRotation>("PlayerStart/Player/CamHolder/Camera");
        const float rootx = turn.rootx;
        touch(5, {800, 300}, Touch::Phase::Began);
        touch(5, {860, 300}, Touch::Phase::Moved, {60, 0});
        f.frames(2);
        touch(5, {860, 300}, Touch::Phase::Ended);
        f.engine().input().setTouches({});
        f.frames(1);
        EXPECT_NE(turn.rootx, rootx);
    }

    press("Fire2");
    ASSERT_FALSE(Grim_RaycastManager::ExaminingObject);
    f.frames(1);
    EXPECT_EQ(controls(), before);
    if (onTouch) {
        // The throw button presses again: a finger on it aims.
        touch(6, throwSpot, Touch::Phase::Began);
        EXPECT_TRUE(ThrowButtonScript::isAiming);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, CloseUpControlsTest,
                         ::testing::Values(InputDevice::Touch, InputDevice::KeyboardMouse),
                         [](const auto& info) {
                             return info.param == InputDevice::Touch ? "Touch" : "Keys";
                         });

// An aim held when the view opens ends there, without a throw, and the aim pad and reticle go with it;
// letting the key go after the view has closed throws nothing either.
TEST(CloseUpControls, AnAimHeldWhenTheViewOpensEndsWithoutAThrow) {
    ThrowButtonScript::isAiming = false;
    GameFixture f;
    standAtTheClassPhoto(f);
    f.engine().input().pressButton("Throw");
    f.frames(2);
    ASSERT_TRUE(ThrowButtonScript::isAiming);
    f.engine().input().tapButton("Fire2");
    f.frames(2);
    ASSERT_TRUE(Grim_RaycastManager::ExaminingObject);
    EXPECT_FALSE(ThrowButtonScript::isAiming);
    EXPECT_FALSE(f.object("MyUI/Controls/AimPad").activeSelf());
    EXPECT_FALSE(f.object("Throwing/ThrowButtonCanvas/Aim").activeSelf());
    f.engine().input().tapButton("Fire2");
    f.frames(2);
    ASSERT_FALSE(Grim_RaycastManager::ExaminingObject);
    f.engine().input().releaseButton("Throw");
    f.frames(2);
    EXPECT_FALSE(f.component<ThrowingScript>(kArm).isThrowing);
    EXPECT_FALSE(ThrowButtonScript::isAiming);
}

}  // namespace
}  // namespace hp::test
